/*
 * Works out permissions for new and replaced files and folders, and replaces a single file through
 * a staged file set. The new content is written into a staged file, which is then sealed with its
 * permissions, synced and committed, in that order. Permissions come from a model file, from the
 * file being replaced, or from the umask widened by the folder's sharing bits. The sync helpers
 * return an errno value, 0 meaning success, and a nonzero testFault result is returned in place of
 * the real call's. Errors reach callers as sentences from systemReason.
 */
#include "platform/filewriting.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
QFileDevice::Permissions fromMode(mode_t mode) {
    // Only read and write bits are mapped, and execute bits are dropped; owner bits set both the
    // Owner and User flags.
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
    // The umask can only be read by setting it, so it is restored at once. Example: umask 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QFileDevice::Permissions newFilePermissions(const QString &path, const QString &model) {
    // An existing model file's permissions win outright. Otherwise umask 022 in a folder of mode
    // 2775 whose group the file will take gives 0644 | 0060 = 0664.
    if (!model.isEmpty()) {
        const QFileInfo m(model);
        if (m.exists())
            return m.permissions();
    }
    mode_t mode = umaskMode();
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0) {
        if (newFilesSharedWithGroup(folder))
            mode |= S_IRGRP | S_IWGRP;
        if (newFilesSharedWithEveryone(folder))
            mode |= S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    }
    return fromMode(mode);
}

bool newFilesSharedWithGroup(const struct stat &folder) {
    // Without set-group-id the file takes the user's primary group, which
    // may be shared far wider than the folder's.
    return !(folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWGRP) &&
           ((folder.st_mode & S_ISGID) || folder.st_gid == ::getegid());
}

bool newFilesSharedWithEveryone(const struct stat &folder) {
    // A sticky folder, such as one of mode 1777, never makes new files shared.
    return !(folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

QFileDevice::Permissions ownFilePermissions() {
    return fromMode(umaskMode());
}

QFileDevice::Permissions replacementPermissions(const QString &path, const QString &model,
                                                bool shared) {
    struct stat st {};
    // lstat, so an existing regular file keeps its own mode, while a link or a missing file falls
    // back to the folder-based or umask-only mode, chosen by `shared`.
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
    // Execute is added wherever read is set, so a folder can be entered: 0644 becomes 0755.
    for (const auto &[read, exe] : enter)
        if (p.testFlag(read))
            p |= exe;
    return p;
}

bool writeAll(QIODevice &device, const char *data, qint64 size) {
    while (size > 0) {
        // write may accept fewer bytes than asked, so the loop continues from where it stopped; a
        // result of 0 or -1 is a failure, and size 0 succeeds at once.
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

int syncChecked(int fd, const QString &path) {
    if (const int fault = testFault("fsync", path))
        return fault;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int syncFolder(const QString &folder, const QString &entry) {
    Descriptor fd(::open(QFile::encodeName(folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    if (fd.fd >= 0)
        return syncChecked(fd.fd, folder);
    // Only a folder that cannot be opened for lack of permission, with a file entry to fall back
    // on, goes on; the errno returned is the open's.
    if (errno != EACCES || entry.isEmpty())
        return errno;
    // O_NONBLOCK and O_NOFOLLOW keep this open from waiting on a pipe or following a link. syncfs
    // then flushes the whole file system the entry lies on, which includes the folder.
    fd = Descriptor(::open(QFile::encodeName(entry).constData(),
                           O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0)
        return errno;
    if (const int fault = testFault("fsync", folder))
        return fault;
    return ::syncfs(fd.fd) == 0 ? 0 : errno;
}

int syncFoldersOf(const QStringList &files) {
    QStringList synced;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        // Each folder is synced once, however many files lie in it, and the first error stops the
        // loop.
        if (synced.contains(folder))
            continue;
        synced << folder;
        if (const int error = syncFolder(folder, file))
            return error;
    }
    return 0;
}

QString replacementRefusal(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Refuses only when a regular file exists and may not be written; a missing path or a
    // non-regular one gives an empty text.
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(name.constData(), W_OK) != 0)
        return systemReason(errno);
    return {};
}

bool mayWrite(const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool mayReplace(const QString &path) {
    const QFileInfo info(path);
    // The folder must be writable to create a file in it, and an existing file must be writable
    // too.
    return mayWrite(info.absolutePath()) && (!info.exists() || mayWrite(path));
}

Replacement replaceFileWith(const QString &path,
                            const std::function<QString(QFile &)> &write,
                            const QString &model, bool shared) {
    if (QString refused = replacementRefusal(path); !refused.isEmpty())
        return {Replacement::Create, refused};
    removeLeftovers({path});
    StagedFileSet set;
    // A rename refused is a write that failed; one not known on the disk says so.
    const auto failed = [](const StagedFileSet::Failure &f) {
        if (f.step == Replacement::Unsynced)
            return Replacement{f.step, notOnDisk(f.reason)};
        return Replacement{f.step == Replacement::Rename ? Replacement::Write : f.step, f.reason};
    };
    if (const StagedFileSet::Failure f = set.stage(path))
        return {Replacement::Create, f.reason};
    // The file just staged is the last in the set; seal below refers to it as index 0, the only
    // one.
    const StagedFileSet::Staged &s = set.files().back();
    // Unbuffered, so that a write cut short (a full disk, a size limit)
    // shows at once with its reason.
    QFile file;
    // The set keeps ownership of the descriptor (DontCloseHandle), and QFile is closed before seal
    // so no writes are pending on it.
    if (!file.open(s.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle))
        return {Replacement::Create, file.errorString()};
    if (QString reason = write(file); !reason.isEmpty())
        return {Replacement::Write, reason};
    file.close();
    if (const StagedFileSet::Failure f = set.seal(0, replacementPermissions(path, model, shared)))
        return failed(f);
    if (const StagedFileSet::Failure f = set.sync())
        return failed(f);
    if (const StagedFileSet::Failure f = set.commit())
        return failed(f);
    return {};
}

QString notOnDisk(const QString &reason) {
    return QStringLiteral("It is in place but may not be on the disk yet (%1).").arg(reason);
}

QString replaceFile(const QString &path, const QByteArray &bytes, const QString &model,
                    bool shared) {
    // Only the reason is kept: empty when the file was replaced, otherwise the text of the failing
    // step.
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
    // strerror's text is decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
