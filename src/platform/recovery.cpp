#include "platform/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewriting.h"
#include "platform/setlock.h"
#include "platform/stagedfileset.h"

namespace platform {

QByteArray oldName(const QString &staged) {
    return nameBytes(staged) + ".old";
}

int syncJournalFolder(const QString &journalFolder, const QStringList &targets) {
    QString entry = SetLock::lockFile(journalFolder);
    for (const QString &t : targets)
        if (QFileInfo(t).absolutePath() == journalFolder)
            entry = t;
    return syncFolder(journalFolder, entry);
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

// Whether the entry names its staged file in a staging folder beside its
// target, named for it.
bool stagedForTarget(const JournalEntry &e) {
    const QFileInfo staged(e.staged);
    const QFileInfo stagingFolder(staged.absolutePath());
    const QFileInfo target(e.target);
    return staged.fileName() == target.fileName() &&
           stagingFolder.absolutePath() == target.absolutePath() &&
           isStagingFolderName(stagingFolder.fileName(), target.fileName());
}

Descriptor openFolder(const JournalEntry &e) {
    return Descriptor(::open(QFile::encodeName(QFileInfo(e.staged).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether `fd` has open the very staging folder the entry records, made by
// this program.
bool isRecordedFolder(int fd, const JournalEntry &e) {
    const FileIdentity id = FileIdentity::ofOpen(fd);
    return fd >= 0 && id.exists() && id.device == e.folderDevice && id.inode == e.folderInode &&
           isMarkedStagingFolder(fd);
}

// Why the entry is not to be followed, empty when it is: its target is
// still what it replaces (or already the staged file), and its staged file
// is the one written, in the very folder recorded, made by this program.
QString entryRefusal(const JournalEntry &e, const std::function<bool(const QString &)> &allowed,
                     Descriptor &folder) {
    if (!allowed || !allowed(e.target))
        return QStringLiteral("it names a file outside its set");
    if (!stagedForTarget(e))
        return QStringLiteral("it names no file staged for its target");
    const FileIdentity now = FileIdentity::of(e.target);
    const bool inPlace = now == e.stagedId;
    folder = openFolder(e);
    if (folder.fd < 0 && errno == ENOENT && inPlace)
        return {}; // gone with its file, which stands at its target
    if (!isRecordedFolder(folder.fd, e))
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

// What the staging folder of `e` holds that can go with its journal set
// aside: the staged file as written (nothing refers to it now) and the
// second name of an old file that still stands at its target. Returns the
// folder's path when it stays (it holds something else: an old file found
// nowhere else, or a folder this program cannot show it made for a file of
// the set), empty when it is gone. Reached through descriptors only.
QString dropStagingFolder(const JournalEntry &e,
                          const std::function<bool(const QString &)> &allowed) {
    const QString path = QFileInfo(e.staged).absolutePath();
    const Descriptor folder = openFolder(e);
    if (folder.fd < 0 && errno == ENOENT)
        return {};
    // A live writer holds its staging folder locked.
    if (!allowed || !allowed(e.target) || !stagedForTarget(e) || !isRecordedFolder(folder.fd, e) ||
        ::flock(folder.fd, LOCK_EX | LOCK_NB) != 0)
        return path;
    const QByteArray staged = nameBytes(e.staged);
    const QByteArray old = oldName(e.staged);
    const FileIdentity atTarget = FileIdentity::of(e.target);
    bool onlyCopies = true;
    if (DIR *dir = ::fdopendir(::dup(folder.fd))) {
        ::rewinddir(dir);
        while (const dirent *d = ::readdir(dir)) {
            const QByteArray name(d->d_name);
            if (name == "." || name == ".." || isStagingMarkName(name))
                continue;
            const FileIdentity id = identityAt(folder.fd, name);
            struct stat st {};
            const bool ownFile = ::fstatat(folder.fd, name.constData(), &st,
                                           AT_SYMLINK_NOFOLLOW) == 0 &&
                                 isOwnRegularFile(st);
            const bool copy = name == staged ? ownFile && id == e.stagedId
                              : name == old  ? id.exists() && atTarget.exists() &&
                                                  id.device == atTarget.device &&
                                                  id.inode == atTarget.inode
                                             : false;
            onlyCopies = onlyCopies && copy;
        }
        ::closedir(dir);
    } else {
        onlyCopies = false;
    }
    if (!onlyCopies)
        return path;
    removeStagingFolder(folder.fd, QFile::encodeName(path));
    return isSameFile(QFile::encodeName(path), folder.fd) ? path : QString();
}

// A journal set aside goes with every staging folder it names that holds
// nothing found nowhere else; it stays, naming them, while one is kept.
// Returns the folders kept.
QStringList dropSetAside(const QString &aside, int fd, const std::vector<JournalEntry> &entries,
                         const std::function<bool(const QString &)> &allowed) {
    QStringList kept;
    for (const JournalEntry &e : entries)
        if (const QString folder = dropStagingFolder(e, allowed); !folder.isEmpty())
            kept << QDir::toNativeSeparators(folder);
    if (kept.isEmpty())
        unlinkIfSame(QFile::encodeName(aside), fd);
    return kept;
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
        r.busyWith = lock.busyWith();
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
        std::optional<std::vector<JournalEntry>> parsed;
        if (j.state == JournalFile::Read) {
            if ((parsed = parseJournal(name, j.text, &why))) {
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
            else if (parsed)
                r.kept = dropSetAside(r.setAside, j.fd.fd, *parsed, allowed);
            else
                r.kept << QDir::toNativeSeparators(r.setAside); // what it names is not known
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
        // The renames on the disk before the journal goes: where that cannot
        // be known, the journal stays, so the next open syncs them again.
        QStringList targets;
        for (const Placing &p : entries)
            targets << p.entry.target;
        if (const int error = syncFoldersOf(targets)) {
            r.failure = {Replacement::Unsynced, systemReason(error), -1};
            return r;
        }
        unlinkIfSame(QFile::encodeName(name), j.fd.fd);
        if (const int error = syncJournalFolder(journalFolder, targets))
            r.failure = {Replacement::Unsynced, systemReason(error), -1};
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
