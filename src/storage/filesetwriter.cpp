#include "storage/filesetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fqexception.h"
#include "storage/gridtextfile.h"

namespace {
FileSetWriter::FailureHook &failureHook() {
    static FileSetWriter::FailureHook hook;
    return hook;
}

// Permissions of a file the program creates, as the process's umask allows.
QFileDevice::Permissions newFilePermissions() {
    static const QFileDevice::Permissions perms = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = 0666 & ~mask;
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
    }();
    return perms;
}

[[noreturn]] void createError(const QString &path, const QString &reason) {
    throw FqException(
        QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason),
        QStringLiteral("EFCreateError"));
}
} // namespace

void FileSetWriter::setFailureHookForTest(FailureHook hook) {
    failureHook() = std::move(hook);
}

FileSetWriter::~FileSetWriter() {
    if (!committed_)
        for (const Staged &s : files_)
            QFile::remove(s.temp);
}

QString FileSetWriter::createTemp(const QString &wanted) {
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
    if (!temp.open())
        createError(target, temp.errorString());
    const QString path = temp.fileName();
    temp.close();
    files_.push_back({path, target});
    return path;
}

// Gives the temporary file the target's permissions (a shared folder keeps
// its access rights) and makes sure its bytes are on the disk.
void FileSetWriter::finish(const QString &temp, const QString &target) {
    const QFileInfo old(target);
    QFile::setPermissions(temp, old.exists() ? old.permissions() : newFilePermissions());
    QFile f(temp);
    if (!f.open(QIODevice::ReadWrite))
        createError(target, f.errorString());
    if (::fsync(f.handle()) != 0)
        createError(target, QString::fromLocal8Bit(std::strerror(errno)));
}

void FileSetWriter::addGrid(const GridModel &grid, const QString &target,
                            const Transform &transform) {
    // A transformed file (the scrambled drivers) is built in memory, so its
    // plain form never reaches the disk.
    if (transform) {
        addBytes(transform(GridToTextBytes(grid)), target);
        return;
    }
    const QString temp = createTemp(target);
    SaveGridToTextFile(grid, temp);
    finish(temp, target);
}

void FileSetWriter::writeBytes(const QString &temp, const QString &target,
                               const QByteArray &bytes) {
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        createError(target, f.errorString());
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw FqException(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(target), f.errorString()),
                          QStringLiteral("EInOutError"));
}

void FileSetWriter::addBytes(const QByteArray &bytes, const QString &target) {
    const QString temp = createTemp(target);
    writeBytes(temp, target, bytes);
    finish(temp, target);
}

void FileSetWriter::commit() {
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
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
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

QByteArray readWholeFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FqException(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()),
                          QStringLiteral("EFOpenError"));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FqException(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()),
                          QStringLiteral("EInOutError"));
    return bytes;
}
