#pragma once
// The lock that keeps one save at a time on a file set: a lock file in the
// folder its journal lies in (".fendelquist.lock": a file no save replaces
// and no cleanup removes), which only those who may write the folder's sets
// can open: read and write for its owner, and for the folder's group, or
// every user, where the folder shares new files with them (see
// newFilePermissions). One made by a member of the folder's group goes to
// that group (by root, to the folder's owner), so that it never shuts out
// the folder's other writers. Opened by name, so a folder that may be
// entered but not listed (2730, 0311) is locked all the same. Within a
// process the lock is one per lock file (its device and inode), whatever
// path leads to its folder. Held exclusive by a writer
// from before its first staged file until its journal is gone and by the
// recovery of a cut-off commit, shared by a reader while it reads the files
// of the set. flock locks: where several machines use one shared folder its
// file system must pass them on.
#include <QString>
#include <functional>
#include <utility>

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
    // shared one let go meanwhile) and given back when it ends. Where no
    // lock can be had (the lock file can be neither made nor opened, or
    // accounts that may not write the folder could open it and so hold off
    // every save) nothing is held, and refusal() says why.
    SetLock(const QString &folder, Mode mode, int timeoutMs,
            const std::function<void()> &waiting = {});
    SetLock(SetLock &&other) noexcept;
    SetLock &operator=(SetLock &&other) noexcept;
    SetLock(const SetLock &) = delete;
    SetLock &operator=(const SetLock &) = delete;
    ~SetLock();

    bool held() const { return held_; }
    // Not held because another process held it when the time ran out.
    bool busy() const { return !held_ && refusal_.isEmpty(); }
    // Why no lock can be had in the folder; empty when held or busy.
    const QString &refusal() const { return refusal_; }
    // Refused because this account may not open or make the lock file (its
    // rights, or a read-only file system): no wait mends that.
    bool denied() const { return !held_ && denied_; }
    // When busy: what the holder said it writes (see note()), empty when
    // it said nothing.
    const QString &busyWith() const { return busyWith_; }
    // Names what this exclusive holder writes (a set's name) in the lock
    // file, for those who find it busy meanwhile; gone when it ends (and
    // when the next reader finds it left by a writer that was killed).
    void note(const QString &what);
    void release();

    // The lock file of the sets whose journals lie in `folder`.
    static QString lockFile(const QString &folder);

private:
    QString folder_;
    std::pair<unsigned long long, unsigned long long> key_{}; // the lock file's device and inode
    QString refusal_;
    bool denied_ = false;
    QString busyWith_;
    Mode mode_ = Shared;
    bool held_ = false;
};

} // namespace platform
