#pragma once
// Writes a group of files so that either all of them reach the disk or none
// does (see platform::StagedFileSet): each file is staged in a private folder
// beside its target, and only when every one of them is written whole are
// they renamed into place. Until commit() the old files stay untouched; a
// writer destroyed without commit removes what it staged. A link standing
// where a file goes is replaced by the file, its target never written: in a
// folder others may write to, a planted link must not direct the user's
// writes elsewhere.
//
// The renames themselves take a moment (a network round trip each on a
// share). A set given a journal names its staged files, their targets and
// what each replaces in it before the first rename, and removes it after
// the last and after the folders are synced, so a commit cut off in between
// (the program killed, the machine down) is finished or taken back by
// finishInterrupted() before the set is read or written again: the set is
// then one save whole, never a mix of two, and never an older save over a
// newer one. The writer of a set with a journal holds the set's lock from
// before its first staged file until the journal is gone, and is refused
// where none can be had; a reader holds it shared (FileSetReadLock): one
// save at a time, and nothing reads a save at work.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/fqexception.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "storage/filestamp.h"

class GridModel;
class QFile;

// Where no lock of a set can be had at all (its lock file cannot be opened
// or made, or accounts that may not write the folder could open it):
// "<name> cannot be locked: ...", shown as any input/output error, but no
// wait or retry mends it.
class ESetLockDenied : public FqException {
public:
    explicit ESetLockDenied(const QString &message)
        : FqException(message, QStringLiteral("EInOutError")) {}
};

class FileSetWriter {
public:
    FileSetWriter() = default;
    FileSetWriter(const FileSetWriter &) = delete;
    FileSetWriter &operator=(const FileSetWriter &) = delete;
    ~FileSetWriter() = default;

    // Stage the grid as a grid text file for `target`, its bytes passed
    // through `transform` when one is given. Throws FqException.
    using Transform = std::function<QByteArray(const QByteArray &)>;
    void addGrid(const GridModel &grid, const QString &target, const Transform &transform = {},
                 QChar sep = u';');
    // Stage raw bytes for `target`. Throws FqException.
    void addBytes(const QByteArray &bytes, const QString &target);
    // Rename every staged file into place, in the order staged. Throws
    // FqException when a rename fails (every file is put back as it was),
    // when the files are in place but may not be on the disk yet (see placed()),
    // when an old file can get no second name (nothing is renamed), when
    // another program's save holds the set past the wait, or when the set's
    // lock cannot be had (see throwUnlockable; adding a file throws so too).
    void commit();

    int staged() const { return int(set_.files().size()); }
    // Every file renamed into place: true also after a commit that threw
    // because the renames may not be on the disk yet.
    bool placed() const { return set_.committed(); }

    // The journal of a set of more than one file (see above). A commit
    // first finishes a journal left there, then removes what writers of the
    // set's files (`targets`, all of them, not only those staged now) left
    // behind when they were killed.
    void setJournal(const QString &path, const QStringList &targets) {
        journal_ = path;
        journalTargets_ = targets;
    }

    // Finishes the commit that `journal` records, under the set's lock: a
    // live writer (another process saving the set) is waited for, up to a
    // few seconds; on a timeout nothing is touched and FqException says
    // "<name> is being saved by another program; try again". The journal is
    // followed only as platform::StagedFileSet::finishInterrupted says: all
    // entries or none, and only while every target is what it replaces or
    // the staged file. One of the user's that fails is set aside (never
    // replayed), another user's stays; either is named once in the
    // application log. The user whose save was so dropped is told once,
    // through the prompter (after the set's lock is let go, where a commit
    // holds it), with the staging folders kept because they hold a file
    // found nowhere else. Returns the targets renamed now. Throws
    // FqException when a rename fails (every file is put back).
    static QStringList finishInterrupted(const QString &journal, const QStringList &targets);
    using TargetFilter = std::function<bool(const QString &absolutePath)>;
    static QStringList finishInterrupted(const QString &journal, const TargetFilter &allowed);
    // Holds the lock of the set whose journal is `journal` as a save does,
    // for a write of one of its files alone (a vehicle's settings file), or
    // for the check that comes before a save's write: no save of the set is
    // at work meanwhile. What the user is to be told of cut-off saves
    // meanwhile waits until it is let go. Throws FqException when another
    // program's save holds it past the wait, or when it cannot be had.
    static std::shared_ptr<void> holdSet(const QString &journal);
    // The filter accepting the files of `targets`.
    static TargetFilter oneOf(const QStringList &targets);

    // Removes what writers of `targets` left when they were killed before
    // their commit (see platform::removeLeftovers): nothing but the program's
    // own staging folders. Every commit does so for the files it writes.
    static void removeLeftovers(const QStringList &targets);

