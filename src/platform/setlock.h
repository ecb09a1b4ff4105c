#pragma once
// The lock that keeps one save at a time on a file set: taken on the folder
// its journal lies in (a file no save replaces, and one every user of the
// folder can open), exclusive by a writer from before its journal until the
// journal is gone and by the recovery of a cut-off commit, shared by a
// reader while it reads the files of the set. flock locks: where several
// machines use one shared folder its file system must pass them on.
#include <QString>
#include <functional>

namespace platform {

// Waits up to `timeoutMs` for a lock (`operation` LOCK_EX or LOCK_SH) on the
// open file `fd`, blocked on the lock itself. False when the time ran out
// (or the lock cannot be taken at all); no lock is then held. Got after a
// wait, the lock is held on a new descriptor of the same file, which
// replaces `fd` (the old one is closed). `waiting`, when given, runs once if
// the lock is not free at once.
bool lockWaiting(int &fd, int timeoutMs, const std::function<void()> &waiting = {},
                 int operation = 2 /* LOCK_EX */);

class SetLock {
public:
    enum Mode { Shared, Exclusive };
    SetLock() = default;
    // Takes the lock of the sets whose journals lie in `folder`, waiting up
    // to `timeoutMs` for another process that holds it. Within this process
    // the lock is counted, so a writer may read and a reader recover: an
    // exclusive lock asked for under a shared one is taken over it (the
    // shared one let go meanwhile) and given back when it ends. A folder
    // that cannot be opened has no lock to take: held() is true all the same.
    SetLock(const QString &folder, Mode mode, int timeoutMs,
            const std::function<void()> &waiting = {});
    SetLock(SetLock &&other) noexcept;
    SetLock &operator=(SetLock &&other) noexcept;
    SetLock(const SetLock &) = delete;
    SetLock &operator=(const SetLock &) = delete;
    ~SetLock();

    bool held() const { return held_; }
    void release();

private:
    QString key_;
    Mode mode_ = Shared;
    bool held_ = false;
};

} // namespace platform
