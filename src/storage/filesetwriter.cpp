#include "storage/filesetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/prompter.h"
#include "platform/filesetjournal.h"
#include "storage/gridtextfile.h"
#include "storage/readonlyset.h"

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

std::function<void()> &waitHook() {
    static std::function<void()> hook;
    return hook;
}

// How long an open or a save waits for another process's save of the same
// set to end before it refuses.
constexpr int defaultLockWaitMs = 5000;
int &lockWaitMs() {
    static int ms = defaultLockWaitMs;
    return ms;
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

void logLine(const QString &text) {
    appLogs().appendApplog(appLogs().traceLine(text));
}

// A journal not followed is named in the log once for each state it is in,
// not at every open and save that meets it.
void noteJournalOnce(const QString &journal, const platform::FileIdentity &id, const QString &why) {
    static QSet<QString> noted;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(journal).arg(id.inode).arg(id.size).arg(id.modifiedNs);
    if (noted.contains(key))
        return;
    noted.insert(key);
    logLine(QStringLiteral("The journal \"%1\" is not followed and stays as it is: %2")
                .arg(QDir::toNativeSeparators(journal), why));
}

// The set a journal is of, as the user knows it (".Golf.journal": Golf).
QString setName(const QString &journal) {
    QString name = QFileInfo(journal).fileName();
    if (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.endsWith(QStringLiteral(".journal")))
        name.chop(8);
    return name;
}

// What the user is to be told of saves of theirs dropped, and whether a
// commit holds a set's lock meanwhile: a message left open there would keep
// every other save of the set waiting, so it is told once the lock is gone.
QStringList &untold() {
    static QStringList texts;
    return texts;
}
int &tellingHeld() {
    static int commits = 0;
    return commits;
}

void tellUntold() {
    while (tellingHeld() == 0 && !untold().isEmpty())
        prompter().warning(untold().takeFirst());
}

// A journal of the user's is set aside once, so its user is told once: the
// save it records is dropped, and what it kept of files found nowhere else
// is named.
void noteSetAside(const QString &journal, const platform::StagedFileSet::Finished &r) {
    const QString kept = r.kept.join(u'\n');
    logLine(r.kept.isEmpty()
                ? QStringLiteral("The journal \"%1\" is not followed and was dropped with what "
                                 "it staged: %2")
                      .arg(QDir::toNativeSeparators(journal), r.setAsideWhy)
                : QStringLiteral("The journal \"%1\" is not followed and was set aside as "
                                 "\"%2\": %3; it keeps %4")
                      .arg(QDir::toNativeSeparators(journal), QFileInfo(r.setAside).fileName(),
                           r.setAsideWhy, r.kept.join(QStringLiteral(", "))));
    const QString name = setName(journal);
    QString text = QStringLiteral("A save of %1 that was cut off before its end could not be "
                                  "finished and was dropped (%2): %1 stays as it is, without "
                                  "the changes of that save.")
                       .arg(name, r.setAsideWhy);
    if (!r.kept.isEmpty())
        text += QStringLiteral("\nThe files it replaced that are found nowhere else are kept in:\n") +
                kept;
    untold() << text;
    tellUntold();
}

QString folderOf(const QString &path) {
    return QFileInfo(path).absolutePath();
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

void FileSetWriter::setWaitHookForTest(std::function<void()> hook) {
    waitHook() = std::move(hook);
}

void FileSetWriter::setLockWaitForTest(int ms) {
    lockWaitMs() = ms;
}

void FileSetWriter::resetHooksForTest() {
    failureHook() = {};
    syncHook() = {};
    commitHook() = {};
    waitHook() = {};
    lockWaitMs() = defaultLockWaitMs;
    platform::StagedFileSet::setStagedHookForTest({});
    platform::StagedFileSet::setFaultHookForTest({});
    platform::FileIdentity::setHighBitsForTest(0);
}

void FileSetWriter::throwBusy(const QString &journal, const QString &holder) {
    const QString name = setName(journal);
    // The lock is the folder's: what holds it may be another set there.
    if (!holder.isEmpty() && holder != name)
        throw FqException(QStringLiteral("%1, in the same folder as %2, is being saved by another "
                                         "program; try again")
                              .arg(holder, name),
                          QStringLiteral("EInOutError"));
    throw FqException(
        QStringLiteral("%1 is being saved by another program; try again").arg(name),
        QStringLiteral("EInOutError"));
}

void FileSetWriter::throwUnlockable(const QString &journal, const QString &reason) {
    throw ESetLockDenied(QStringLiteral("%1 cannot be locked: %2").arg(setName(journal), reason));
}

platform::SetLock FileSetWriter::lockForWriting(const QString &journal) {
    platform::SetLock lock(folderOf(journal), platform::SetLock::Exclusive, lockWaitMs(),
                           waitHook());
    if (lock.busy())
        throwBusy(journal, lock.busyWith());
    if (!lock.held())
        throwUnlockable(journal, lock.refusal());
    lock.note(setName(journal));
    return lock;
}

FileSetReadLock::FileSetReadLock(const QString &journal, const std::function<void()> &recover) {
    const auto pending = [&] { return platform::ownJournalPending(journal); };
    // Under the shared lock a journal is no live writer's: one cut off is
    // finished (under the writer's lock) before the set is read. One that
    // stays (another user's) is read past. Where no lock can be had (an
    // account that may read the folder but not write it) the set is read
    // all the same, and one cut off by another account is still told.
    for (int attempt = 0;; ++attempt) {
        lock_ = platform::SetLock(folderOf(journal), platform::SetLock::Shared, lockWaitMs(),
                                  waitHook());
        if (lock_.busy())
            FileSetWriter::throwBusy(journal, lock_.busyWith());
        if (attempt == 2 || !pending()) {
            if (platform::othersCommitCutOff(journal))
                throw FqException(
                    QStringLiteral("%1 was cut off between its renames in a save by another "
                                   "account and mixes two saves; it is whole again when that "
                                   "account opens it. Nothing was read.")
                        .arg(setName(journal)),
                    QStringLiteral("EInOutError"));
            return;
        }
        lock_.release();
        recover();
    }
}

// Stages a file for `target` and opens `file` on the descriptor that
// created it. Unbuffered, so that a write cut short (a full disk, a size
// limit) shows at once with its reason.
int FileSetWriter::stage(const QString &target, QFile &file) {
    // Every writer of a vehicle's files stages them here: of a vehicle open
    // read-only, none is written.
    ReadOnlySet::refuseWrite(target);
    if (failureHook())
        failureHook()(target);
    // Held from before the first staging folder: no cleanup of another copy
    // of the program takes one of this save's for a leftover.
    if (!journal_.isEmpty() && !lock_.held())
        lock_ = lockForWriting(journal_);
    if (const platform::StagedFileSet::Failure f = set_.stage(target))
        createError(target, f.reason);
    const int index = staged() - 1;
    if (!file.open(set_.files().back().fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle))
        createError(target, file.errorString());
    return index;
}

// Gives the staged file the target's access rights (a shared folder keeps
// them), sets its bytes on their way to the disk and notes its stamp. The
// disk takes them while the next files are encoded; commit() waits for all.
void FileSetWriter::finish(QFile &file, int index) {
    file.close();
    const QString &target = set_.files()[std::size_t(index)].target;
    if (const platform::StagedFileSet::Failure f = set_.seal(
            index, platform::replacementPermissions(
                       target, model_, allVehicleFiles_ || vehicleFiles_.contains(target))))
        writeError(target, f.reason);
    stamps_.resize(set_.files().size());
    stamps_[std::size_t(index)] = FileStamp::ofDescriptor(set_.files()[std::size_t(index)].fd);
}

void FileSetWriter::addGrid(const GridModel &grid, const QString &target,
                            const Transform &transform, QChar sep) {
    // A transformed file (the scrambled drivers) is built in memory, so its
    // plain form never reaches the disk.
    if (transform) {
        addBytes(transform(GridToTextBytes(grid, sep)), target);
        return;
    }
    QFile f;
    const int index = stage(target, f);
    WriteGridToDevice(grid, f, QDir::toNativeSeparators(target), sep);
    finish(f, index);
}

void FileSetWriter::addBytes(const QByteArray &bytes, const QString &target) {
    QFile f;
    const int index = stage(target, f);
    if (!platform::writeAll(f, bytes.constData(), bytes.size()))
        writeError(target, f.errorString());
    finish(f, index);
}

FileStamp FileSetWriter::stampOf(const QString &target) const {
    for (std::size_t i = 0; i < set_.files().size() && i < stamps_.size(); ++i)
        if (set_.files()[i].target == target)
            return stamps_[i];
    return FileStamp::of(target);
}

void FileSetWriter::removeLeftovers(const QStringList &targets) {
    platform::removeLeftovers(targets);
}

std::shared_ptr<void> FileSetWriter::holdSet(const QString &journal) {
    // Told once the lock is gone: a message left open meanwhile would keep
    // every other save of the set waiting.
    struct Held {
        platform::SetLock lock;
        explicit Held(platform::SetLock l) : lock(std::move(l)) { ++tellingHeld(); }
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;
        ~Held() {
            lock.release();
            --tellingHeld();
            tellUntold();
        }
    };
    return std::make_shared<Held>(lockForWriting(journal));
}

void FileSetWriter::commit() {
    // A save of the user's dropped meanwhile is told after the lock is gone
    // (the guards end in the reverse order: the lock first).
    ++tellingHeld();
    const auto tell = qScopeGuard([] {
        --tellingHeld();
        tellUntold();
    });
    // One save of the set at a time: held from before its first staged file
    // until its journal is gone.
    if (!journal_.isEmpty() && !lock_.held())
        lock_ = lockForWriting(journal_);
    const auto unlock = qScopeGuard([this] { lock_.release(); });
    QStringList written;
    for (const platform::StagedFileSet::Staged &s : set_.files())
        written << s.target;
    if (!journal_.isEmpty()) {
        // A save of the set cut off earlier is finished before this one
        // takes its journal's place.
        const QStringList targets = journalTargets_ + written;
        finishInterruptedWrite(
            journal_, oneOf(targets),
            QStringLiteral("A write of %1").arg(QDir::toNativeSeparators(targets.value(0))));
        written << journal_;
    }
    // Only what killed writes of these very files left: a file of the set
    // not written now may be staged by a cut-off write whose journal lies in
    // another folder (the notes' in the program folder), which needs it.
    removeLeftovers(written);
    if (const auto f = set_.sync([](const QString &target) {
            if (syncHook())
                syncHook()(target); // the writer's end removes what it staged
        }))
        writeError(set_.files()[std::size_t(f.index)].target, f.reason);
    const auto f = set_.commit(journal_, [](int renamed) {
        if (commitHook())
            commitHook()(renamed);
    });
    if (!f)
        return;
    if (f.step == platform::Replacement::Unsynced) {
        const QString name = journal_.isEmpty()
                                 ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(
                                       set_.files().front().target))
                                 : setName(journal_);
        throw FqException(QStringLiteral("%1 was saved but may not be on the disk yet: %2")
                              .arg(name, f.reason),
                          QStringLiteral("EInOutError"));
    }
    const QString &file = f.index < 0 ? journal_ : set_.files()[std::size_t(f.index)].target;
    if (f.step == platform::Replacement::Create || f.step == platform::Replacement::Rename)
        createError(file, f.reason);
    writeError(file, f.reason);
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
    const platform::StagedFileSet::Finished r =
        platform::StagedFileSet::finishInterrupted(journal, allowed, lockWaitMs(), waitHook());
    if (r.busy)
        throwBusy(journal, r.busyWith);
    if (!r.lockRefusal.isEmpty())
        throwUnlockable(journal, r.lockRefusal);
    if (!r.setAside.isEmpty())
        noteSetAside(journal, r);
    if (!r.refused.isEmpty())
        noteJournalOnce(journal, r.journalIdentity, r.refused);
    // A save cut off earlier, finished now but perhaps not on the disk: what
    // follows (an open, another save) waits until it is.
    if (r.failure.step == platform::Replacement::Unsynced)
        throw FqException(QStringLiteral("A save of %1 that was cut off before its end was "
                                         "finished now, but may not be on the disk yet: %2. "
                                         "Nothing else was read or written; try again.")
                              .arg(setName(journal), r.failure.reason),
                          QStringLiteral("EInOutError"));
    if (r.failure)
        createError(r.failedTarget, r.failure.reason);
    return r.renamed;
}

void finishInterruptedWrite(const QString &journal, const FileSetWriter::TargetFilter &allowed,
                            const QString &what) {
    const QStringList renamed = FileSetWriter::finishInterrupted(journal, allowed);
    if (renamed.isEmpty())
        return;
    QStringList names;
    for (const QString &f : renamed)
        names << QFileInfo(f).fileName();
    logLine(QStringLiteral("%1 cut off before its end was finished now: %2")
                .arg(what, names.join(QStringLiteral(", "))));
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
