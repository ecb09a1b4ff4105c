#pragma once
// Writing files that other users of a shared folder read and write as well:
// the access rights a new file gets, and writes that report the system's
// own reason when they fail.
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFile;
class QIODevice;

namespace platform {

// The access rights for `path`, a new file of a vehicle's own set. With a
// `model` that exists (the vehicle's fuel file for the other files of its
// set) its rights are copied. Otherwise the process's umask decides, except
// that the group keeps read and write access where the folder grants its
// group write access and the new file takes the folder's group (the folder
// has set-group-id, or its group is the user's own): a vehicle folder shared
// with a group (2775) stays usable by the users it is shared with, and a
// group-writable folder of another group lends nothing to the user's own,
// perhaps wider, group. Everyone keeps read and write access where the
// folder grants every user write access, unless its sticky bit is set (a
// public folder, 1777): there the others may create files but not replace
// the user's.
QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model = {});

// The access rights of any other new file (an export, a print to a file,
// report settings, the program folder's files): what the umask allows.
QFileDevice::Permissions ownFilePermissions();

// The rights to give the file replacing `path`: those of the regular file
// there (a link there is no file of ours and lends nothing), else
// newFilePermissions(path, model) when `shared`, else ownFilePermissions().
QFileDevice::Permissions replacementPermissions(const QString &path, const QString &model,
                                                bool shared);

// The same for a folder about to be created: each class that may read it may
// also enter it.
QFileDevice::Permissions newFolderPermissions(const QString &path);

// Writes all of `data`, going on after a short write; false on failure, with
// the device's errorString() then giving the system's reason (a short write
// alone, as a full disk gives it, carries none).
bool writeAll(QIODevice &device, const char *data, qint64 size);

// Replaces the whole file at `path` by `bytes` through a one-file
// StagedFileSet (see below), so a failure leaves the old file whole; a file
// the account may not write is refused (see replacementRefusal). A link at
// `path` is replaced like a file, its target never written. A file it
// creates gets replacementPermissions(path, model, shared). Returns the
// system's reason when it fails, an empty text when the bytes are in place.
QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model = {},
                    bool shared = false);

// Why the file at `path` is not to be replaced: a regular file there that
// this account may not write (a rename would replace it all the same), as
// the system says it. Empty when it may be replaced.
QString replacementRefusal(const QString &path);

// The same with the content written by `write` into the staged file, given
// as a file open on the descriptor that created it and by its path (for a
// library that writes by name; the path lies in a folder no other user may
// enter). `write` returns the reason of a failure, empty on success, or
// throws; the staged file then goes. Tells at which step a failure came:
// creating the staged file, or writing it and renaming it into place.
struct Replacement {
    enum Step { Done, Create, Write } step = Done;
    QString reason;
};
Replacement replaceFileWith(const QString &path,
                            const std::function<QString(QFile &file, const QString &staged)> &write,
                            const QString &model = {}, bool shared = false);

// The folder's entry of a file renamed into it reaches the disk.
void syncFolder(const QString &folder);

// Whether the folder entry `entry` is the private folder a write of the
// file named `targetName` beside it stages in: ".<name>.fendelquist-save-XXXXXX".
// No user gives such a name; together with its owner and rights it is what
// proves a leftover the program's own.
bool isStagingFolderName(const QString &entry, const QString &targetName);

// Removes what writes of `targets` left when they were killed: the staging
// folders beside them (see isStagingFolderName) that are the user's own,
// that no one else may change (made 0700) and, where others may rename
// what is in the folder, that nothing changed since its last entry came or
// went (a renamed folder of the user's), that no live writer holds and
// that no journal of the user's in the same folder names (a commit cut off
// between its renames still needs them), with the regular files in them.
// Nothing else is touched: no visible file, no file of another user,
// nothing of a name the program does not give.
void removeLeftovers(const QStringList &targets);

// Waits up to `timeoutMs` for an exclusive lock on the open file `fd`,
// blocked on the lock itself. False when the time ran out (or the lock
// cannot be taken at all); no lock is then held. Got after a wait, the lock
// is held on a new descriptor of the same file, which replaces `fd` (the old
// one is closed). `waiting`, when given, runs once if the lock is not free
// at once.
bool lockWaiting(int &fd, int timeoutMs, const std::function<void()> &waiting = {});

