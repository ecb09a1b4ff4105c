#include "platform/setlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/filewriting.h"
#include "platform/staging.h"

namespace platform {

bool lockWaiting(int &fd, int timeoutMs, const std::function<void()> &waiting, int operation) {
    if (::flock(fd, operation | LOCK_NB) == 0)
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
        std::thread([state, operation] {
            int rc;
            do
                rc = ::flock(state->fd, operation);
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

namespace {

const QByteArray lockName = ".fendelquist.lock";

// This process's hold on each lock file.
struct Hold {
    int fd = -1; // the lock file
    int shared = 0;
    int exclusive = 0;
};

using LockKey = std::pair<unsigned long long, unsigned long long>;

std::map<LockKey, Hold> &holds() {
    static std::map<LockKey, Hold> h;
    static pid_t owner = ::getpid();
    // A child forked while a lock was held holds none of it: its copy of
    // the descriptor goes (the parent's lock stays with the parent's).
    if (owner != ::getpid()) {
        for (auto &[key, hold] : h)
            ::close(hold.fd);
        h.clear();
        owner = ::getpid();
    }
    return h;
}

QString keyOf(const QString &folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool memberOf(gid_t gid) {
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

QString accountName(uid_t uid) {
    if (const passwd *pw = ::getpwuid(uid); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("the account %1").arg(uid);
}

// The rights of a lock file of the group `group`: read and write for those
// who may write the folder's sets, as the files of a set are shared.
mode_t lockMode(const struct stat &folder, gid_t group) {
    mode_t mode = S_IRUSR | S_IWUSR;
    if (!(folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWGRP) && group == folder.st_gid)
        mode |= S_IRGRP | S_IWGRP;
    if (newFilesSharedWithEveryone(folder))
        mode |= S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    return mode;
}

// A lock file of the user's goes to the folder's group where the user
// belongs to it (a folder without set-group-id gives a new file the
// user's own group, which its other writers are not in); one made by root
// goes to the folder's owner. Else a lock file left there could shut out
// the folder's writers for good.
void giveToFolder(int fd, const struct stat &st, const struct stat &folder, bool made) {
    if (folder.st_mode & S_ISVTX)
        return; // no one uses another's lock file there
    int changed = 0;
    if (made && ::geteuid() == 0 && folder.st_uid != 0)
        changed = ::fchown(fd, folder.st_uid, folder.st_gid);
    else if (st.st_uid == ::geteuid() && st.st_gid != folder.st_gid && memberOf(folder.st_gid))
        changed = ::fchown(fd, uid_t(-1), folder.st_gid);
    (void)changed; // where it cannot be given, the refusal names its owner
}

// Why the lock file `st` in `folder` is not to be used, empty when it may
// be: anyone who can open a file can hold a lock on it, so one that an
// account that may not write the folder made, or may open, could hold off
// every save for as long as it likes.
QString lockFileRefusal(const struct stat &st, const struct stat &folder) {
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is no regular file");
    const bool sticky = folder.st_mode & S_ISVTX; // others may not replace the owner's files
    const bool everyoneWrites = !sticky && (folder.st_mode & S_IWOTH);
    const bool groupWrites = !sticky && (folder.st_mode & S_IWGRP);
    if (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid && !groupWrites && !everyoneWrites)
        return QStringLiteral("belongs to an account that may not write the folder");
    mode_t allowed = 0;
    if (everyoneWrites)
        allowed = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    else if (groupWrites && st.st_gid == folder.st_gid)
        allowed = S_IRGRP | S_IWGRP;
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~allowed)
        return QStringLiteral("may be opened by accounts that may not write the folder");
    return {};
}

// Why the lock file `path` in the folder open at `dir` cannot be opened
// (errno `error`): one of another account's that shuts out a writer of
// the folder names its owner and the way out.
QString unopenedReason(int dir, const QString &path, int error) {
    if (error == ELOOP)
        return QStringLiteral("is a link");
    struct stat st {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (error == EACCES &&
        ::fstatat(dir, nameBytes(path).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid != ::geteuid() &&
        ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0)
        return QStringLiteral("belongs to %1 and cannot be opened (%2); it can be used again once "
                              "%1 has run the program once, or once it is removed while no copy "
                              "of the program runs")
            .arg(accountName(st.st_uid), systemReason(error));
    return QStringLiteral("cannot be opened (%1)").arg(systemReason(error));
}

// The account lacks the right to open or make a file (not a file that is
// no lock, nor one held by another).
bool accessError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Opens (or makes) the lock file `name` in the folder open at `dir`; -1
// with `why` where it is not to be used, and `denied` where that is for
// want of the right to open or make it.
int openLockFileAt(int dir, const struct stat &fs, const QString &path, QString &why,
                   bool &denied) {
    const auto refused = [&](const QString &reason) {
        why = QStringLiteral("its lock file \"%1\" %2").arg(QDir::toNativeSeparators(path), reason);
        return -1;
    };
    const QByteArray name = nameBytes(path);
    constexpr int access = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool made = false;
        Descriptor fd(::openat(dir, name.constData(), access));
        if (fd.fd < 0 && errno == ENOENT) {
            const gid_t group = (fs.st_mode & S_ISGID) ? fs.st_gid : ::getegid();
            fd = Descriptor(
                ::openat(dir, name.constData(), access | O_CREAT | O_EXCL, lockMode(fs, group)));
            if (fd.fd < 0 && errno == EEXIST)
                continue; // made by another meanwhile
            made = fd.fd >= 0;
        }
        if (fd.fd < 0) {
            const int error = errno;
            denied = accessError(error);
            return refused(unopenedReason(dir, path, error));
        }
        struct stat st {};
        if (::fstat(fd.fd, &st) != 0)
            return refused(QStringLiteral("cannot be read (%1)").arg(systemReason(errno)));
        if (S_ISREG(st.st_mode)) {
            giveToFolder(fd.fd, st, fs, made);
            ::fstat(fd.fd, &st);
        }
        // The user's own gets the rights the folder's sharing asks for (the
        // umask narrows a new one; a folder shared since widens them).
        if (S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || made) &&
            (st.st_mode & 0666) != lockMode(fs, st.st_gid)) {
            const mode_t before = st.st_mode;
            if (::fchmod(fd.fd, lockMode(fs, st.st_gid)) != 0 || ::fstat(fd.fd, &st) != 0 ||
                st.st_mode == before)
                return fd.release(); // a file system without rights of its own (a FAT
                                     // stick) shows every file as its mount options say
        }
        if (const QString reason = lockFileRefusal(st, fs); !reason.isEmpty())
            return refused(reason);
        return fd.release();
    }
    return refused(QStringLiteral("keeps being replaced"));
}

// Opens (or makes) the lock file of `folder`; -1 with `why` where none can
// be used. Reached by name through the folder, which need not be listable.
// In a public folder (sticky: no one may replace another's files, so no
// one saves over another's set) another account's lock file is no one
// else's to open: there the user's own beside it is taken.
int openLockFile(const QString &folder, QString &why, bool &denied) {
    const Descriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat fs {};
    if (dir.fd < 0 || ::fstat(dir.fd, &fs) != 0) {
        denied = accessError(errno);
        why = QStringLiteral("its folder \"%1\" cannot be reached (%2)")
                  .arg(QDir::toNativeSeparators(folder), systemReason(errno));
        return -1;
    }
    const QString common = SetLock::lockFile(folder);
    const int fd = openLockFileAt(dir.fd, fs, common, why, denied);
    if (fd >= 0 || !(fs.st_mode & S_ISVTX))
        return fd;
    struct stat st {};
    if (::fstatat(dir.fd, nameBytes(common).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_uid == ::geteuid())
        return fd;
    denied = false;
    return openLockFileAt(dir.fd, fs, common + u'.' + QString::number(::geteuid()), why, denied);
}

// No longer noted as written (see SetLock::note); one left is only stale.
void clearNote(int fd) {
    if (::lseek(fd, 0, SEEK_END) > 0 && ::ftruncate(fd, 0) != 0)
        return;
}

// What the holder of the lock file `fd` noted it writes.
QString noteOf(int fd) {
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    return n > 0 ? QString::fromUtf8(text, int(n)) : QString();
}

} // namespace

QString SetLock::lockFile(const QString &folder) {
    return keyOf(folder) + u'/' + QFile::decodeName(lockName);
}

SetLock::SetLock(const QString &folder, Mode mode, int timeoutMs,
                 const std::function<void()> &waiting)
    : folder_(keyOf(folder)), mode_(mode) {
    // Opened at every lock, so that whatever path led here, a lock file
    // this process holds already is known by what it is.
    Descriptor opened(openLockFile(folder_, refusal_, denied_));
    if (opened.fd < 0)
        return;
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0) {
        refusal_ = QStringLiteral("its lock file \"%1\" cannot be read (%2)")
                       .arg(QDir::toNativeSeparators(lockFile(folder_)), systemReason(errno));
        return;
    }
    key_ = {st.st_dev, st.st_ino};
    auto it = holds().find(key_);
    if (it == holds().end()) {
        Hold fresh;
        fresh.fd = opened.release();
        it = holds().emplace(key_, fresh).first;
    }
    Hold &h = it->second;
    const auto count = [&] {
        (mode == Exclusive ? h.exclusive : h.shared)++;
        held_ = true;
    };
    // A lock the file system refuses (not one held by another) is no wait.
    const auto take = [&](int operation, const std::function<void()> &onWait) {
        if (::flock(h.fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK) {
            refusal_ = QStringLiteral("its lock file \"%1\" cannot be locked (%2)")
                           .arg(QDir::toNativeSeparators(lockFile(folder_)), systemReason(errno));
            return false;
        }
        if (lockWaiting(h.fd, timeoutMs, onWait, operation))
            return true;
        busyWith_ = noteOf(h.fd);
        return false;
    };
    if (h.exclusive > 0 || (mode == Shared && h.shared > 0)) {
        count();
        return;
    }
    if (mode == Exclusive && h.shared > 0) {
        // Taken over this process's own shared lock: flock would wait for it.
        ::flock(h.fd, LOCK_UN);
        if (take(LOCK_EX, waiting)) {
            count();
            return;
        }
        lockWaiting(h.fd, timeoutMs, {}, LOCK_SH);
        return;
    }
    if (take(mode == Exclusive ? LOCK_EX : LOCK_SH, waiting)) {
        if (mode == Shared)
            clearNote(h.fd); // no writer holds it: a note there is a killed one's
        count();
        return;
    }
    ::close(h.fd);
    holds().erase(key_);
}

void SetLock::note(const QString &what) {
    // The outermost hold names what is written (a vehicle's save, not the
    // drivers saved with it in the same folder).
    const auto it = holds().find(key_);
    if (!held_ || mode_ != Exclusive || it == holds().end() || it->second.exclusive != 1)
        return;
    const QByteArray text = what.toUtf8();
    if (::ftruncate(it->second.fd, 0) == 0 &&
        ::pwrite(it->second.fd, text.constData(), std::size_t(text.size()), 0) < 0)
        return; // only a courtesy to those who wait
}

SetLock::SetLock(SetLock &&other) noexcept
    : folder_(std::move(other.folder_)), key_(other.key_), refusal_(std::move(other.refusal_)),
      denied_(other.denied_), busyWith_(std::move(other.busyWith_)), mode_(other.mode_),
      held_(std::exchange(other.held_, false)) {}

SetLock &SetLock::operator=(SetLock &&other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        key_ = other.key_;
        refusal_ = std::move(other.refusal_);
        denied_ = other.denied_;
        busyWith_ = std::move(other.busyWith_);
        mode_ = other.mode_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

SetLock::~SetLock() {
    release();
}

void SetLock::release() {
    if (!std::exchange(held_, false))
        return;
    const auto it = holds().find(key_);
    if (it == holds().end())
        return;
    Hold &h = it->second;
    (mode_ == Exclusive ? h.exclusive : h.shared)--;
    if (h.exclusive > 0)
        return;
    if (mode_ == Exclusive)
        clearNote(h.fd);
    if (h.shared > 0) {
        if (mode_ == Exclusive)
            ::flock(h.fd, LOCK_SH | LOCK_NB); // back to the readers' lock it was taken over
        return;
    }
    ::close(h.fd);
    holds().erase(it);
}

} // namespace platform
