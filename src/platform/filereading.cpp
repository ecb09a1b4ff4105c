/*
 * Opens and reads a file only when it is a regular file, and turns each failure into a sentence
 * that messages can reword. Both public readers go through openRegular. It checks the path with
 * stat or lstat, opens with O_NONBLOCK, checks the descriptor again with fstat, then clears
 * O_NONBLOCK so later reads block normally. readRegularFile then reads into a buffer that never
 * grows past one byte over maxBytes. FileRead::message and className turn the status and reason
 * into text. Reasons built with sentence begin with "It ", and message relies on that when it puts
 * the quoted path in place of that word.
 */
#include "platform/filereading.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewriting.h"

namespace platform {
namespace {

// The four tests run in order; any other type falls through to "a special file".
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

QString noRegularFile(mode_t mode) {
    return QStringLiteral("is no regular file (%1)").arg(kindOf(mode));
}

// The reasons for NotRegular, TooLarge and Link are all built here, so message can drop the
// leading "It" with mid(2) and keep the space before the predicate: "It is a link" becomes " is a
// link".
QString sentence(const QString &predicate) {
    return QStringLiteral("It ") + predicate;
}

// An open descriptor of the regular file at `name`, or -1 with `r` telling
// why. A look at the path comes first, so a device is never opened at all;
// the descriptor is checked again, as the path may change in between.
// O_NONBLOCK keeps open() from waiting for a pipe's writer should one be put
// in place meanwhile.
int openRegular(const QByteArray &name, FileRead &r, bool followLink = true) {
    struct stat st {};
    // Records status and reason in the caller's FileRead and returns -1, so each refusal is a
    // single return statement.
    const auto refuse = [&](FileRead::Status status, const QString &reason) {
        r.status = status;
        r.reason = reason;
        return -1;
    };
    const QString isLink = sentence(QStringLiteral("is a link"));
    // stat follows a link, so with followLink true the S_ISLNK test below cannot match; lstat
    // reports the link itself, which is then refused as Link.
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return refuse(errno == ENOENT ? FileRead::Missing : FileRead::OpenFailed,
                      systemReason(errno));
    if (S_ISLNK(st.st_mode))
        return refuse(FileRead::Link, isLink);
    if (!S_ISREG(st.st_mode))
        return refuse(FileRead::NotRegular, sentence(noRegularFile(st.st_mode)));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (followLink ? 0 : O_NOFOLLOW));
    // With O_NOFOLLOW the open fails with ELOOP when the last component is a link; this maps that
    // errno back to the Link status.
    if (fd < 0 && errno == ELOOP && !followLink)
        return refuse(FileRead::Link, isLink); // put in place since the look
    if (fd < 0)
        return refuse(errno == ENOENT ? FileRead::Missing : FileRead::OpenFailed,
                      systemReason(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // errno is saved before close can change it; regular separates an fstat that failed from
        // one that found something other than a regular file.
        const int error = errno;
        const bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        return regular ? refuse(FileRead::OpenFailed, systemReason(error))
                       : refuse(FileRead::NotRegular, sentence(noRegularFile(st.st_mode)));
    }
    // Clearing O_NONBLOCK after the checks makes later reads block as usual; if F_GETFL fails, the
    // flag is left as it was.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

QString specialFileKind(const QString &path) {
    struct stat st {};
    // stat follows links, so a link is reported by the kind of its target; a failed stat gives the
    // same empty answer as a regular file.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return kindOf(st.st_mode);
}

QString openRegularFile(QFile &file, const QString &path, bool unbuffered) {
    FileRead r;
    const int fd = openRegular(QFile::encodeName(path), r);
    if (fd < 0)
        return r.reason;
    const QIODevice::OpenMode mode =
        unbuffered ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly;
    // Once open succeeds, QFile owns the descriptor (AutoCloseHandle); on failure nothing owns it,
    // so it is closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

FileRead readRegularFile(const QString &path, qint64 maxBytes, bool followLink) {
    FileRead r;
    const int fd = openRegular(QFile::encodeName(path), r, followLink);
    if (fd < 0)
        return r;
    struct stat st {};
    ::fstat(fd, &st);
    const auto tooLarge = [&](qint64 size) {
        r.status = FileRead::TooLarge;
        r.size = size;
        r.reason = sentence(QStringLiteral("is larger than %1 bytes").arg(maxBytes));
        r.bytes.clear();
    };
    // A file already known to exceed the cap is refused without reading any of it, and size then
    // holds the fstat size.
    if (qint64(st.st_size) > maxBytes) {
        ::close(fd);
        tooLarge(qint64(st.st_size));
        return r;
    }
    // The size seen is only a hint: the file may grow or shrink meanwhile.
    const qint64 limit = maxBytes + 1;
    // The buffer starts at the seen size plus one, so end of file shows as a read of 0 rather than
    // a full buffer. Example: maxBytes 100 and size 40 give a buffer of 41; the first read returns
    // 40 and the next returns 0.
    r.bytes.resize(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, limit)));
    qint64 have = 0;
    for (;;) {
        if (have == r.bytes.size()) {
            if (have >= limit)
                break;
            // A full buffer doubles, to at least 4096 bytes, but never beyond limit. Example:
            // maxBytes 100, size 40, and the file has grown: after 41 bytes the buffer becomes
            // min(max(82, 4096), 101) = 101, and once 101 bytes are held the loop stops.
            r.bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(have * 2, 4096), limit)));
        }
        const ssize_t got = ::read(fd, r.bytes.data() + have, size_t(r.bytes.size() - have));
        if (got < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR)
                continue;
            r.status = FileRead::ReadFailed;
            r.reason = systemReason(errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (got == 0)
            break;
        have += got;
    }
    ::close(fd);
    // Reading stops at limit, so for a file that grew, size is maxBytes + 1: only a lower bound on
    // what the file holds.
    if (have > maxBytes) {
        tooLarge(have);
        return r;
    }
    // Drops the spare byte and any unused space, leaving exactly the bytes read; an empty file
    // leaves an empty array.
    r.bytes.truncate(qsizetype(have));
    return r;
}

QString FileRead::message(const QString &path) const {
    const QString shown = QDir::toNativeSeparators(path);
    // Missing and OpenFailed reasons come from systemReason and are appended whole; ReadFailed
    // breaks out to the final return.
    switch (status) {
    case Read:
        return {};
    case NotRegular:
    case TooLarge:
    case Link:
        // The reason is "It is ...": the file's name takes the place of "It".
        return QStringLiteral("\"%1\"%2").arg(shown, reason.mid(2));
    case Missing:
    case OpenFailed:
        return QStringLiteral("Cannot open file \"%1\". %2").arg(shown, reason);
    case ReadFailed:
        break;
    }
    return QStringLiteral("Cannot read file \"%1\". %2").arg(shown, reason);
}

QString FileRead::className() const {
    // Every status other than TooLarge and ReadFailed, Read included, maps to EFOpenError.
    switch (status) {
    case TooLarge:
        return QStringLiteral("EReadError");
    case ReadFailed:
        return QStringLiteral("EInOutError");
    default:
        return QStringLiteral("EFOpenError");
    }
}

} // namespace platform
