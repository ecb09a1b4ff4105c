#include "platform/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewriting.h"
#include "platform/setlock.h"
#include "platform/stagedfileset.h"

namespace platform {

QByteArray oldName(const QString &staged) {
    return nameBytes(staged) + ".old";
}

namespace {

int renameChecked(const char *call, int fromFd, const QByteArray &from, int toFd,
                  const QByteArray &to, const QString &target) {
    if (const int fault = testFault(call, target)) {
        errno = fault;
        return -1;
    }
    return ::renameat(fromFd, from.constData(), toFd, to.constData());
}

FileIdentity identityAt(int folderFd, const QByteArray &name) {
    struct stat st {};
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
               ? FileIdentity::of(st)
               : FileIdentity();
}

bool restore(const std::vector<Placing> &entries) {
    bool restored = true;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const JournalEntry &e = it->entry;
        if (it->folderFd < 0)
            continue;
        const QByteArray target = QFile::encodeName(e.target);
        const FileIdentity now = FileIdentity::of(e.target);
        if (e.old != JournalEntry::None) {
            const QByteArray old = oldName(e.staged);
            if (now != e.oldId && identityAt(it->folderFd, old) == e.oldId &&
                ::renameat(it->folderFd, old.constData(), AT_FDCWD, target.constData()) != 0)
                restored = false;
        } else if (now == e.stagedId &&
                   ::renameat(AT_FDCWD, target.constData(), it->folderFd,
                              nameBytes(e.staged).constData()) != 0) {
            restored = false;
        }
    }
    return restored;
}

} // namespace

Placed placeEntries(const std::vector<Placing> &entries, const std::function<void(int)> &point) {
    Placed r;
    const auto fail = [&](int i) {
        r.failed = i;
        r.error = errno;
        r.restored = restore(entries);
        r.renamed.clear();
        return r;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry &e = entries[i].entry;
        if (e.old == JournalEntry::Moved && FileIdentity::of(e.target) == e.oldId &&
            renameChecked("move aside", AT_FDCWD, QFile::encodeName(e.target), entries[i].folderFd,
                          oldName(e.staged), e.target) != 0)
            return fail(int(i));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry &e = entries[i].entry;
        if (FileIdentity::of(e.target) == e.stagedId)
            continue;
        if (point)
            point(int(i));
        if (renameChecked("rename", entries[i].folderFd, nameBytes(e.staged), AT_FDCWD,
                          QFile::encodeName(e.target), e.target) != 0)
            return fail(int(i));
        r.renamed << e.target;
    }
    return r;
}