    // A file the writer creates gets only what the umask allows, unless it
    // is one of a vehicle's own set: with a model, every file staged is one
    // and gets the rights of `model` when that exists (the vehicle's fuel
    // file), else the vehicle folder's (see platform::newFilePermissions);
    // markVehicleFile names one such file alone. A file replaced keeps its
    // own rights.
    void setPermissionModel(const QString &model) {
        model_ = model;
        allVehicleFiles_ = true;
    }
    void markVehicleFile(const QString &target) { vehicleFiles_ << target; }

    // The stamp `target` has on disk after commit() (taken from the staged
    // file itself, so a write by someone else after the rename still shows).
    FileStamp stampOf(const QString &target) const;

    // Tests simulate a full disk or a failing device: the hook runs before a
    // file is staged and may throw.
    using FailureHook = std::function<void(const QString &target)>;
    static void setFailureHookForTest(FailureHook hook);
    // A device that fails to sync: the hook runs before each staged file is
    // synced and may throw.
    static void setSyncHookForTest(FailureHook hook);
    // Tests cut a commit off: the hook runs before the journal is put in
    // place (-1), before each rename with the number done (0 .. n - 1) and
    // after the last one, before the journal is removed (n).
    using CommitHook = std::function<void(int renamed)>;
    static void setCommitHookForTest(CommitHook hook);
    // Tests race a writer: the hook runs when a writer, a reader or
    // finishInterrupted finds the set's lock held and starts to wait for it.
    static void setWaitHookForTest(std::function<void()> hook);
    // How long a wait for the set's lock lasts (tests shorten it).
    static void setLockWaitForTest(int ms);
    // Puts back every test hook of the file sets (the tests' guard does).
    static void resetHooksForTest();
    // The error a wait for `journal`'s set that ran out throws; `holder` is
    // the set the holder of the lock said it saves, where known (another
    // set in the same folder is named as such).
    [[noreturn]] static void throwBusy(const QString &journal, const QString &holder = {});
    // The error where no lock of `journal`'s set can be had (see
    // platform::SetLock): ESetLockDenied, "<name> cannot be locked: <reason>".
    [[noreturn]] static void throwUnlockable(const QString &journal, const QString &reason);

private:
    // The set's lock as a save holds it; throws as throwBusy or
    // throwUnlockable where it cannot be had.
    static platform::SetLock lockForWriting(const QString &journal);
    int stage(const QString &target, QFile &file);
    void finish(QFile &file, int index);

    platform::SetLock lock_; // outlives set_, whose staging goes under it
    platform::StagedFileSet set_;
    std::vector<FileStamp> stamps_;
    QString model_;
    bool allVehicleFiles_ = false;
    QStringList vehicleFiles_;
    QString journal_;
    QStringList journalTargets_;
};

// Holds the lock of the set whose journal is `journal` shared while the set
// is read, so no save is at work meanwhile; a save of it cut off is first
// finished by `recover` (under the writer's lock). Throws FqException when
// another program's save holds it past the wait. Where no lock can be had
// (an account that may read the folder but not write the set) the set is
// read without it.
class FileSetReadLock {
public:
    FileSetReadLock(const QString &journal, const std::function<void()> &recover);
    // Holds nothing: for a set with nothing to read.
    FileSetReadLock() = default;

private:
    platform::SetLock lock_;
};

// Finishes the commit `journal` records (see FileSetWriter::finishInterrupted)
// and notes in the application log what was renamed, as "<what> cut off
// before its end was finished now: <names>".
void finishInterruptedWrite(const QString &journal, const FileSetWriter::TargetFilter &allowed,
                            const QString &what);

// The whole content of the regular file at `path`, at most `maxBytes` long.
// Throws FqException naming the file when it is missing, no regular file
// (a pipe, a device), larger than that, or cannot be read.
QByteArray readWholeFile(const QString &path, qint64 maxBytes);

// The same, but nullopt when there is no file.
std::optional<QByteArray> readFileIfPresent(const QString &path, qint64 maxBytes);

// Throws the FqException naming `path` for a read that did not succeed.
[[noreturn]] void throwUnread(const platform::FileRead &read, const QString &path);

// The whole content of a small regular file; nullopt when there is no file.
// A file larger than `maxBytes` is not read: `tooLarge(size)` is called and
// must throw. Throws FqException when the file cannot be read or is no
// regular file.
template <class TooLarge>
std::optional<QByteArray> readSmallFile(const QString &path, qint64 maxBytes, TooLarge tooLarge) {
    platform::FileRead read = platform::readRegularFile(path, maxBytes);
    if (read.status == platform::FileRead::Missing)
        return std::nullopt;
    if (read.status == platform::FileRead::TooLarge)
        tooLarge(read.size);
    if (!read.ok())
        throwUnread(read, path);
    return std::move(read.bytes);
}
