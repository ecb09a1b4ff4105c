#pragma once
// Reading files that other users and programs may have put in place. Only a
// regular file is opened: a named pipe would block the program in open(),
// and a device such as /dev/zero never ends. A link is followed only to a
// regular file. No more is read than the reader's cap and one byte, so a
// file growing while it is read cannot take the memory either.
#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// What stands at `path` when it is no regular file, as messages name it:
// "a folder", "a named pipe", "a device", "a socket"; empty for a regular
// file, for nothing at all, and for a link leading nowhere.
QString specialFileKind(const QString &path);

// Opens the regular file at `path` for reading without ever waiting on a
// pipe. Returns an empty text when `file` is open, else why not: the
// system's reason ("No such file or directory") or "It is no regular file
// (a named pipe)".
// `unbuffered` opens it so (a reader that reads large blocks itself).
QString openRegularFile(QFile &file, const QString &path, bool unbuffered = false);

struct FileRead {
    enum Status { Read, Missing, NotRegular, TooLarge, OpenFailed, ReadFailed, Link };
    Status status = Read;
    QByteArray bytes; // the whole file when Read
    qint64 size = 0;  // TooLarge: the bytes the file holds, as far as known
    QString reason;   // why it was not read, as a sentence of its own

    bool ok() const { return status == Read; }
    // The refusal naming the file: "\"<path>\" is no regular file (a named
    // pipe)", "\"<path>\" is larger than 1048576 bytes", "Cannot open file
    // \"<path>\". <reason>", "Cannot read file \"<path>\". <reason>".
    QString message(const QString &path) const;
    // The class name an exception for it carries: EFOpenError, EReadError
    // or EInOutError.
    QString className() const;
};

// The whole regular file at `path` when it holds at most `maxBytes`. With
// `followLink` false a link at `path` is not read through: status Link.
FileRead readRegularFile(const QString &path, qint64 maxBytes, bool followLink = true);

} // namespace platform
