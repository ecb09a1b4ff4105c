#include "platform/setlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

// This process's hold on each folder's lock.
struct Hold {
    int fd = -1; // -1: a folder that cannot be opened, nothing to lock
    int shared = 0;
    int exclusive = 0;
};

std::map<QString, Hold> &holds() {
    static std::map<QString, Hold> h;
    static pid_t owner = ::getpid();
    // A child forked while a lock was held holds none of it: its copy of
    // the descriptor goes (the parent's lock stays with the parent's).
    if (owner != ::getpid()) {
        for (auto &[key, hold] : h)
            if (hold.fd >= 0)
                ::close(hold.fd);
        h.clear();
        owner = ::getpid();
    }
    return h;
}

QString keyOf(const QString &folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

SetLock::SetLock(const QString &folder, Mode mode, int timeoutMs,
                 const std::function<void()> &waiting)
    : key_(keyOf(folder)), mode_(mode) {
    const bool isNew = !holds().count(key_);
    Hold &h = holds()[key_];
    if (isNew)
        h.fd = ::open(QFile::encodeName(key_).constData(),
                      O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    const auto count = [&] {
        (mode == Exclusive ? h.exclusive : h.shared)++;
        held_ = true;
    };
    if (h.fd < 0 || h.exclusive > 0 || (mode == Shared && h.shared > 0)) {
        count();
        return;
    }
    if (mode == Exclusive && h.shared > 0) {
        // Taken over this process's own shared lock: flock would wait for it.
        ::flock(h.fd, LOCK_UN);
        if (lockWaiting(h.fd, timeoutMs, waiting, LOCK_EX)) {
            count();
            return;
        }
        lockWaiting(h.fd, timeoutMs, {}, LOCK_SH);
        return;
    }
    if (lockWaiting(h.fd, timeoutMs, waiting, mode == Exclusive ? LOCK_EX : LOCK_SH)) {
        count();
        return;
    }
    ::close(h.fd);
    holds().erase(key_);
}

SetLock::SetLock(SetLock &&other) noexcept
    : key_(std::move(other.key_)), mode_(other.mode_), held_(std::exchange(other.held_, false)) {}

SetLock &SetLock::operator=(SetLock &&other) noexcept {
    if (this != &other) {
        release();
        key_ = std::move(other.key_);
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
    if (h.shared > 0) {
        if (mode_ == Exclusive && h.fd >= 0)
            ::flock(h.fd, LOCK_SH | LOCK_NB); // back to the readers' lock it was taken over
        return;
    }
    if (h.fd >= 0)
        ::close(h.fd);
    holds().erase(it);
}

} // namespace platform
