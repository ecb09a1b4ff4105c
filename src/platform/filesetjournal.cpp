/*
 * Writes, parses and inspects the journals of a file set's commit. Each journal is plain text: a
 * header line, then one line per entry of space-separated fields. Paths are percent-encoded, which
 * also encodes spaces, and are stored relative to the journal's folder where they lie below it.
 * encodeJournal and parseJournal are the two halves of that format. openJournal, ownJournalPending
 * and othersCommitCutOff decide which journal files on disk are looked at or trusted;
 * setJournalAside renames a journal away under a name readers skip; stagingFoldersInJournals
 * gathers the staging folders that any journal names. Each function that reads a journal's text
 * does so through readSmallFile, capped at maxJournalBytes.
 */
#include "platform/filesetjournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The header without its version digit: a text starting with it but not matching journalHeader is
// reported as an earlier version rather than as no journal.
const QByteArray anyVersion = "fendelquist file set journal ";
const QByteArray journalHeader = anyVersion + '3';
// 1024 * 1024 = 1048576 bytes.
constexpr qint64 maxJournalBytes = 1024 * 1024;

// The names written in a journal: relative to its folder where they lie
// below it, so a share mounted elsewhere on another machine reads them all
// the same.
QByteArray journalName(const QDir &folder, const QString &path) {
    // relativeFilePath gives a "../" name for a path outside the folder, and such a path is
    // written absolute instead. Example: with folder /s, /s/.stage/a is written ".stage/a", while
    // /t/a is written "/t/a" rather than "../t/a".
    QString name = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
    if (name.startsWith(QStringLiteral("../")))
        name = QFileInfo(path).absoluteFilePath();
    return QUrl::toPercentEncoding(name);
}

QString fromJournalName(const QDir &folder, const QByteArray &name) {
    // absoluteFilePath leaves an absolute name unchanged and resolves a relative one against
    // folder; cleanPath then removes "." and ".." parts.
    return QDir::cleanPath(folder.absoluteFilePath(QUrl::fromPercentEncoding(name)));
}

QByteArray identityText(const FileIdentity &id) {
    // Holds no device number: the staged file's device is the staging folder's, and the old file's
    // device is written after this text.
    return QByteArray::number(id.size) + ' ' + QByteArray::number(id.modifiedNs) + ' ' +
           QByteArray::number(id.inode);
}

const char *oldWord(JournalEntry::Old old) {
    switch (old) {
    case JournalEntry::Link:
        return "link";
    case JournalEntry::Moved:
        return "moved";
    case JournalEntry::None:
        break;
    }
    return "none";
}

} // namespace

QByteArray encodeJournal(const QString &journal, const std::vector<JournalEntry> &entries) {
    const QDir folder = QFileInfo(journal).absoluteDir();
    QByteArray text = journalHeader + '\n';
    for (const JournalEntry &e : entries) {
        // The fields are staged, target, staged size, time and inode, folder device, folder inode
        // and the old word, which makes 8. For link or moved, the old size, time, inode and device
        // follow, which makes 12. parseJournal accepts only those two counts.
        text += journalName(folder, e.staged) + ' ' + journalName(folder, e.target) + ' ' +
                identityText(e.stagedId) + ' ' + QByteArray::number(e.folderDevice) + ' ' +
                QByteArray::number(e.folderInode) + ' ' + oldWord(e.old);
        if (e.old != JournalEntry::None)
            text += ' ' + identityText(e.oldId) + ' ' + QByteArray::number(e.oldId.device);
        text += '\n';
    }
    return text;
}

