#include "platform/filewriting.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model) {
    if (!model.isEmpty()) {
        const QFileInfo m(model);
        if (m.exists())
            return m.permissions();
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0) {
        if (folder.st_mode & S_IWGRP)
            mode |= S_IRGRP | S_IWGRP;
        if (folder.st_mode & S_IWOTH)
            mode |= S_IROTH | S_IWOTH;
    }
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

QFileDevice::Permissions newFolderPermissions(const QString &path) {
    QFileDevice::Permissions p = newFilePermissions(path);
    const std::pair<QFileDevice::Permission, QFileDevice::Permissions> enter[] = {
        {QFileDevice::ReadOwner, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {QFileDevice::ReadGroup, QFileDevice::ExeGroup},
        {QFileDevice::ReadOther, QFileDevice::ExeOther}};
    for (const auto &[read, exe] : enter)
        if (p.testFlag(read))
            p |= exe;
    return p;
}

bool writeAll(QIODevice &device, const char *data, qint64 size) {
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model,
                    bool shared) {
    const bool existed = QFileInfo::exists(path);
    QSaveFile f(path);
    // Unbuffered, so that a write cut short (a full disk, a size limit) shows
    // at once with its reason: a buffered one is flushed by commit(), which
    // then reports success over a cut file.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return errno ? systemReason(errno) : f.errorString();
    if (!writeAll(f, bytes.constData(), bytes.size())) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return reason;
    }
    errno = 0;
    if (!f.commit())
        return errno ? systemReason(errno) : f.errorString();
    if (!existed && shared)
        QFile::setPermissions(path, newFilePermissions(path, model));
    return {};
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
