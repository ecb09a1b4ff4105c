#include "platform/stagedfileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/filesetjournal.h"
#include "platform/filewriting.h"
#include "platform/recovery.h"
#include "platform/setlock.h"

namespace platform {

namespace {

std::function<void(const QString &)> &stagedHook() {
    static std::function<void(const QString &)> hook;
    return hook;
}

StagedFileSet::FaultHook &faultHook() {
    static StagedFileSet::FaultHook hook;
    return hook;
}

mode_t toMode(QFileDevice::Permissions p) {
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[perm, bit] : bits)
        if (p.testFlag(perm))
            m |= bit;
    return m;
}

// Puts the journal drafted at `from` in `fromFolder` in place under `to`
// unless something stands there already (EEXIST). A rename, so the journal
// has one name only; where the file system has no rename that refuses to
// replace, a link, else a rename after a look.
int placeNoReplace(int fromFolder, const QByteArray &from, const QByteArray &to) {
    if (::renameat2(fromFolder, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    if (!testFault("link", QFile::decodeName(to)) &&
        ::linkat(fromFolder, from.constData(), AT_FDCWD, to.constData(), 0) == 0) {
        ::unlinkat(fromFolder, from.constData(), 0);
        return 0;
    }
    if (errno == EEXIST)
        return -1;
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from.constData(), AT_FDCWD, to.constData());
}

} // namespace

int testFault(const char *call, const QString &target) {
    return faultHook() ? faultHook()(call, target) : 0;
}

void StagedFileSet::setStagedHookForTest(std::function<void(const QString &)> hook) {
    stagedHook() = std::move(hook);
}

void StagedFileSet::setFaultHookForTest(FaultHook hook) {
    faultHook() = std::move(hook);
}

StagedFileSet::~StagedFileSet() {
    removeStaged();
    // An old file replaced is gone once its last descriptor closes, and the
    // file system then frees its blocks, which takes about as long as
    // writing them did. The save is done by then, so a thread of its own
    // closes them; where no thread can start, this one does.
    if (replaced_.empty())
        return;
    auto close = [](const std::vector<int> &fds) {
        for (int fd : fds)
            ::close(fd);
    };
    try {
        std::thread([fds = replaced_, close] { close(fds); }).detach();
    } catch (...) {
        close(replaced_);
    }
}

void StagedFileSet::removeStaged() {
    for (Staged &s : files_) {
        if (s.fd >= 0)
            ::close(std::exchange(s.fd, -1));
        if (s.folderFd < 0)
            continue;
        // A commit that could not be taken back leaves its journal the
        // files it needs.
        if (!keep_) {
            // Whatever stands at the staged name in the private folder
            // (a link swapped in) is in this save's way only.
            if (!committed_)
                ::unlinkat(s.folderFd, nameBytes(s.path).constData(), 0);
            removeStagingFolder(s.folderFd, QFile::encodeName(s.folder));
        }
        ::close(std::exchange(s.folderFd, -1));
    }
}

StagedFileSet::Failure StagedFileSet::stage(const QString &target) {
    const QFileInfo info(target);
    const int index = int(files_.size());
    QByteArray folder;
    Descriptor folderFd;
    if (const int error = makeStagingFolder(target, folder, folderFd))
        return {Replacement::Create, systemReason(error), index};
    struct stat fs {};
    ::fstat(folderFd.fd, &fs);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int fd = ::openat(folderFd.fd, name.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        removeStagingFolder(folderFd.fd, folder);
        return {Replacement::Create, systemReason(error), index};
    }
    Staged s;
    s.target = target;
    s.folder = QFile::decodeName(folder);
    s.path = s.folder + u'/' + info.fileName();
    s.folderFd = folderFd.release();
    s.folderIdentity = FileIdentity::of(fs);
    s.fd = fd;
    files_.push_back(std::move(s));
    if (stagedHook())
        stagedHook()(files_.back().path);
    return {};
}

StagedFileSet::Failure StagedFileSet::seal(int index, QFileDevice::Permissions permissions) {
    Staged &s = files_[std::size_t(index)];
    // Where the file system keeps no rights of its own (a FAT stick, some
    // shares) this may fail: the file then has what the mount gives it.
    ::fchmod(s.fd, toMode(permissions));
    struct stat st {};
    if (::fstat(s.fd, &st) != 0)
        return {Replacement::Write, systemReason(errno), index};
    ::sync_file_range(s.fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: fsync follows
    s.identity = FileIdentity::of(st);
    return {};
}

StagedFileSet::Failure StagedFileSet::sync(const std::function<void(const QString &)> &beforeSync) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        Staged &s = files_[i];
        if (s.fd < 0)
            continue;
        if (beforeSync)
            beforeSync(s.target);
        const int error = syncChecked(s.fd, s.target);
        ::close(std::exchange(s.fd, -1));
        if (error != 0)
            return {Replacement::Write, systemReason(error), int(i)};
    }
    return {};
}

