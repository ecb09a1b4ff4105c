#pragma once
// Writing files that other users of a shared folder read and write as well:
// the access rights a new file gets, and writes that report the system's
// own reason when they fail.
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/setlock.h"
#include "platform/stagedfileset.h"
#include "platform/staging.h"

class QFile;
class QIODevice;
struct stat;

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

// Whether newFilePermissions shares a new file in `folder` with the
// folder's group (read and write), and with every user.
bool newFilesSharedWithGroup(const struct stat &folder);
bool newFilesSharedWithEveryone(const struct stat &folder);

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
// StagedFileSet (see stagedfileset.h), so a failure leaves the old file whole; a file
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

// This account may write `path` (a file, or a folder taking new files).
bool mayWrite(const QString &path);

// This account may put a file at `path` by a rename: its folder takes new
// files and a file there, when present, may be written.
bool mayReplace(const QString &path);

// The same with the content written by `write` into the staged file, given
// as a file open on the descriptor that created it (a library that writes
// by name writes through platform::writeThroughPrivateFile). `write` returns the reason of a failure, empty on success, or
// throws; the staged file then goes. Tells at which step a failure came
// (see Replacement in stagedfileset.h): Create, Write (a rename refused
// among them), or Unsynced, the file in place but perhaps not on the disk,
// which its reason says (see notOnDisk); replaceFile returns that reason.
Replacement replaceFileWith(const QString &path,
                            const std::function<QString(QFile &file)> &write,
                            const QString &model = {}, bool shared = false);

// The folder's entries (a file renamed into it or out of it) reach the
// disk. Where the folder may be entered but not read (2730, 0311) it cannot
// be opened to sync it: the file system it is on is synced through `entry`,
// a file in it. Returns 0, or the errno of the failure.
int syncFolder(const QString &folder, const QString &entry = {});

// Each folder of `files` synced once (see syncFolder); the errno of the
// first failure, or 0.
int syncFoldersOf(const QStringList &files);

// fsync of `fd` (a file or folder at `path`), or the fault a test sets for
// it (see testFault): 0, or the errno of the failure.
int syncChecked(int fd, const QString &path);

// The reason given for a file in place that may not be on the disk yet.
QString notOnDisk(const QString &reason);

// The system's text for an errno value: "No space left on device".
QString systemReason(int error);

} // namespace platform
