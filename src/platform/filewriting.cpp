#include "platform/filewriting.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
QFileDevice::Permissions fromMode(mode_t mode) {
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

mode_t umaskMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits, as QTemporaryFile fills in "XXXXXX".
bool isRandomPart(QStringView part) {
    if (part.size() != 6)
        return false;
    for (const QChar c : part)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

// What reads as a word or a number ("backup", "Backup", "BACKUP", "202401"):
// a name the user gave a copy, rather than one filled in at random.
bool readsAsWord(QStringView part) {
    auto all = [&](qsizetype from, auto test) {
        for (qsizetype i = from; i < part.size(); ++i)
            if (!test(part[i]))
                return false;
        return true;
    };
    const auto lower = [](QChar c) { return c.isLower(); };
    const auto upper = [](QChar c) { return c.isUpper(); };
    const auto digit = [](QChar c) { return c.isDigit(); };
    return all(0, digit) || all(0, upper) ||
           ((part[0].isUpper() || part[0].isLower()) && all(1, lower));
}

// ".export-XXXXXX.tmp": a workbook export of earlier versions staged there.
bool isExportTemp(const QString &entry) {
    return entry.startsWith(u".export-") && entry.endsWith(u".tmp") &&
           isRandomPart(QStringView(entry).mid(8, entry.size() - 12));
}

} // namespace

QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model) {
    if (!model.isEmpty()) {
        const QFileInfo m(model);
        if (m.exists())
            return m.permissions();
    }
    mode_t mode = umaskMode();
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
        !(folder.st_mode & S_ISVTX)) {
        if (folder.st_mode & S_IWGRP)
            mode |= S_IRGRP | S_IWGRP;
        if (folder.st_mode & S_IWOTH)
            mode |= S_IROTH | S_IWOTH;
    }
    return fromMode(mode);
}

QFileDevice::Permissions ownFilePermissions() {
    return fromMode(umaskMode());
}

QFileDevice::Permissions replacementPermissions(const QString &path, const QString &model,
                                                bool shared) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return fromMode(st.st_mode);
    return shared ? newFilePermissions(path, model) : ownFilePermissions();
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

void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString stagingTemplate(const QString &target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

bool isLeftoverName(const QString &entry, const QString &targetName) {
    const QString hidden = u'.' + targetName + u'.';
    if (entry.startsWith(hidden)) {
        QStringView rest = QStringView(entry).mid(hidden.size());
        if (rest.endsWith(u".old"))
            rest.chop(4);
        return isRandomPart(rest);
    }
    const QString legacy = targetName + u'.';
    if (!entry.startsWith(legacy))
        return false;
    const QStringView rest = QStringView(entry).mid(legacy.size());
    return isRandomPart(rest) && !readsAsWord(rest);
}

int tryLockFile(const QByteArray &path) {
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void removeLeftovers(const QStringList &targets, bool exports) {
    std::map<QString, QStringList> byFolder;
    for (const QString &t : targets) {
        const QFileInfo info(t);
        byFolder[info.absolutePath()] << info.fileName();
    }
    for (const auto &[folder, names] : byFolder) {
        const QDir dir(folder);
        for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const bool leftover = (exports && isExportTemp(entry)) ||
                                  std::any_of(names.cbegin(), names.cend(), [&](const QString &n) {
                                      return isLeftoverName(entry, n);
                                  });
            if (!leftover)
                continue;
            const QByteArray path = QFile::encodeName(dir.filePath(entry));
            struct stat st {};
            // A hidden staged file may be another user's of a shared folder;
            // one of the earlier visible names only the user's own.
            if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
                (!entry.startsWith(u'.') && st.st_uid != ::geteuid()))
                continue;
            const int lock = tryLockFile(path);
            if (lock < 0)
                continue;
            ::unlink(path.constData());
            ::close(lock);
        }
    }
}

QString replacementRefusal(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(name.constData(), W_OK) != 0)
        return systemReason(errno);
    return {};
}

Replacement replaceFileWith(const QString &path, const std::function<QString(QFile &)> &write,
                            const QString &model, bool shared) {
    if (QString refused = replacementRefusal(path); !refused.isEmpty())
        return {Replacement::Create, refused};
    removeLeftovers({path});
    QTemporaryFile temp(stagingTemplate(path));
    errno = 0;
    if (!temp.open())
        return {Replacement::Create, errno ? systemReason(errno) : temp.errorString()};
    // Locked while it lives, so a writer of the same file meanwhile leaves it.
    const int lock = ::dup(temp.handle());
    ::flock(lock, LOCK_EX | LOCK_NB);
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    temp.close(); // removed by name unless renamed into place
    // Unbuffered, so that a write cut short (a full disk, a size limit)
    // shows at once with its reason.
    QFile f(temp.fileName());
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {Replacement::Create, errno ? systemReason(errno) : f.errorString()};
    if (QString reason = write(f); !reason.isEmpty())
        return {Replacement::Write, reason};
    if (::fsync(f.handle()) != 0)
        return {Replacement::Write, systemReason(errno)};
    f.setPermissions(replacementPermissions(path, model, shared));
    f.close();
    // The rename replaces whatever stands at `path`, a link as well.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return {Replacement::Write, systemReason(errno)};
    temp.setAutoRemove(false);
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}

QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model,
                    bool shared) {
    return replaceFileWith(
               path,
               [&](QFile &f) {
                   return writeAll(f, bytes.constData(), bytes.size()) ? QString()
                                                                       : f.errorString();
               },
               model, shared)
        .reason;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
