#include "platform/staging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filesetjournal.h"
#include "platform/filewriting.h"

namespace platform {

namespace {

const QString stagingMark = QStringLiteral(".fendelquist-save-");
// The file in a staging folder that names the folder it was made in.
const QByteArray markName = ".fendelquist-staging";
const QByteArray markHeader = "fendelquist staging folder ";

// Six letters or digits, as mkdtemp fills in "XXXXXX".
bool isRandomPart(QStringView part) {
    if (part.size() != 6)
        return false;
    for (const QChar c : part)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

// The start of the name of a target's staging folder; long names are cut so
// that the folder's own name stays within the system's limit.
QString stagingPrefix(const QString &targetName) {
    return u'.' + targetName.left(48) + stagingMark;
}

QByteArray markText(const struct stat &folder) {
    return markHeader + QByteArray::number(quint64(folder.st_dev)) + ' ' +
           QByteArray::number(quint64(folder.st_ino)) + '\n';
}

} // namespace

Descriptor::~Descriptor() {
    if (fd >= 0)
        ::close(fd);
}

namespace {
quint64 &identityBits() {
    static quint64 bits = 0;
    return bits;
}
} // namespace

void FileIdentity::setHighBitsForTest(quint64 bits) {
    identityBits() = bits;
}

FileIdentity FileIdentity::of(const struct stat &st) {
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            quint64(st.st_ino) | identityBits(), quint64(st.st_dev) | identityBits()};
}

FileIdentity FileIdentity::ofOpen(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? of(st) : FileIdentity();
}

FileIdentity FileIdentity::of(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? of(st) : FileIdentity();
}

QByteArray nameBytes(const QString &path) {
    return QFile::encodeName(QFileInfo(path).fileName());
}

// A folder no one but the user may change: the user's own, writable by
// nobody else. (A staging folder is made 0700; a file system without rights
// of its own, a FAT stick, shows it as its mount options say, 0755 as a rule.)
bool isPrivateFolder(const struct stat &st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

bool isOwnRegularFile(const struct stat &st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool isSameFile(const QByteArray &path, int fd) {
    struct stat here {};
    struct stat own {};
    return ::lstat(path.constData(), &here) == 0 && ::fstat(fd, &own) == 0 &&
           here.st_dev == own.st_dev && here.st_ino == own.st_ino;
}

void unlinkIfSame(const QByteArray &path, int fd) {
    if (isSameFile(path, fd))
        ::unlink(path.constData());
}

bool isStagingFolderName(const QString &entry, const QString &targetName) {
    const QString prefix = stagingPrefix(targetName);
    return entry.startsWith(prefix) && isRandomPart(QStringView(entry).mid(prefix.size()));
}

int makeStagingFolder(const QString &target, QByteArray &path, Descriptor &fd) {
    const QFileInfo info(target);
    path = QFile::encodeName(info.absolutePath() + u'/' + stagingPrefix(info.fileName()) +
                             QStringLiteral("XXXXXX"));
    if (!::mkdtemp(path.data()))
        return errno;
    fd = Descriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    int error = 0;
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        error = errno;
    } else {
        // Locked before it is marked, and while it lives: a cleanup takes
        // only a marked folder it can lock, so never one a writer (of any
        // copy of the program) is still at work in.
        ::flock(fd.fd, LOCK_EX | LOCK_NB);
        const Descriptor mark(::openat(fd.fd, markName.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const QByteArray text = markText(st);
        // On the disk before any journal names the folder: a mark lost to a
        // power cut would make the program disown its own commit.
        if (mark.fd < 0 ||
            ::write(mark.fd, text.constData(), std::size_t(text.size())) != ssize_t(text.size()))
            error = errno ? errno : EIO;
        else
            error = syncChecked(mark.fd, QFile::decodeName(path + '/' + markName));
    }
    if (error != 0) {
        if (fd.fd >= 0)
            ::unlinkat(fd.fd, markName.constData(), 0);
        ::rmdir(path.constData());
        fd = Descriptor();
        return error;
    }
    return 0;
}

std::optional<SmallFile> readSmallFile(int dirFd, const QByteArray &name, qint64 maxBytes) {
    SmallFile f;
    f.fd = Descriptor(
        ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (f.fd.fd < 0 || ::fstat(f.fd.fd, &f.st) != 0 || !S_ISREG(f.st.st_mode))
        return std::nullopt;
    if (f.st.st_size <= maxBytes) {
        f.text.resize(qsizetype(f.st.st_size));
        f.whole = ::pread(f.fd.fd, f.text.data(), std::size_t(f.st.st_size), 0) == f.st.st_size;
    }
    return f;
}

bool isMarkedStagingFolder(int fd) {
    struct stat folder {};
    if (::fstat(fd, &folder) != 0 || !isPrivateFolder(folder))
        return false;
    const auto mark = readSmallFile(fd, markName, 256);
    return mark && mark->whole && isOwnRegularFile(mark->st) && mark->st.st_nlink == 1 &&
           mark->text == markText(folder);
}

bool isStagingMarkName(const QByteArray &name) {
    return name == markName;
}

void removeStagingFolder(int fd, const QByteArray &path) {
    if (DIR *dir = ::fdopendir(::dup(fd))) {
        ::rewinddir(dir);
        // Everything in it is the program's (no one else may enter it),
        // also the second name of another account's file it replaced; the
        // mark goes last, so a folder cut off half-way stays the program's.
        while (const dirent *e = ::readdir(dir)) {
            struct stat st {};
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                markName != e->d_name && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode))
                ::unlinkat(fd, e->d_name, 0);
        }
        ::closedir(dir);
        ::unlinkat(fd, markName.constData(), 0);
    }
    if (isSameFile(path, fd))
        ::rmdir(path.constData());
}

void removeLeftovers(const QStringList &targets) {
    std::map<QString, QStringList> byFolder;
    for (const QString &t : targets) {
        const QFileInfo info(t);
        byFolder[info.absolutePath()] << info.fileName();
    }
    for (const auto &[folder, names] : byFolder) {
        const Descriptor dir(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0)
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::optional<QStringList> named; // looked up at the first candidate
        for (const QString &entry : entries) {
            if (std::none_of(names.cbegin(), names.cend(),
                             [&](const QString &n) { return isStagingFolderName(entry, n); }))
                continue;
            // What a pending (or a set aside) journal names is no leftover:
            // its files may be all a cut-off commit has of the user's.
            if (!named)
                named = stagingFoldersInJournals(folder, dir.fd);
            if (named->contains(entry))
                continue;
            const QByteArray name = QFile::encodeName(entry);
            const Descriptor staging(::openat(dir.fd, name.constData(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // A live writer holds its staging folder locked.
            if (staging.fd < 0 || !isMarkedStagingFolder(staging.fd) ||
                ::flock(staging.fd, LOCK_EX | LOCK_NB) != 0)
                continue;
            removeStagingFolder(staging.fd, QFile::encodeName(folder + u'/' + entry));
        }
    }
}

} // namespace platform
