#include "platform/filewriting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
QFileDevice::Permissions fromMode(mode_t mode) {
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

mode_t umaskMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits, as QTemporaryFile fills in "XXXXXX".
bool isRandomPart(QStringView part) {
    if (part.size() != 6)
        return false;
    for (const QChar c : part)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model) {
    if (!model.isEmpty()) {
        const QFileInfo m(model);
        if (m.exists())
            return m.permissions();
    }
    mode_t mode = umaskMode();
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
        !(folder.st_mode & S_ISVTX)) {
        // Without set-group-id the file takes the user's primary group,
        // which may be shared far wider than the folder's.
        if ((folder.st_mode & S_IWGRP) &&
            ((folder.st_mode & S_ISGID) || folder.st_gid == ::getegid()))
            mode |= S_IRGRP | S_IWGRP;
        if (folder.st_mode & S_IWOTH)
            mode |= S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    }
    return fromMode(mode);
}

QFileDevice::Permissions ownFilePermissions() {
    return fromMode(umaskMode());
}

QFileDevice::Permissions replacementPermissions(const QString &path, const QString &model,
                                                bool shared) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return fromMode(st.st_mode);
    return shared ? newFilePermissions(path, model) : ownFilePermissions();
}

QFileDevice::Permissions newFolderPermissions(const QString &path) {
    QFileDevice::Permissions p = newFilePermissions(path);
    const std::pair<QFileDevice::Permission, QFileDevice::Permissions> enter[] = {
        {QFileDevice::ReadOwner, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {QFileDevice::ReadGroup, QFileDevice::ExeGroup},
        {QFileDevice::ReadOther, QFileDevice::ExeOther}};
    for (const auto &[read, exe] : enter)
        if (p.testFlag(read))
            p |= exe;
    return p;
}

bool writeAll(QIODevice &device, const char *data, qint64 size) {
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

const QString stagingMark = QStringLiteral(".fendelquist-save-");
const QByteArray journalHeader = "fendelquist file set journal 2";
constexpr qint64 maxJournalBytes = 1024 * 1024;
const QByteArray oldSuffix = ".old";

std::function<void(const QString &)> &stagedHook() {
    static std::function<void(const QString &)> hook;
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

FileIdentity identityOf(const struct stat &st) {
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino)};
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(Descriptor &&o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Descriptor &operator=(Descriptor &&o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The start of the name of a target's staging folder; long names are cut so
// that the folder's own name stays within the system's limit.
QString stagingPrefix(const QString &targetName) {
    return u'.' + targetName.left(48) + stagingMark;
}

QByteArray nameBytes(const QString &path) {
    return QFile::encodeName(QFileInfo(path).fileName());
}

// A folder no one but the user may change: the user's own, writable by
// nobody else. (A staging folder is made 0700; a file system without rights
// of its own, a FAT stick, shows it as its mount options say, 0755 as a rule.)
bool isPrivateFolder(const struct stat &st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// Whether someone else may rename the entries of the folder `parent`: its
// owner, where that is not the user, and anyone its rights let write to it
// without the sticky bit (a group's vehicle folder, 2770).
bool othersMayRenameIn(const struct stat &parent) {
    return parent.st_uid != ::geteuid() || ((parent.st_mode & 022) && !(parent.st_mode & S_ISVTX));
}

// A private folder in `parent` as a write left it. Where others may rename
// its entries, nothing about it may have changed since an entry in it last
// came or went (each sets its change and modification times alike): a
// folder of the user's that another renamed to a staging folder's name
// shows a later change time. (A file system that keeps no such times, a
// FAT stick, then keeps its leftovers; in a folder of the user's alone it
// does not.)
bool isUntouchedPrivateFolder(const struct stat &st, const struct stat &parent) {
    return isPrivateFolder(st) &&
           (!othersMayRenameIn(parent) || (st.st_ctim.tv_sec == st.st_mtim.tv_sec &&
                                           st.st_ctim.tv_nsec == st.st_mtim.tv_nsec));
}

bool isOwnRegularFile(const struct stat &st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The names written in a journal: relative to its folder where they lie
// below it, so a share mounted elsewhere on another machine reads them all
// the same.
QByteArray journalName(const QDir &folder, const QString &path) {
    QString name = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
    if (name.startsWith(QStringLiteral("../")))
        name = QFileInfo(path).absoluteFilePath();
    return QUrl::toPercentEncoding(name);
}

QString fromJournalName(const QDir &folder, const QByteArray &name) {
    return QDir::cleanPath(folder.absoluteFilePath(QUrl::fromPercentEncoding(name)));
}

// Puts a new name in place unless something stands there already.
int linkNoReplace(int fromFolder, const QByteArray &from, const QByteArray &to) {
    if (::linkat(fromFolder, from.constData(), AT_FDCWD, to.constData(), 0) == 0)
        return 0;
    if (errno == EEXIST)
        return -1;
    // A file system without links (some shares): a rename that refuses to
    // replace, or, where there is none either, one after a look.
    if (::renameat2(fromFolder, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from.constData(), AT_FDCWD, to.constData());
}

// Whether `path` names the very file (or folder) `fd` has open.
bool isSameFile(const QByteArray &path, int fd) {
    struct stat here {};
    struct stat own {};
    return ::lstat(path.constData(), &here) == 0 && ::fstat(fd, &own) == 0 &&
           here.st_dev == own.st_dev && here.st_ino == own.st_ino;
}

// Removes `path` when it is still the file `fd` has open.
void unlinkIfSame(const QByteArray &path, int fd) {
    if (isSameFile(path, fd))
        ::unlink(path.constData());
}

// Empties and removes the private folder `fd` has open, at `path`: its
// regular files of the user's own go, and the folder when nothing else is
// left in it.
void removePrivateFolder(int fd, const QByteArray &path) {
    if (DIR *dir = ::fdopendir(::dup(fd))) {
        ::rewinddir(dir);
        while (const dirent *e = ::readdir(dir)) {
            struct stat st {};
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnRegularFile(st))
                ::unlinkat(fd, e->d_name, 0);
        }
        ::closedir(dir);
    }
    if (isSameFile(path, fd))
        ::rmdir(path.constData());
}

// The staging folders in `folder` that a journal there names: the journals
// are the user's own regular files in it that begin as one (of any version).
// A commit cut off between its renames still needs those folders, whether
// or not its journal turns out sound when it is finished.
QStringList stagingFoldersInJournals(const QString &folder, int dirFd) {
    static const QByteArray anyVersion = "fendelquist file set journal ";
    QStringList named;
    const QDir dir(folder);
    const QString cleanFolder = QDir::cleanPath(dir.absolutePath());
    const QStringList hidden = dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &entry : hidden) {
        const QByteArray name = QFile::encodeName(entry);
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !isOwnRegularFile(st) || st.st_size > maxJournalBytes)
            continue;
        const Descriptor fd(::openat(dirFd, name.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (fd.fd < 0 || ::fstat(fd.fd, &opened) != 0 || !isOwnRegularFile(opened) ||
            opened.st_size > maxJournalBytes)
            continue;
        QByteArray text(qsizetype(opened.st_size), '\0');
        const ssize_t got = ::pread(fd.fd, text.data(), std::size_t(text.size()), 0);
        if (got < 0)
            continue;
        text.truncate(got);
        if (!text.startsWith(anyVersion))
            continue;
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QFileInfo staging(
                QFileInfo(fromJournalName(dir, lines[i].split(' ').value(0))).absolutePath());
            if (QDir::cleanPath(staging.absolutePath()) == cleanFolder)
                named << staging.fileName();
        }
    }
    return named;
}

} // namespace

FileIdentity FileIdentity::of(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? identityOf(st) : FileIdentity();
}

bool isStagingFolderName(const QString &entry, const QString &targetName) {
    const QString prefix = stagingPrefix(targetName);
    return entry.startsWith(prefix) && isRandomPart(QStringView(entry).mid(prefix.size()));
}

void removeLeftovers(const QStringList &targets) {
    std::map<QString, QStringList> byFolder;
    for (const QString &t : targets) {
        const QFileInfo info(t);
        byFolder[info.absolutePath()] << info.fileName();
    }
    for (const auto &[folder, names] : byFolder) {
        const Descriptor dir(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat parent {};
        if (dir.fd < 0 || ::fstat(dir.fd, &parent) != 0)
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::optional<QStringList> named; // looked up at the first candidate
        for (const QString &entry : entries) {
            if (std::none_of(names.cbegin(), names.cend(),
                             [&](const QString &n) { return isStagingFolderName(entry, n); }))
                continue;
            // What a pending journal names is no leftover: it goes when the
            // journal is finished.
            if (!named)
                named = stagingFoldersInJournals(folder, dir.fd);
            if (named->contains(entry))
                continue;
            const QByteArray name = QFile::encodeName(entry);
            struct stat st {};
            if (::fstatat(dir.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !isUntouchedPrivateFolder(st, parent))
                continue;
            const Descriptor staging(::openat(dir.fd, name.constData(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat opened {};
            if (staging.fd < 0 || ::fstat(staging.fd, &opened) != 0 || opened.st_ino != st.st_ino ||
                !isUntouchedPrivateFolder(opened, parent))
                continue;
            // A live writer holds its staging folder locked.
            if (::flock(staging.fd, LOCK_EX | LOCK_NB) != 0)
                continue;
            removePrivateFolder(staging.fd, QFile::encodeName(folder + u'/' + entry));
        }
    }
}

bool lockWaiting(int &fd, int timeoutMs, const std::function<void()> &waiting) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    if (waiting)
        waiting();
    if (timeoutMs <= 0)
        return false;
    // flock has no time limit of its own: a thread blocks on it, on an open
    // file of its own, so that if the time runs out first it lets its lock
    // go the moment it gets it without touching the caller's (or stays
    // blocked until the program ends, if the holder never lets go). Got in
    // time, the caller takes that open file in place of its own.
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, abandoned = false, locked = false;
        int fd = -1;
    };
    auto state = std::make_shared<State>();
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    state->fd = ::open(("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                       access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (state->fd < 0)
        return false;
    try {
        std::thread([state] {
            int rc;
            do
                rc = ::flock(state->fd, LOCK_EX);
            while (rc != 0 && errno == EINTR);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->locked = rc == 0;
            state->finished = true;
            if (state->abandoned || !state->locked)
                ::close(std::exchange(state->fd, -1));
            state->done.notify_all();
        }).detach();
    } catch (...) {
        ::close(state->fd);
        return false;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    if (!state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return state->finished; })) {
        state->abandoned = true;
        return false;
    }
    if (!state->locked)
        return false;
    ::close(fd);
    fd = std::exchange(state->fd, -1);
    return true;
}

void StagedFileSet::setStagedHookForTest(std::function<void(const QString &)> hook) {
    stagedHook() = std::move(hook);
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
        const QByteArray name = nameBytes(s.path);
        if (!committed_)
            ::unlinkat(s.folderFd, name.constData(), 0);
        if (s.hasOld)
            ::unlinkat(s.folderFd, (name + oldSuffix).constData(), 0);
        removePrivateFolder(s.folderFd, QFile::encodeName(s.folder));
        ::close(std::exchange(s.folderFd, -1));
    }
}

StagedFileSet::Failure StagedFileSet::stage(const QString &target) {
    const QFileInfo info(target);
    const int index = int(files_.size());
    QByteArray folder = QFile::encodeName(
        info.absolutePath() + u'/' + stagingPrefix(info.fileName()) + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return {Replacement::Create, systemReason(errno), index};
    Descriptor folderFd(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.fd < 0) {
        const int error = errno;
        ::rmdir(folder.constData());
        return {Replacement::Create, systemReason(error), index};
    }
    // Locked while this set lives, so a writer of the same file meanwhile
    // leaves it alone.
    ::flock(folderFd.fd, LOCK_EX | LOCK_NB);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int fd = ::openat(folderFd.fd, name.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        ::rmdir(folder.constData());
        return {Replacement::Create, systemReason(error), index};
    }
    Staged s;
    s.target = target;
    s.folder = QFile::decodeName(folder);
    s.path = s.folder + u'/' + info.fileName();
    s.folderFd = std::exchange(folderFd.fd, -1);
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
    s.identity = identityOf(st);
    return {};
}

StagedFileSet::Failure StagedFileSet::sync(const std::function<void(const QString &)> &beforeSync) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        Staged &s = files_[i];
        if (s.fd < 0)
            continue;
        if (beforeSync)
            beforeSync(s.target);
        const bool synced = ::fsync(s.fd) == 0;
        const int error = errno;
        ::close(std::exchange(s.fd, -1));
        if (!synced)
            return {Replacement::Write, systemReason(error), int(i)};
    }
    return {};
}

StagedFileSet::Failure StagedFileSet::commit(const QString &journal,
                                             const std::function<void(int)> &point,
                                             QString *journalSkipped) {
    const std::size_t n = files_.size();
    // A commit that fails leaves nothing of it behind.
    const auto cleanUp = qScopeGuard([this] { removeStaged(); });
    // What is renamed is the file written, nothing put in its place since.
    for (std::size_t i = 0; i < n; ++i) {
        Staged &s = files_[i];
        struct stat st {};
        if (::fstatat(s.folderFd, nameBytes(s.path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || identityOf(st) != s.identity)
            return {Replacement::Write,
                    QStringLiteral("The file staged for it was replaced by another."), int(i)};
    }
    // Each old file stays reachable under a second name until every new one
    // is in place, so a rename refused half-way (a file of another user in a
    // shared folder) puts back the files already replaced.
    for (Staged &s : files_) {
        const QByteArray target = QFile::encodeName(s.target);
        const QByteArray old = nameBytes(s.path) + oldSuffix;
        struct stat st {};
        s.existed = ::lstat(target.constData(), &st) == 0;
        if (!s.existed ||
            ::linkat(AT_FDCWD, target.constData(), s.folderFd, old.constData(), 0) != 0)
            continue;
        s.hasOld = true;
        if (S_ISREG(st.st_mode)) {
            const int fd = ::openat(s.folderFd, old.constData(),
                                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0)
                replaced_.push_back(fd);
        }
    }
    const auto at = [&](int renamed) {
        if (point)
            point(renamed);
    };
    // The journal: a draft staged like any file, on the disk and locked
    // before it takes the journal's name, so a journal is always whole and
    // held by its writer until it is gone. (The staged files' names need no
    // folder sync of their own: the file systems sync a new file's name with
    // the file, as sync() did.)
    bool journaled = !journal.isEmpty() && n > 1;
    Descriptor journalFd;
    const QByteArray journalPath = QFile::encodeName(journal);
    if (journaled) {
        const QDir folder = QFileInfo(journal).absoluteDir();
        QByteArray text = journalHeader + '\n';
        for (const Staged &s : files_)
            text += journalName(folder, s.path) + ' ' + journalName(folder, s.target) + ' ' +
                    QByteArray::number(s.identity.size) + ' ' +
                    QByteArray::number(s.identity.modifiedNs) + ' ' +
                    QByteArray::number(s.identity.inode) + '\n';
        StagedFileSet draft;
        if (Failure f = draft.stage(journal)) {
            f.index = -1;
            return f;
        }
        const Staged &d = draft.files_.back();
        journalFd.fd = ::dup(d.fd);
        QFile out;
        if (journalFd.fd < 0 || ::flock(journalFd.fd, LOCK_EX) != 0 ||
            !out.open(d.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle) ||
            !writeAll(out, text.constData(), text.size()) || ::fsync(d.fd) != 0)
            return {Replacement::Write, systemReason(errno), -1};
        at(-1);
        if (linkNoReplace(d.folderFd, nameBytes(d.path), journalPath) != 0) {
            if (errno != EEXIST)
                return {Replacement::Create, systemReason(errno), -1};
            // One that is not to be followed, nor touched: this save goes
            // without a journal of its own.
            journaled = false;
            journalFd = Descriptor();
            if (journalSkipped)
                *journalSkipped = QStringLiteral("another journal stands in its place");
        } else {
            syncFolder(folder.absolutePath());
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        Staged &s = files_[i];
        if (journaled)
            at(int(i));
        if (::renameat(s.folderFd, nameBytes(s.path).constData(), AT_FDCWD,
                       QFile::encodeName(s.target).constData()) == 0)
            continue;
        const QString reason = systemReason(errno);
        // Without the journal first: an open after a kill from here on must
        // not finish what is being taken back.
        if (journaled)
            unlinkIfSame(journalPath, journalFd.fd);
        for (std::size_t j = 0; j < i; ++j) {
            Staged &back = files_[j];
            const QByteArray target = QFile::encodeName(back.target);
            if (back.hasOld) {
                // Put back: the old file takes its name again from its second name.
                if (::renameat(back.folderFd, (nameBytes(back.path) + oldSuffix).constData(),
                               AT_FDCWD, target.constData()) == 0)
                    back.hasOld = false;
            } else if (!back.existed) {
                struct stat st {};
                if (::lstat(target.constData(), &st) == 0 && identityOf(st) == back.identity)
                    ::unlink(target.constData());
            }
        }
        return {Replacement::Create, reason, int(i)};
    }
    committed_ = true;
    if (journaled)
        at(int(n));
    // Every renamed file's folder entry on the disk before the journal goes.
    QStringList folders;
    for (const Staged &s : files_) {
        const QString folder = QFileInfo(s.target).absolutePath();
        if (!folders.contains(folder)) {
            folders << folder;
            syncFolder(folder);
        }
    }
    if (journaled) {
        unlinkIfSame(journalPath, journalFd.fd);
        syncFolder(QFileInfo(journal).absolutePath());
    }
    return {};
}

StagedFileSet::Finished
StagedFileSet::finishInterrupted(const QString &journal,
                                 const std::function<bool(const QString &)> &allowed, int timeoutMs,
                                 const std::function<void()> &waiting) {
    Finished r;
    if (journal.isEmpty())
        return r;
    const QByteArray path = QFile::encodeName(journal);
    const QDeadlineTimer deadline(timeoutMs);
    Descriptor fd;
    struct stat st {};
    for (int look = 0;; ++look) {
        if (look > 0 && deadline.hasExpired()) {
            r.busy = true;
            return r;
        }
        if (::lstat(path.constData(), &st) != 0)
            return r;
        r.journalIdentity = identityOf(st);
        if (!isOwnRegularFile(st)) {
            r.refused = QStringLiteral("it is no regular file of the user's own");
            return r;
        }
        fd = Descriptor(
            ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (fd.fd < 0 || ::fstat(fd.fd, &opened) != 0) {
            if (errno == ENOENT)
                continue;
            r.refused = systemReason(errno);
            return r;
        }
        if (opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
            continue; // replaced meanwhile: look again
        if (!lockWaiting(fd.fd, int(deadline.remainingTime()), waiting)) {
            r.busy = true;
            return r;
        }
        // Its writer may have finished and removed it while this waited.
        if (isSameFile(path, fd.fd))
            break;
    }
    QByteArray text;
    if (st.st_size > maxJournalBytes) {
        r.refused = QStringLiteral("it is too large");
        return r;
    }
    text.resize(qsizetype(st.st_size));
    if (::pread(fd.fd, text.data(), std::size_t(text.size()), 0) != st.st_size) {
        r.refused = QStringLiteral("it cannot be read");
        return r;
    }
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.value(0) != journalHeader) {
        r.refused = QStringLiteral("it does not begin as a journal of this version");
        return r;
    }
    const QDir folder = QFileInfo(journal).absoluteDir();
    struct Entry {
        QString target;
        QByteArray name;
        Descriptor staging; // its private folder
        QByteArray folderPath;
        bool renamed = false;
    };
    std::vector<Entry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto refuse = [&](const QString &why) {
            r.refused = QStringLiteral("line %1 %2").arg(i + 1).arg(why);
            return r;
        };
        const QList<QByteArray> f = lines[i].split(' ');
        bool sizeOk = false, timeOk = false, inodeOk = false;
        const FileIdentity recorded{f.value(2).toLongLong(&sizeOk), f.value(3).toLongLong(&timeOk),
                                    f.value(4).toULongLong(&inodeOk)};
        if (f.size() != 5 || !sizeOk || !timeOk || !inodeOk)
            return refuse(QStringLiteral("does not read"));
        const QString target = fromJournalName(folder, f[1]);
        if (!allowed || !allowed(target))
            return refuse(QStringLiteral("names a file outside its set"));
        const QFileInfo staged(fromJournalName(folder, f[0]));
        const QFileInfo stagingFolder(staged.absolutePath());
        const QFileInfo targetInfo(target);
        if (staged.fileName() != targetInfo.fileName() ||
            stagingFolder.absolutePath() != targetInfo.absolutePath() ||
            !isStagingFolderName(stagingFolder.fileName(), targetInfo.fileName()))
            return refuse(QStringLiteral("names no file staged for its target"));
        Entry e{target, QFile::encodeName(staged.fileName()), {}, {}, false};
        e.folderPath = QFile::encodeName(stagingFolder.absoluteFilePath());
        e.staging = Descriptor(
            ::open(e.folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat fs {};
        struct stat ss {};
        if (e.staging.fd < 0 || ::fstat(e.staging.fd, &fs) != 0 || !isPrivateFolder(fs)) {
            // Gone with its file: the file must stand at its target already.
            if (e.staging.fd < 0 && errno == ENOENT &&
                ::lstat(QFile::encodeName(target).constData(), &ss) == 0 && isOwnRegularFile(ss) &&
                identityOf(ss) == recorded) {
                e.renamed = true;
                entries.push_back(std::move(e));
                continue;
            }
            return refuse(QStringLiteral("names a file staged where others may write"));
        }
        if (::fstatat(e.staging.fd, e.name.constData(), &ss, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!isOwnRegularFile(ss) || identityOf(ss) != recorded)
                return refuse(QStringLiteral("names a staged file that is not the one written"));
        } else if (::lstat(QFile::encodeName(target).constData(), &ss) == 0 &&
                   isOwnRegularFile(ss) && identityOf(ss) == recorded) {
            e.renamed = true; // before the cut
        } else {
            return refuse(QStringLiteral("names a staged file that is missing"));
        }
        entries.push_back(std::move(e));
    }
    QStringList folders;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &e = entries[i];
        folders << QFileInfo(e.target).absolutePath();
        if (e.renamed)
            continue;
        if (::renameat(e.staging.fd, e.name.constData(), AT_FDCWD,
                       QFile::encodeName(e.target).constData()) != 0) {
            r.failure = {Replacement::Create, systemReason(errno), int(i)};
            r.failedTarget = e.target;
            return r;
        }
        r.renamed << e.target;
    }
    folders.removeDuplicates();
    for (const QString &f : folders)
        syncFolder(f);
    unlinkIfSame(path, fd.fd);
    syncFolder(folder.absolutePath());
    for (Entry &e : entries)
        if (e.staging.fd >= 0) {
            ::unlinkat(e.staging.fd, (e.name + oldSuffix).constData(), 0);
            removePrivateFolder(e.staging.fd, e.folderPath);
        }
    return r;
}

QString replacementRefusal(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(name.constData(), W_OK) != 0)
        return systemReason(errno);
    return {};
}

Replacement replaceFileWith(const QString &path,
                            const std::function<QString(QFile &, const QString &)> &write,
                            const QString &model, bool shared) {
    if (QString refused = replacementRefusal(path); !refused.isEmpty())
        return {Replacement::Create, refused};
    removeLeftovers({path});
    StagedFileSet set;
    const auto failed = [](const StagedFileSet::Failure &f) {
        return Replacement{
            f.step == Replacement::Create && f.index >= 0 ? Replacement::Write : f.step, f.reason};
    };
    if (const StagedFileSet::Failure f = set.stage(path))
        return {Replacement::Create, f.reason};
    const StagedFileSet::Staged &s = set.files().back();
    // Unbuffered, so that a write cut short (a full disk, a size limit)
    // shows at once with its reason.
    QFile file;
    if (!file.open(s.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle))
        return {Replacement::Create, file.errorString()};
    if (QString reason = write(file, s.path); !reason.isEmpty())
        return {Replacement::Write, reason};
    file.close();
    if (const StagedFileSet::Failure f = set.seal(0, replacementPermissions(path, model, shared)))
        return failed(f);
    if (const StagedFileSet::Failure f = set.sync())
        return failed(f);
    if (const StagedFileSet::Failure f = set.commit())
        return failed(f);
    return {};
}

QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model,
                    bool shared) {
    return replaceFileWith(
               path,
               [&](QFile &f, const QString &) {
                   return writeAll(f, bytes.constData(), bytes.size()) ? QString()
                                                                       : f.errorString();
               },
               model, shared)
        .reason;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
