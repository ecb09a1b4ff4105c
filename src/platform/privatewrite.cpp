#include "platform/privatewrite.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewriting.h"

namespace platform {
namespace {

std::function<void(const QString &, const QString &)> &writeHook() {
    static std::function<void(const QString &, const QString &)> hook;
    return hook;
}

// Whether the open folder `fd` holds nothing.
bool emptyFolder(int fd) {
    const int own = ::dup(fd);
    DIR *dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    bool empty = true;
    while (const dirent *e = ::readdir(dir))
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            empty = false;
    ::closedir(dir);
    return empty;
}

// A folder made anew in the user's temporary folder and held by its
// descriptor from the moment it is found to be the user's own, private and
// empty. Its path runs through the descriptor, never through a name:
// another user who may rename in the temporary folder (a shared one) can
// swap the name for a link, not the folder the path leads into. Removed
// with the file made in it, and only while its name still stands for it.
class PrivateFolder {
public:
    PrivateFolder() {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/fendelquist-XXXXXX"));
        if (!::mkdtemp(name.data())) {
            error_ = QStringLiteral("Cannot create a temporary folder in \"%1\". %2")
                         .arg(QDir::toNativeSeparators(QDir::tempPath()), systemReason(errno));
            return;
        }
        name_ = name;
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0 || !emptyFolder(fd)) {
            // Not the folder just made: whatever it is, it is left alone.
            if (fd >= 0)
                ::close(fd);
            error_ = QStringLiteral("The temporary folder \"%1\" is not this user's own "
                                    "private folder; it was changed by someone else.")
                         .arg(QDir::toNativeSeparators(QFile::decodeName(name_)));
            return;
        }
        fd_ = fd;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    ~PrivateFolder() {
        if (fd_ < 0)
            return;
        if (!made_.isEmpty())
            ::unlinkat(fd_, made_.constData(), 0);
        struct stat st {};
        if (::lstat(name_.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == dev_ &&
            st.st_ino == ino_)
            ::rmdir(name_.constData()); // only an empty one goes
        ::close(fd_);
    }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    bool ok() const { return fd_ >= 0; }
    const QString &error() const { return error_; }
    QString name() const { return QFile::decodeName(name_); }
    // The folder by its descriptor.
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }
    // The file `name` goes with the folder.
    void madeHere(const QString &name) { made_ = QFile::encodeName(name); }

    // The regular file made in the folder, whole; the system's reason when
    // it cannot be read.
    QString read(QByteArray &bytes) const {
        const int fd = ::openat(fd_, made_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return systemReason(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return QStringLiteral("It is no regular file.");
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return file.errorString();
        }
        bytes = file.readAll();
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    }

private:
    QByteArray name_;
    QByteArray made_;
    QString error_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

} // namespace

QString writeThroughPrivateFile(
    const QString &name, QIODevice &to,
    const std::function<QString(const QString &file, const QString &folder)> &write,
    const std::function<QString(const QByteArray &bytes)> &check) {
    PrivateFolder folder;
    if (!folder.ok())
        return folder.error();
    folder.madeHere(name);
    if (writeHook())
        writeHook()(folder.name(), name);
    if (QString reason = write(folder.path() + u'/' + name, folder.path()); !reason.isEmpty())
        return reason;
    QByteArray bytes;
    if (QString reason = folder.read(bytes); !reason.isEmpty())
        return reason;
    if (check)
        if (QString reason = check(bytes); !reason.isEmpty())
            return reason;
    return writeAll(to, bytes.constData(), bytes.size()) ? QString() : to.errorString();
}

void setPrivateWriteHookForTest(
    std::function<void(const QString &folder, const QString &name)> hook) {
    writeHook() = std::move(hook);
}

} // namespace platform
