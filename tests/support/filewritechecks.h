#pragma once
// What every writer of a user-visible file must do where the folder is not
// the user's alone, as checks run on one writer: the writer of a file named
// `name`, given the path it writes. The tables of writers run them, the
// core's headless and those that need the widgets' libraries alike.
#include <QString>
#include <QStringList>
#include <functional>

class TempProgramFolder;

using FileWrite = std::function<void(const QString &path)>;

// Leaves `bytes` as `staged` in the staging folder `staging` of `folder`, as
// a write killed before its commit leaves them: the folder made private
// before the file came into it.
void plantLeftover(const TempProgramFolder &folder, const QString &staging, const QString &staged,
                   const QByteArray &bytes);

// The file's access rights (lstat).
unsigned fileModeOf(const QString &path);

// What is hidden in the folder: staged files and their private folders
// (not the lock file of its sets, which stays).
QStringList hiddenFiles(const QString &folder);
// Whether `name` is the lock file of a folder's sets, which stays for good.
bool isLockFile(const QString &name);

// The write removes nothing but what a killed write of the same file left:
// its staging folder, the user's own, private and unlocked. Every file a
// user keeps beside it stays: visible, hidden, another user's, one held
// locked, and anything named like a staging folder that is not one, a
// folder of the user's renamed to such a name among them.
void expectWriteKeepsEveryFileItDidNotMake(const QString &name, const FileWrite &write);

// A link swapped in at the name of a staged file between its creation and
// its first byte (what a member of a shared folder's group could do where
// a write staged in the folder itself) directs nothing elsewhere: the file
// it points to keeps its bytes and its rights, and no link takes the
// written file's place.
void expectLinkSwappedInForAStagedFileDirectsNothingElsewhere(const QString &name,
                                                              const FileWrite &write);

// Another user who may rename what stands in the target's folder and in the
// user's temporary folder (a public folder of theirs, 1777, and a group's
// folder, 2770) swaps, at the moment a library is handed the file it writes
// by name, every folder there the write stages in for a link to a folder of
// theirs where that file's name leads to a file of the user's elsewhere
// (0600): that file keeps its bytes and rights, and the write puts a file
// `whole` accepts at the target or fails naming it.
void expectASwapAtTheLibrarysWriteDirectsNothingElsewhere(
    const QString &name, const FileWrite &write,
    const std::function<bool(const QString &path)> &whole);

// A public folder (1777) under umask 077: the new file is the user's alone.
// A group's vehicle folder (2770): a file of a vehicle's own set
// (`vehicleFile`) stays writable by the group, any other is the user's
// alone. A folder writable by a group but without set-group-id (0770, only
// where the process may give it another group): the new file would have
// the user's own group, not the folder's, and gets nothing for it.
void expectNewFileTakesTheUmaskUnlessAVehiclesInAGroupFolder(const QString &name,
                                                             const FileWrite &write,
                                                             bool vehicleFile);

// A save (`save`, commits of sets under their journals) in another
// process, stalled at its `step`th commit step (counted over all its
// commits from 0; the default, before the second rename of the first)
// until goOn().
class StalledSaver {
public:
    explicit StalledSaver(const std::function<void()> &save, int step = 2);
    ~StalledSaver();
    StalledSaver(const StalledSaver &) = delete;
    StalledSaver &operator=(const StalledSaver &) = delete;
    void goOn();
    // Waits for its end: whether it saved.
    bool ended();

private:
    int atRename_[2] = {-1, -1}, goOn_[2] = {-1, -1};
    int pid_ = -1;
    bool ended_ = false;
};
