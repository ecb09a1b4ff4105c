#include "storage/filesetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <thread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "platform/filewriting.h"
#include "storage/gridtextfile.h"

namespace {
FileSetWriter::FailureHook &failureHook() {
    static FileSetWriter::FailureHook hook;
    return hook;
}

FileSetWriter::FailureHook &syncHook() {
    static FileSetWriter::FailureHook hook;
    return hook;
}

FileSetWriter::CommitHook &commitHook() {
    static FileSetWriter::CommitHook hook;
    return hook;
}

void commitPoint(int renamed) {
    if (commitHook())
        commitHook()(renamed);
}

const QByteArray journalHeader = "fendelquist file set journal 1";
constexpr qint64 maxJournalBytes = 1024 * 1024;
const QByteArray oldSuffix = ".old";

// Whether `name` is what a writer staged for a target named `target`:
// ".<target>.XXXXXX" as QTemporaryFile fills it in.
bool isStagedName(const QString &name, const QString &target) {
    return name.startsWith(u'.' + target + u'.') && !name.endsWith(u".old") &&
           platform::isLeftoverName(name, target);
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The written names of the journal: relative to its folder where they lie
// in it, so a share mounted elsewhere on another machine reads them all the same.
QByteArray journalName(const QDir &folder, const QString &path) {
    const QFileInfo info(path);
    const QString name =
        info.absolutePath() == folder.absolutePath() ? info.fileName() : info.absoluteFilePath();
    return QUrl::toPercentEncoding(name);
}

QString fromJournalName(const QDir &folder, const QByteArray &name) {
    return QDir::cleanPath(folder.absoluteFilePath(QUrl::fromPercentEncoding(name)));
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

void FileSetWriter::setSyncHookForTest(FailureHook hook) {
    syncHook() = std::move(hook);
}

void FileSetWriter::setCommitHookForTest(CommitHook hook) {
    commitHook() = std::move(hook);
}

FileSetWriter::~FileSetWriter() {
    for (const Staged &s : files_)
        if (s.fd >= 0)
            ::close(s.fd);
    if (!committed_)
        for (const Staged &s : files_)
            QFile::remove(s.temp);
    for (int fd : locks_)
        ::close(fd);
    // An old file replaced is gone once its last descriptor closes, and the
    // file system then frees its blocks, which takes about as long as
    // writing them did. The save is done by then, so a thread of its own
    // closes them.
    if (!replaced_.empty())
        std::thread([fds = std::move(replaced_)] {
            for (int fd : fds)
                ::close(fd);
        }).detach();
}

// A temporary file beside `target`, named ".<name>.XXXXXX", kept when it is
// closed and locked while this writer lives.
void FileSetWriter::openBeside(QTemporaryFile &temp, const QString &target) {
    temp.setFileTemplate(platform::stagingTemplate(target));
    temp.setAutoRemove(false);
    errno = 0;
    if (!temp.open())
        createError(target, errno ? platform::systemReason(errno) : temp.errorString());
    hold(::dup(temp.handle()));
}

void FileSetWriter::hold(int fd, bool replaced) {
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        (replaced ? replaced_ : locks_).push_back(fd);
    else if (fd >= 0)
        ::close(fd);
}

FileSetWriter::Staged &FileSetWriter::createTemp(const QString &target) {
    if (failureHook())
        failureHook()(target);
    QTemporaryFile temp;
    openBeside(temp, target);
    const QString path = temp.fileName();
    temp.close();
    files_.push_back({path, target, {}});
    return files_.back();
}

// Gives the staged file the target's access rights (a shared folder keeps
// them), sets its bytes on their way to the disk and notes its stamp. The
// disk takes them while the next files are encoded; commit() waits for all.
void FileSetWriter::finish(QFileDevice &file, Staged &staged) {
    file.setPermissions(platform::replacementPermissions(
        staged.target, model_, allVehicleFiles_ || vehicleFiles_.contains(staged.target)));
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
        if (syncHook())
            syncHook()(s.target); // the writer's end closes and removes what it staged
        const bool synced = ::fsync(s.fd) == 0;
        const int error = errno;
        ::close(s.fd);
        s.fd = -1;
        if (!synced)
            writeError(s.target, platform::systemReason(error));
    }
}

void FileSetWriter::addGrid(const GridModel &grid, const QString &target,
                            const Transform &transform, QChar sep) {
    // A transformed file (the scrambled drivers) is built in memory, so its
    // plain form never reaches the disk.
    if (transform) {
        addBytes(transform(GridToTextBytes(grid, sep)), target);
        return;
    }
    Staged &staged = createTemp(target);
    QFile f(staged.temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        createError(staged.target, f.errorString());
    WriteGridToDevice(grid, f, QDir::toNativeSeparators(staged.target), sep);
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
        if (s.target == target)
            return s.stamp;
    return FileStamp::of(target);
}

void FileSetWriter::removeLeftovers(const QStringList &targets) {
    platform::removeLeftovers(targets);
}

// The journal: first a draft beside it, on the disk before it takes the
// journal's name, so a journal is always whole. It stays locked while this
// writer lives, so an open meanwhile leaves it to the writer.
void FileSetWriter::writeJournal() {
    const QFileInfo info(journal_);
    const QDir folder(info.absolutePath());
    QByteArray text = journalHeader + '\n';
    for (const Staged &s : files_)
        text += journalName(folder, s.temp) + ' ' + journalName(folder, s.target) + '\n';
    QTemporaryFile draft;
    openBeside(draft, journal_);
    const bool written = platform::writeAll(draft, text.constData(), text.size()) &&
                         draft.flush() && ::fsync(draft.handle()) == 0;
    const QString reason = written ? QString() : draft.errorString();
    draft.close();
    if (!written) {
        QFile::remove(draft.fileName());
        writeError(journal_, reason);
    }
    commitPoint(-1);
    if (std::rename(QFile::encodeName(draft.fileName()).constData(),
                    QFile::encodeName(journal_).constData()) != 0) {
        const QString why = platform::systemReason(errno);
        QFile::remove(draft.fileName());
        createError(journal_, why);
    }
    platform::syncFolder(info.absolutePath());
}

void FileSetWriter::commit() {
    const bool journaled = !journal_.isEmpty() && files_.size() > 1;
    {
        QStringList targets = journalTargets_;
        for (const Staged &s : files_)
            targets << s.target;
        if (!journal_.isEmpty())
            targets << journal_;
        removeLeftovers(targets);
    }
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
        const QByteArray old = temps[i] + oldSuffix;
        if (existed[i] && ::link(targets[i].constData(), old.constData()) == 0) {
            olds[i] = old;
            hold(::open(old.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW),
                 true);
        }
    }
    auto dropOlds = [&] {
        for (const QByteArray &old : olds)
            if (!old.isEmpty())
                ::unlink(old.constData());
    };
    if (journaled) {
        try {
            writeJournal();
        } catch (...) {
            for (const QByteArray &temp : temps)
                ::unlink(temp.constData());
            dropOlds();
            throw;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (journaled)
            commitPoint(int(i));
        if (std::rename(temps[i].constData(), targets[i].constData()) == 0)
            continue;
        const QString reason = platform::systemReason(errno);
        // Without the journal first: an open after a kill from here on must
        // not finish what is being taken back.
        if (journaled)
            QFile::remove(journal_);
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
    if (journaled) {
        commitPoint(int(n));
        QFile::remove(journal_);
    }
    dropOlds();
}

FileSetWriter::TargetFilter FileSetWriter::oneOf(const QStringList &targets) {
    QStringList allowed;
    for (const QString &t : targets)
        allowed << QDir::cleanPath(QFileInfo(t).absoluteFilePath());
    return [allowed](const QString &path) { return allowed.contains(path); };
}

QStringList FileSetWriter::finishInterrupted(const QString &journal, const QStringList &targets) {
    return finishInterrupted(journal, oneOf(targets));
}

QStringList FileSetWriter::finishInterrupted(const QString &journal, const TargetFilter &allowed) {
    const QByteArray name = QFile::encodeName(journal);
    struct stat st {};
    if (journal.isEmpty() || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const Descriptor lock{platform::tryLockFile(name)};
    if (lock.fd < 0)
        return {}; // its writer is still at it
    const platform::FileRead read = platform::readRegularFile(journal, maxJournalBytes);
    QList<QByteArray> lines = read.bytes.split('\n');
    if (!read.ok() || lines.value(0) != journalHeader)
        return {}; // no journal of ours: nothing is renamed on its word
    const QDir folder = QFileInfo(journal).absoluteDir();
    struct Entry {
        QString staged, target;
    };
    std::vector<Entry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> pair = lines[i].split(' ');
        if (pair.size() != 2)
            continue;
        const QString asked = fromJournalName(folder, pair[1]);
        if (!allowed(asked))
            continue;
        const QString staged = fromJournalName(folder, pair[0]);
        const QFileInfo target(asked);
        const QFileInfo stagedInfo(staged);
        if (stagedInfo.absolutePath() != target.absolutePath() ||
            !isStagedName(stagedInfo.fileName(), target.fileName()))
            continue;
        entries.push_back({staged, target.absoluteFilePath()});
    }
    QStringList renamed;
    for (const Entry &e : entries) {
        const QByteArray staged = QFile::encodeName(e.staged);
        if (::lstat(staged.constData(), &st) != 0)
            continue; // renamed before the cut
        if (std::rename(staged.constData(), QFile::encodeName(e.target).constData()) != 0)
            createError(e.target, platform::systemReason(errno));
        renamed << e.target;
    }
    for (const Entry &e : entries)
        ::unlink((QFile::encodeName(e.staged) + oldSuffix).constData());
    ::unlink(name.constData());
    return renamed;
}

void finishInterruptedWrite(const QString &journal, const FileSetWriter::TargetFilter &allowed,
                            const QString &what) {
    const QStringList renamed = FileSetWriter::finishInterrupted(journal, allowed);
    if (renamed.isEmpty())
        return;
    QStringList names;
    for (const QString &f : renamed)
        names << QFileInfo(f).fileName();
    appLogs().appendApplog(
        appLogs().traceLine(QStringLiteral("%1 cut off before its end was finished now: %2")
                                .arg(what, names.join(QStringLiteral(", ")))));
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
