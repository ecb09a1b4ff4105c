#include "storage/filesetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fqexception.h"
#include "platform/filewriting.h"
#include "storage/gridtextfile.h"

namespace {
FileSetWriter::FailureHook &failureHook() {
    static FileSetWriter::FailureHook hook;
    return hook;
}

// Errors name the user's file, never the temporary one standing in for it.
[[noreturn]] void createError(const QString &path, const QString &reason) {
    throw FqException(
        QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason),
        QStringLiteral("EFCreateError"));
}

[[noreturn]] void writeError(const QString &path, const QString &reason) {
    throw FqException(
        QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason),
        QStringLiteral("EInOutError"));
}
} // namespace

void FileSetWriter::setFailureHookForTest(FailureHook hook) {
    failureHook() = std::move(hook);
}

FileSetWriter::~FileSetWriter() {
    for (const Staged &s : files_)
        if (s.fd >= 0)
            ::close(s.fd);
    if (!committed_)
        for (const Staged &s : files_)
            QFile::remove(s.temp);
}

FileSetWriter::Staged &FileSetWriter::createTemp(const QString &wanted) {
    if (failureHook())
        failureHook()(wanted);
    // A file reached through a link is written where the link points, so
    // the link stays.
    const QFileInfo link(wanted);
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : wanted;
    const QFileInfo info(target);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    errno = 0;
    if (!temp.open())
        createError(target, errno ? platform::systemReason(errno) : temp.errorString());
    const QString path = temp.fileName();
    temp.close();
    files_.push_back({path, target, wanted, {}});
    return files_.back();
}

// Gives the staged file the target's access rights (a shared folder keeps
// them), sets its bytes on their way to the disk and notes its stamp. The
// disk takes them while the next files are encoded; commit() waits for all.
void FileSetWriter::finish(QFileDevice &file, Staged &staged) {
    const QFileInfo old(staged.target);
    file.setPermissions(old.exists() ? old.permissions()
                                     : platform::newFilePermissions(staged.target, model_));
    staged.fd = ::dup(file.handle());
    if (staged.fd < 0)
        writeError(staged.target, platform::systemReason(errno));
    ::sync_file_range(staged.fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: fsync follows
    staged.stamp = FileStamp::ofDescriptor(staged.fd);
}

// Every staged file is on the disk before the first one replaces its target.
void FileSetWriter::syncAll() {
    for (Staged &s : files_) {
        if (s.fd < 0)
            continue;
        const bool synced = ::fsync(s.fd) == 0;
        const int error = errno;
        ::close(s.fd);
        s.fd = -1;
        if (!synced)
            writeError(s.target, platform::systemReason(error));
    }
}

void FileSetWriter::addGrid(const GridModel &grid, const QString &target,
                            const Transform &transform) {
    // A transformed file (the scrambled drivers) is built in memory, so its
    // plain form never reaches the disk.
    if (transform) {
        addBytes(transform(GridToTextBytes(grid)), target);
        return;
    }
    Staged &staged = createTemp(target);
    QFile f(staged.temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        createError(staged.target, f.errorString());
    WriteGridToDevice(grid, f, QDir::toNativeSeparators(staged.target));
    finish(f, staged);
}

void FileSetWriter::addBytes(const QByteArray &bytes, const QString &target) {
    Staged &staged = createTemp(target);
    QFile f(staged.temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        createError(staged.target, f.errorString());
    if (!platform::writeAll(f, bytes.constData(), bytes.size()))
        writeError(staged.target, f.errorString());
    finish(f, staged);
}

FileStamp FileSetWriter::stampOf(const QString &target) const {
    for (const Staged &s : files_)
        if (s.asked == target || s.target == target)
            return s.stamp;
    return FileStamp::of(target);
}

void FileSetWriter::commit() {
    syncAll();
    committed_ = true;
    // Each old file stays reachable under a second name until every new one
    // is in place, so a rename refused half-way (a file of another user in a
    // shared folder) puts back the files already replaced.
    const std::size_t n = files_.size();
    std::vector<QByteArray> targets, temps, olds(n);
    std::vector<bool> existed(n);
    for (std::size_t i = 0; i < n; ++i) {
        targets.push_back(QFile::encodeName(files_[i].target));
        temps.push_back(QFile::encodeName(files_[i].temp));
        struct stat st;
        existed[i] = ::lstat(targets[i].constData(), &st) == 0;
        const QByteArray old = temps[i] + ".old";
        if (existed[i] && ::link(targets[i].constData(), old.constData()) == 0)
            olds[i] = old;
    }
    auto dropOlds = [&] {
        for (const QByteArray &old : olds)
            if (!old.isEmpty())
                ::unlink(old.constData());
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (std::rename(temps[i].constData(), targets[i].constData()) == 0)
            continue;
        const QString reason = platform::systemReason(errno);
        for (std::size_t j = 0; j < i; ++j) {
            if (!olds[j].isEmpty()) {
                // Not put back, the old file is kept under its second name.
                std::rename(olds[j].constData(), targets[j].constData());
                olds[j].clear();
            } else if (!existed[j]) {
                ::unlink(targets[j].constData());
            }
        }
        for (std::size_t j = i; j < n; ++j)
            ::unlink(temps[j].constData());
        dropOlds();
        createError(files_[i].target, reason);
    }
    dropOlds();
}

void throwUnread(const platform::FileRead &read, const QString &path) {
    throw FqException(read.message(path), read.className());
}

QByteArray readWholeFile(const QString &path, qint64 maxBytes) {
    platform::FileRead read = platform::readRegularFile(path, maxBytes);
    if (!read.ok())
        throwUnread(read, path);
    return std::move(read.bytes);
}

std::optional<QByteArray> readFileIfPresent(const QString &path, qint64 maxBytes) {
    platform::FileRead read = platform::readRegularFile(path, maxBytes);
    if (read.status == platform::FileRead::Missing)
        return std::nullopt;
    if (!read.ok())
        throwUnread(read, path);
    return std::move(read.bytes);
}