std::optional<std::vector<JournalEntry>> parseJournal(const QString &journal,
                                                      const QByteArray &text, QString *why) {
    QList<QByteArray> lines = text.split('\n');
    // The final newline leaves an empty last element, which is dropped here so it is not read as a
    // bad line. An empty text leaves no lines, so it fails the header test as "does not begin as a
    // journal".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.value(0) != journalHeader) {
        *why = lines.value(0).startsWith(anyVersion)
                   ? QStringLiteral("it is a journal of an earlier version")
                   : QStringLiteral("it does not begin as a journal");
        return std::nullopt;
    }
    const QDir folder = QFileInfo(journal).absoluteDir();
    std::vector<JournalEntry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        // ok starts from the field count, and each number or identity read can only clear it. A
        // missing field reads as empty through value() and fails to convert.
        bool ok = f.size() == 8 || f.size() == 12;
        // Sizes and times are signed (a time may lie before 1970); devices
        // and inodes are written and read as the unsigned numbers they are.
        const auto number = [&](qsizetype at) {
            bool read = false;
            const qint64 n = f.value(at).toLongLong(&read);
            ok = ok && read;
            return n;
        };
        const auto identity = [&](qsizetype at) {
            bool read = false;
            const quint64 n = f.value(at).toULongLong(&read);
            ok = ok && read;
            return n;
        };
        JournalEntry e;
        e.staged = fromJournalName(folder, f.value(0));
        e.target = fromJournalName(folder, f.value(1));
        e.folderDevice = identity(5);
        e.folderInode = identity(6);
        // The staged file lies in the staging folder, so it takes that folder's device.
        e.stagedId = {number(2), number(3), identity(4), e.folderDevice};
        const QByteArray old = f.value(7);
        // Any word other than link or moved becomes None here. It then has to be exactly "none"
        // with 8 fields. A link or moved entry with only 8 fields fails because fields 8 to 11
        // read empty.
        e.old = old == "link"    ? JournalEntry::Link
                : old == "moved" ? JournalEntry::Moved
                                 : JournalEntry::None;
        if (e.old == JournalEntry::None)
            ok = ok && old == "none" && f.size() == 8;
        else
            e.oldId = {number(8), number(9), identity(10), identity(11)};
        // Only the staged size is checked for sign; the old size may be -1.
        if (!ok || e.stagedId.size < 0) {
            *why = QStringLiteral("line %1 does not read").arg(i + 1);
            return std::nullopt;
        }
        entries.push_back(e);
    }
    return entries;
}

QStringList journalNames(const QString &journal) {
    // Example: uid 1000 turns "/s/.x.journal" into "/s/.x.journal.1000".
    return {journal, journal + u'.' + QString::number(::geteuid())};
}

bool ownJournalPending(const QString &journal) {
    for (const QString &name : journalNames(journal)) {
        struct stat st {};
        // lstat, so a link at either name does not count; the file must also belong to the
        // effective uid.
        if (::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            return true;
    }
    return false;
}

namespace {

// The names another account's journal of the set may have: the set's own,
// opened whether or not the folder may be listed, and each account's own
// beside it (".Golf.journal.1001"), found by comparing the folder's names
// as names: a set's name may hold any character ("Golf [2]"). Where the
// folder cannot be listed, the folder owner's own name is tried.
QStringList othersJournalNames(const QFileInfo &info) {
    const QString base = info.fileName();
    QStringList names{base};
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *d = ::readdir(dir)) {
            const QString entry = QFile::decodeName(d->d_name);
            // The length test excludes base itself, which is already first in the list. Set-aside
            // names also match here; othersCommitCutOff skips them.
            if (entry.size() > base.size() + 1 && entry.startsWith(base) &&
                entry.at(base.size()) == u'.')
                names << entry;
        }
        ::closedir(dir);
    } else if (struct stat st {}; ::stat(folder.constData(), &st) == 0) {
        names << base + u'.' + QString::number(st.st_uid);
    }
    return names;
}

} // namespace

bool othersCommitCutOff(const QString &journal) {
    const QFileInfo info(journal);
    const QString base = info.fileName();
    for (const QString &entry : othersJournalNames(info)) {
        // The suffix is empty for the set's own name and ".1001" for an account's own name.
        // Anything else, such as "." alone or ".set-aside-…", fails the number test and is
        // skipped.
        const QString suffix = entry.mid(base.size());
        bool number = suffix.isEmpty();
        uint owner = 0;
        if (!number && suffix.size() > 1)
            owner = suffix.mid(1).toUInt(&number);
        if (!number)
            continue; // a journal set aside, or no journal at all
        const auto file = readSmallFile(
            AT_FDCWD, QFile::encodeName(info.absoluteDir().filePath(entry)), maxJournalBytes);
        // A journal counts only when it is read whole and belongs to another account. It must have
        // one link and be writable by no others. For a suffixed name, its owner must be the uid
        // the suffix names. It must also begin with this version's header.
        if (!file || !file->whole || file->st.st_uid == ::geteuid() || file->st.st_nlink != 1 ||
            (file->st.st_mode & 002) || (!suffix.isEmpty() && owner != file->st.st_uid) ||
            !file->text.startsWith(journalHeader + '\n'))
            continue;
        const struct stat &st = file->st;
        QString why;
        const auto entries = parseJournal(info.absoluteDir().filePath(entry), file->text, &why);
        // A journal that does not parse, or names no entries, records no commit that could be cut
        // off.
        if (!entries || entries->empty())
            continue;
        // Each staging folder it names stands, made by the journal's owner
        // as recorded: no journal of names and numbers alone counts.
        const bool madeByOwner = std::all_of(
            entries->cbegin(), entries->cend(), [&](const JournalEntry &e) {
                struct stat fs {};
                const QByteArray folder = QFile::encodeName(QFileInfo(e.staged).absolutePath());
                if (::lstat(folder.constData(), &fs) != 0 || !S_ISDIR(fs.st_mode) ||
                    fs.st_uid != st.st_uid)
                    return false;
                const FileIdentity id = FileIdentity::of(fs);
                return id.device == e.folderDevice && id.inode == e.folderInode;
            });
        if (!madeByOwner)
            continue;
        const auto isNew = [](const JournalEntry &e) {
            // A target counts as renamed when its current identity equals the identity recorded
            // for the staged file.
            return FileIdentity::of(e.target) == e.stagedId;
        };
        const auto renamed = std::count_if(entries->cbegin(), entries->cend(), isNew);
        // Cut off means some but not all entries: with 3 entries, 1 or 2 renamed returns true; 0
        // or 3 moves on to the next name.
        if (renamed > 0 && renamed < qsizetype(entries->size()))
            return true;
    }
    return false;
}