namespace {

// Why the entry is not to be followed, empty when it is: its target is
// still what it replaces (or already the staged file), and its staged file
// is the one written, in the very folder recorded, made by this program.
QString entryRefusal(const JournalEntry &e, const std::function<bool(const QString &)> &allowed,
                     Descriptor &folder) {
    if (!allowed || !allowed(e.target))
        return QStringLiteral("it names a file outside its set");
    const QFileInfo staged(e.staged);
    const QFileInfo stagingFolder(staged.absolutePath());
    const QFileInfo target(e.target);
    if (staged.fileName() != target.fileName() ||
        stagingFolder.absolutePath() != target.absolutePath() ||
        !isStagingFolderName(stagingFolder.fileName(), target.fileName()))
        return QStringLiteral("it names no file staged for its target");
    const FileIdentity now = FileIdentity::of(e.target);
    const bool inPlace = now == e.stagedId;
    folder = Descriptor(::open(QFile::encodeName(stagingFolder.absoluteFilePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat fs {};
    if (folder.fd < 0 && errno == ENOENT && inPlace)
        return {}; // gone with its file, which stands at its target
    if (folder.fd < 0 || ::fstat(folder.fd, &fs) != 0 || quint64(fs.st_dev) != e.folderDevice ||
        quint64(fs.st_ino) != e.folderInode || !isMarkedStagingFolder(folder.fd))
        return QStringLiteral("it names a folder this program did not make for it");
    if (inPlace)
        return {};
    struct stat ss {};
    if (::fstatat(folder.fd, nameBytes(e.staged).constData(), &ss, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isOwnRegularFile(ss) || FileIdentity::of(ss) != e.stagedId)
        return QStringLiteral("a file staged is missing or not the one written");
    const bool asRecorded =
        e.old == JournalEntry::None ? !now.exists()
        : now == e.oldId
            ? true
            : e.old == JournalEntry::Moved && !now.exists() &&
                  identityAt(folder.fd, oldName(e.staged)) == e.oldId;
    if (!asRecorded)
        return QStringLiteral("\"%1\" was changed since (a later save)")
            .arg(QDir::toNativeSeparators(e.target));
    return {};
}

} // namespace

StagedFileSet::Finished
StagedFileSet::finishInterrupted(const QString &journal,
                                 const std::function<bool(const QString &)> &allowed, int timeoutMs,
                                 const std::function<void()> &waiting) {
    Finished r;
    if (journal.isEmpty())
        return r;
    // No journal, nothing to finish: no lock needed (a reader that holds the
    // set's lock shared takes none over it).
    const QStringList names = journalNames(journal);
    if (!ownJournalPending(journal)) {
        // Nothing of the user's to finish, so no lock to wait for: what
        // stands there (another account's journal, a link) is only named.
        for (const QString &name : names)
            if (const JournalFile j = openJournal(name); j.state == JournalFile::Foreign) {
                r.journalIdentity = j.identity;
                r.refused = j.why;
            }
        return r;
    }
    const QString journalFolder = QFileInfo(journal).absolutePath();
    const SetLock lock(journalFolder, SetLock::Exclusive, timeoutMs, waiting);
    if (!lock.held()) {
        r.busy = lock.busy();
        r.lockRefusal = lock.refusal();
        return r;
    }
    for (const QString &name : names) {
        JournalFile j = openJournal(name);
        if (j.state == JournalFile::Missing)
            continue;
        r.journalIdentity = j.identity;
        if (j.state == JournalFile::Foreign) {
            r.refused = j.why;
            continue;
        }
        QString why = j.why;
        std::vector<Placing> entries;
        std::vector<Descriptor> folders;
        if (j.state == JournalFile::Read) {
            if (const auto parsed = parseJournal(name, j.text, &why)) {
                for (const JournalEntry &e : *parsed) {
                    Descriptor folder;
                    why = entryRefusal(e, allowed, folder);
                    if (!why.isEmpty())
                        break;
                    entries.push_back({e, folder.fd});
                    folders.push_back(std::move(folder));
                }
            }
        }
        if (!why.isEmpty()) {
            // Never to be replayed: out of the way of every later save.
            r.setAsideWhy = why;
            r.setAside = setJournalAside(name, j.fd.fd);
            if (r.setAside.isEmpty())
                r.refused = why;
            continue;
        }
        const Placed placed = placeEntries(entries, {});
        if (placed.failed >= 0) {
            r.failure = {Replacement::Rename, systemReason(placed.error), placed.failed};
            r.failedTarget = entries[std::size_t(placed.failed)].entry.target;
            r.rolledBack = placed.restored;
            if (!placed.restored)
                return r; // the journal stays for the next try
        } else {
            r.renamed << placed.renamed;
        }
        QStringList synced;
        for (const Placing &p : entries) {
            const QString folder = QFileInfo(p.entry.target).absolutePath();
            if (!synced.contains(folder)) {
                synced << folder;
                syncFolder(folder);
            }
        }
        unlinkIfSame(QFile::encodeName(name), j.fd.fd);
        syncFolder(journalFolder);
        for (const Placing &p : entries)
            if (p.folderFd >= 0)
                removeStagingFolder(p.folderFd,
                                    QFile::encodeName(QFileInfo(p.entry.staged).absolutePath()));
        if (r.failure)
            return r;
    }
    return r;
}

} // namespace platform