// What identifies the state of a file: a rename keeps all of it, a write
// changes size or time, a new file has a new inode.
struct FileIdentity {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    static FileIdentity of(const QString &path); // size -1 when there is nothing
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// A group of files written so that either all of them replace their targets
// or none does. Each file is created (O_EXCL, O_NOFOLLOW) in a private folder
// of its own (mode 0700) beside its target, written through the descriptor
// that created it and renamed into place by the folder's descriptor: no
// other user can put anything in its way. A set given a journal records its
// staged files, and what identifies each, in the journal before the first
// rename and removes it after the last and after syncing every folder
// renamed into, holding a lock on the journal meanwhile. finishInterrupted()
// finishes a commit cut off in between. A set destroyed without commit
// removes what it staged.
class StagedFileSet {
public:
    struct Staged {
        QString target;
        QString folder; // the private folder
        QString path;   // the staged file in it
        int folderFd = -1;
        int fd = -1; // the creating descriptor, open until its bytes are on the disk
        FileIdentity identity;
        bool existed = false; // a target stood there at commit
        bool hasOld = false;  // the old target has a second name in the private folder
    };
    // The outcome of a step: which file failed and why.
    struct Failure {
        Replacement::Step step = Replacement::Done;
        QString reason;
        int index = -1;
        explicit operator bool() const { return step != Replacement::Done; }
    };

    StagedFileSet() = default;
    StagedFileSet(const StagedFileSet &) = delete;
    StagedFileSet &operator=(const StagedFileSet &) = delete;
    ~StagedFileSet();

    // Creates the staged file for `target`; on success it is files().back().
    Failure stage(const QString &target);
    // After its bytes are written: gives the staged file `permissions` (on
    // its descriptor) and starts its bytes on their way to the disk.
    Failure seal(int index, QFileDevice::Permissions permissions);
    // Every staged file on the disk; `beforeSync` runs before each (tests).
    Failure sync(const std::function<void(const QString &target)> &beforeSync = {});
    // Renames every staged file into place, in the order staged, under
    // `journal` when one is given and more than one file is staged. A rename
    // refused puts back the files renamed before it. `point` runs before
    // the journal is put in place (-1), before each rename with the number
    // done and after the last (tests cut the commit off there).
    // `journalSkipped` tells why the commit went without its journal (a
    // journal stands in its place that is not to be touched).
    Failure commit(const QString &journal = {}, const std::function<void(int)> &point = {},
                   QString *journalSkipped = nullptr);

    const std::vector<Staged> &files() const { return files_; }

    // What finishing the commit `journal` records did.
    struct Finished {
        QStringList renamed; // the targets renamed now
        QString refused;     // why the journal is not followed (it stays)
        bool busy = false;   // its writer still held it when the time ran out
        Failure failure;     // a rename that failed (the journal stays)
        QString failedTarget;
        FileIdentity journalIdentity;
    };
    // Finishes the commit `journal` records once its writer is no longer at
    // it (waiting up to `timeoutMs` for a live one). Followed only when the
    // journal and its staged files are regular files of the user, every
    // entry reads and names a target `allowed` accepts, staged in that
    // target's private folder, and every staged file is the one recorded (or,
    // missing, stands at its target already): all entries or none.
    static Finished finishInterrupted(const QString &journal,
                                      const std::function<bool(const QString &)> &allowed,
                                      int timeoutMs, const std::function<void()> &waiting = {});

    // Tests swap something in at the staged name: the hook runs between the
    // creation of a staged file and its first byte.
    static void setStagedHookForTest(std::function<void(const QString &staged)> hook);

private:
    void removeStaged();
    std::vector<Staged> files_;
    std::vector<int> replaced_; // descriptors of the old files replaced (see ~StagedFileSet)
    bool committed_ = false;
};

// The system's text for an errno value: "No space left on device".
QString systemReason(int error);

} // namespace platform