StagedFileSet::Failure StagedFileSet::commit(const QString &journal,
                                             const std::function<void(int)> &point) {
    const std::size_t n = files_.size();
    // A commit that fails leaves nothing of it behind.
    const auto cleanUp = qScopeGuard([this] { removeStaged(); });
    // What is renamed is the file written, nothing put in its place since.
    for (std::size_t i = 0; i < n; ++i) {
        Staged &s = files_[i];
        struct stat st {};
        if (::fstatat(s.folderFd, nameBytes(s.path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || FileIdentity::of(st) != s.identity)
            return {Replacement::Write,
                    QStringLiteral("The file staged for it was replaced by another."), int(i)};
    }
    const bool journaled = !journal.isEmpty() && n > 1;
    // Each old file keeps a second name until every new one is in place, so
    // a rename refused half-way (a file of another user in a shared folder)
    // puts back every file: a hard link, or where the file system refuses
    // links, a rename the journal records before it is made.
    std::vector<Placing> entries;
    for (std::size_t i = 0; i < n; ++i) {
        Staged &s = files_[i];
        const QByteArray target = QFile::encodeName(s.target);
        const QByteArray old = oldName(s.path);
        struct stat st {};
        s.existed = ::lstat(target.constData(), &st) == 0;
        JournalEntry e{s.path,
                       s.target,
                       s.identity,
                       s.folderIdentity.device,
                       s.folderIdentity.inode,
                       JournalEntry::None,
                       {}};
        if (s.existed) {
            e.oldId = FileIdentity::of(st);
            const int fault = testFault("link", s.target);
            if (fault == 0 &&
                ::linkat(AT_FDCWD, target.constData(), s.folderFd, old.constData(), 0) == 0) {
                e.old = JournalEntry::Link;
                if (S_ISREG(st.st_mode)) {
                    const int fd = ::openat(s.folderFd, old.constData(),
                                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
                    if (fd >= 0)
                        replaced_.push_back(fd);
                }
            } else if (journaled && st.st_uid == ::geteuid()) {
                // Never another user's file: moved into this user's private
                // folder, a kill would leave it where its owner cannot reach.
                e.old = JournalEntry::Moved;
            } else if (n > 1) {
                return {Replacement::Create,
                        QStringLiteral("The file there can keep no second name until the new one "
                                       "is in place (%1); nothing was replaced.")
                            .arg(systemReason(fault ? fault : errno)),
                        int(i)};
            }
        }
        entries.push_back({e, s.folderFd});
    }
    const auto at = [&](int renamed) {
        if (point)
            point(renamed);
    };
    // The journal: a draft staged like any file, on the disk before it
    // takes the journal's name, so a journal is always whole. (The staged
    // files' names need no folder sync of their own: the file systems sync a
    // new file's name with the file, as sync() did.)
    Descriptor journalFd;
    QByteArray journalPath;
    const QString journalFolder = QFileInfo(journal).absolutePath();
    if (journaled) {
        StagedFileSet draft; // its folder goes once the journal is out of it
        std::vector<JournalEntry> recorded;
        for (const Placing &p : entries)
            recorded.push_back(p.entry);
        const QByteArray text = encodeJournal(journal, recorded);
        if (Failure f = draft.stage(journal)) {
            f.index = -1;
            return f;
        }
        const Staged &d = draft.files_.back();
        // Readable by the group that shares the set's files: another
        // account then tells a commit of this one cut off between its
        // renames (othersCommitCutOff), which only this account can finish.
        struct stat first {};
        if (::fstatat(entries.front().folderFd, nameBytes(entries.front().entry.staged).constData(),
                      &first, AT_SYMLINK_NOFOLLOW) == 0 &&
            (first.st_mode & S_IRGRP))
            ::fchmod(d.fd, S_IRUSR | S_IWUSR | S_IRGRP);
        journalFd.fd = ::dup(d.fd);
        QFile out;
        if (journalFd.fd < 0 ||
            !out.open(d.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle) ||
            !writeAll(out, text.constData(), text.size()))
            return {Replacement::Write, systemReason(errno), -1};
        if (const int error = syncChecked(d.fd, journal))
            return {Replacement::Write, systemReason(error), -1};
        at(-1);
        // Where the journal's name is taken by what this user may neither
        // follow nor move, the user's own name beside it.
        for (const QString &name : journalNames(journal)) {
            journalPath = QFile::encodeName(name);
            if (placeNoReplace(d.folderFd, nameBytes(d.path), journalPath) == 0)
                break;
            if (errno != EEXIST)
                return {Replacement::Rename, systemReason(errno), -1};
            journalPath.clear();
        }
        if (journalPath.isEmpty())
            return {Replacement::Rename,
                    QStringLiteral("Its journal's places are taken by files the program may "
                                   "neither follow nor move."),
                    -1};
        // Not on the disk, the journal could not finish a commit cut off.
        if (const int error = syncFolder(journalFolder, QFile::decodeName(journalPath))) {
            unlinkIfSame(journalPath, journalFd.fd);
            return {Replacement::Write, systemReason(error), -1};
        }
    }
    const Placed placed = placeEntries(entries, journaled ? std::function<void(int)>(at)
                                                          : std::function<void(int)>());
    if (placed.failed >= 0) {
        if (!placed.restored) {
            keep_ = true; // the journal finishes it at the next open
            return {Replacement::Rename, systemReason(placed.error), placed.failed};
        }
        if (journaled)
            unlinkIfSame(journalPath, journalFd.fd);
        return {Replacement::Rename, systemReason(placed.error), placed.failed};
    }
    committed_ = true;
    if (journaled)
        at(int(n));
    // Every renamed file's folder entry on the disk before the journal goes;
    // until then it stays, and the next open finishes the commit (every file
    // is in place) and syncs again.
    QStringList targets;
    for (const Staged &s : files_)
        targets << s.target;
    if (const int error = syncFoldersOf(targets)) {
        keep_ = journaled;
        return {Replacement::Unsynced, systemReason(error), -1};
    }
    if (journaled) {
        unlinkIfSame(journalPath, journalFd.fd);
        if (const int error = syncJournalFolder(journalFolder, targets))
            return {Replacement::Unsynced, systemReason(error), -1};
    }
    return {};
}

} // namespace platform
