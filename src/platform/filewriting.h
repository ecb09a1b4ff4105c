#pragma once
// Writing files that other users of a shared folder read and write as well:
// the access rights a new file gets, and writes that report the system's
// own reason when they fail.
#include <QFileDevice>
#include <QString>

class QIODevice;

namespace platform {

// The access rights for `path`, a file about to be created. With a `model`
// that exists (the vehicle's fuel file for the other files of its set) its
// rights are copied. Otherwise the process's umask decides, except that
// group and other users keep read and write access where the folder grants
// them write access: a folder shared with a group (2775) or with everyone
// (0777) stays usable by the users it is shared with.
QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model = {});

// The same for a folder about to be created: each class that may read it may
// also enter it.
QFileDevice::Permissions newFolderPermissions(const QString &path);

// Writes all of `data`, going on after a short write; false on failure, with
// the device's errorString() then giving the system's reason (a short write
// alone, as a full disk gives it, carries none).
bool writeAll(QIODevice &device, const char *data, qint64 size);

// Replaces the whole file at `path` by `bytes` through a temporary file
// renamed into place, so a failure leaves the old file whole. A file it
// creates gets newFilePermissions(path, model) when `shared`, else only what
// the process's umask allows (a file of the user's own that the folder's
// rights must not open to others). Returns the system's reason when it
// fails, an empty text when the bytes are in place.
QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model = {},
                    bool shared = true);

// The system's text for an errno value: "No space left on device".
QString systemReason(int error);

} // namespace platform