JournalFile openJournal(const QString &path) {
    JournalFile j;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // When lstat fails the state stays Missing; from here on it is at least Foreign, and Unsound
    // once a descriptor is held.
    if (::lstat(name.constData(), &st) != 0)
        return j;
    j.identity = FileIdentity::of(st);
    j.state = JournalFile::Foreign;
    if (!isOwnRegularFile(st)) {
        j.why = QStringLiteral("it is no regular file of the user's own");
        return j;
    }
    auto file = readSmallFile(AT_FDCWD, name, maxJournalBytes);
    // The opened file's inode and device must match what lstat saw, so a file put in its place in
    // between is not taken.
    if (!file || file->st.st_ino != st.st_ino || file->st.st_dev != st.st_dev) {
        j.why = QStringLiteral("it cannot be read");
        return j;
    }
    const struct stat &opened = file->st;
    j.fd = std::move(file->fd);
    j.text = std::move(file->text);
    j.state = JournalFile::Unsound;
    // The checks run in order and the first failing one sets `why`; the size test comes before
    // whole, so a file over the cap is called too large rather than unreadable.
    if (opened.st_nlink != 1) {
        j.why = QStringLiteral("it has another name (a link)");
    } else if (opened.st_mode & 022) {
        j.why = QStringLiteral("others may write it");
    } else if (opened.st_size > maxJournalBytes) {
        j.why = QStringLiteral("it is too large");
    } else if (!file->whole) {
        j.why = QStringLiteral("it cannot be read");
    } else if (!j.text.startsWith(journalHeader + '\n')) {
        j.why = j.text.startsWith(anyVersion)
                    ? QStringLiteral("it is a journal of an earlier version")
                    : QStringLiteral("it does not begin as a journal");
    } else {
        j.state = JournalFile::Read;
    }
    return j;
}

QString setJournalAside(const QString &path, int fd) {
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Each try first checks that path still names the file fd has open; if it does not, empty
        // is returned and nothing is moved.
        if (!isSameFile(from, fd))
            return {};
        const QString aside = path + QStringLiteral(".set-aside-") +
                              QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-' +
                              QString::number(attempt);
        const QByteArray to = QFile::encodeName(aside);
        // RENAME_NOREPLACE refuses to overwrite an existing name; EEXIST moves on to the next
        // attempt's name.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return aside;
        if (errno == EEXIST)
            continue;
        // EINVAL, ENOSYS and EOPNOTSUPP mean renameat2 with that flag is not available there. In
        // that case the name is checked with lstat and a plain rename is used; any other error
        // gives up.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return {};
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0)
            continue;
        return ::rename(from.constData(), to.constData()) == 0 ? aside : QString();
    }
    return {};
}

QStringList stagingFoldersInJournals(const QString &folder, int dirFd) {
    QStringList named;
    const QDir dir(folder);
    const QString cleanFolder = QDir::cleanPath(dir.absolutePath());
    const QStringList hidden = dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &entry : hidden) {
        // Names come from the listing of `folder` but are opened relative to dirFd, so dirFd must
        // be open on that same folder.
        const auto file = readSmallFile(dirFd, QFile::encodeName(entry), maxJournalBytes);
        if (!file || !file->whole || !isOwnRegularFile(file->st) ||
            !file->text.startsWith(anyVersion))
            continue;
        // Every version names the staged file first on each line.
        const QList<QByteArray> lines = file->text.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // staging is the folder holding the staged file, and its absolutePath is the folder
            // above it. A name is kept only when that staging folder lies directly in `folder`.
            const QFileInfo staging(
                QFileInfo(fromJournalName(dir, lines[i].split(' ').value(0))).absolutePath());
            if (QDir::cleanPath(staging.absolutePath()) == cleanFolder)
                named << staging.fileName();
        }
    }
    return named;
}

} // namespace platform
