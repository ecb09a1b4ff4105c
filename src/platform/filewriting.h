#pragma once
// Writing files that other users of a shared folder read and write as well:
// the access rights a new file gets, and writes that report the system's
// own reason when they fail.
#include <QFileDevice>
#include <QString>
#include <functional>

class QFile;
class QIODevice;

namespace platform {

// The access rights for `path`, a new file of a vehicle's own set. With a
// `model` that exists (the vehicle's fuel file for the other files of its
// set) its rights are copied. Otherwise the process's umask decides, except
// that group and other users keep read and write access where the folder
// grants them write access: a vehicle folder shared with a group (2775)
// stays usable by the users it is shared with. A folder with its sticky bit
// set (a public one, 1777) gives nothing beyond the umask: there the others
// may create files but not replace the user's.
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

// Replaces the whole file at `path` by `bytes` through a temporary file
// (see stagingTemplate) renamed into place, so a failure leaves the old file
// whole; a file the account may not write is refused (see
// replacementRefusal). A link at `path` is replaced like a file, its target never written:
// in a folder others may write to, a link planted there must not direct the
// write elsewhere. A file it creates gets
// replacementPermissions(path, model, shared). What earlier writes of `path`
// left when killed goes first (see removeLeftovers). Returns the system's
// reason when it fails, an empty text when the bytes are in place.
QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model = {},
                    bool shared = false);

// Why the file at `path` is not to be replaced: a regular file there that
// this account may not write (a rename would replace it all the same), as
// the system says it. Empty when it may be replaced.
QString replacementRefusal(const QString &path);

// The same with the content written by `write` into the staged file (it
// returns the reason of a failure, empty on success, or throws; the staged
// file then goes). Tells at which step a failure came: creating the staged
// file, or writing it and renaming it into place.
struct Replacement {
    enum Step { Done, Create, Write } step = Done;
    QString reason;
};
Replacement replaceFileWith(const QString &path, const std::function<QString(QFile &)> &write,
                            const QString &model = {}, bool shared = false);

// The folder's entry of a file renamed into it reaches the disk.
void syncFolder(const QString &folder);

// The template of the temporary file a write of `target` stages its bytes
// in: ".<name>.XXXXXX" beside it.
QString stagingTemplate(const QString &target);

// Whether the folder entry `entry` is a leftover of a killed write of the
// file named `targetName` in the same folder: a staged file
// ".<name>.XXXXXX", its second name for the file it replaced
// ".<name>.XXXXXX.old", or the "<name>.XXXXXX" of earlier versions (unless
// the six characters read as a word: "Golf.fqf.backup" is the user's).
bool isLeftoverName(const QString &entry, const QString &targetName);

// Removes the leftovers of killed writes of `targets`: regular files of
// the user's own, of the names above, that no live writer holds (a writer
// keeps its staged files locked while it lives). Nothing else is touched.
// With `exports`, also the ".export-XXXXXX.tmp" that workbook exports of
// earlier versions staged in the targets' folders.
void removeLeftovers(const QStringList &targets, bool exports = false);

// A lock on the regular file at `path` taken without waiting; -1 when a live
// writer holds it or it cannot be opened.
int tryLockFile(const QByteArray &path);

// The system's text for an errno value: "No space left on device".
QString systemReason(int error);

} // namespace platform
