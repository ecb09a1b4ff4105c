#pragma once
// A group of files written so that either all of them replace their targets
// or none does.
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/staging.h"

namespace platform {

// Where a replacement failed: creating the staged file (or giving an old
// file its second name), writing it or getting it on the disk before the
// renames, renaming it into place (every file put back), or, with every
// file in place, getting the renames on the disk: the save may not be on
// the disk yet.
struct Replacement {
    enum Step { Done, Create, Write, Rename, Unsynced } step = Done;
    QString reason;
};

// Each file is created (O_EXCL, O_NOFOLLOW) in a private folder of its own
// (mode 0700, marked as made here) beside its target, written through the
// descriptor that created it and renamed into place: no other user can put
// anything in its way. Before the first rename every old file gets a second
// name in that folder (a hard link, or where the file system refuses links,
// a rename recorded in the journal first), so a rename refused half-way puts
// every file back. A set of more than one file commits under a journal (see
// filesetjournal.h), which the caller holds the set's lock for (see
// setlock.h); finishInterrupted() finishes or takes back a commit cut off.
// A set destroyed without commit removes what it staged.
class StagedFileSet {
public:
    struct Staged {
        QString target;
        QString folder; // the private folder
        QString path;   // the staged file in it
        int folderFd = -1;
        int fd = -1; // the creating descriptor, open until its bytes are on the disk
        FileIdentity identity;
        FileIdentity folderIdentity;
        bool existed = false; // a target stood there at commit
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
    // `journal` when one is given and more than one file is staged (at its
    // name, or where that is taken by what may be neither followed nor
    // moved, at the user's own beside it). A rename refused puts back every
    // file. `point` runs before the journal is put in place (-1), before
    // each rename with the number done and after the last (tests cut the
    // commit off there). When an old file can get no second name, nothing
    // is renamed. Every sync is checked: one that fails before the renames
    // refuses the commit; after them it is Replacement::Unsynced, and the
    // journal, where there is one and the renames' folder was not synced,
    // stays for the next open to finish.
    Failure commit(const QString &journal = {}, const std::function<void(int)> &point = {});

    const std::vector<Staged> &files() const { return files_; }
    bool committed() const { return committed_; } // every file in place

    // What finishing the commit `journal` records did.
    struct Finished {
        QStringList renamed;   // the targets renamed now
        QString refused;       // why a journal there is not followed (it stays)
        QString setAside;      // where one not to be followed was moved (gone when `kept` is empty)
        QString setAsideWhy;
        QStringList kept;      // the staging folders it names that hold a file found nowhere else
        bool busy = false;     // another process held the set's lock when the time ran out
        QString busyWith;      // what it said it writes (see SetLock::busyWith)
        QString lockRefusal;   // why no lock of the set can be had (see SetLock)
        bool rolledBack = false; // a rename refused: every file put back
        Failure failure;       // a rename that failed, or a sync after the renames (Unsynced)
        QString failedTarget;
        FileIdentity journalIdentity;
    };
    // Finishes the commit `journal` records (at either of its names), under
    // the set's lock (waiting up to `timeoutMs` for another process that
    // holds it). Followed only when the journal is this program's (see
    // openJournal), every entry names a target `allowed` accepts, staged in
    // that target's private folder (the very folder recorded), and every
    // target is still what it replaces or already the staged file: all
    // entries or none. A journal of the user's that fails is set aside, never
    // to be replayed, and goes with every staging folder it names that holds
    // nothing found nowhere else (the staged file as written, the second
    // name of an old file still at its target); another user's stays.
    static Finished finishInterrupted(const QString &journal,
                                      const std::function<bool(const QString &)> &allowed,
                                      int timeoutMs, const std::function<void()> &waiting = {});

    // Tests swap something in at the staged name: the hook runs between the
    // creation of a staged file and its first byte.
    static void setStagedHookForTest(std::function<void(const QString &staged)> hook);
    // Tests refuse a system call: the hook runs before each link of an old
    // file ("link"), each move of one aside ("move aside"), each rename into
    // place ("rename"), given its target, and each sync of a file or folder
    // ("fsync", given its path), and returns the errno to fail it with, or 0.
    using FaultHook = std::function<int(const char *call, const QString &target)>;
    static void setFaultHookForTest(FaultHook hook);

private:
    void removeStaged();
    std::vector<Staged> files_;
    std::vector<int> replaced_; // descriptors of the old files replaced (see ~StagedFileSet)
    bool committed_ = false;
    bool keep_ = false; // a commit that could not be taken back: its journal needs the files
};

// The fault the test hook sets for `call` on `target`, 0 for none.
int testFault(const char *call, const QString &target);

} // namespace platform
