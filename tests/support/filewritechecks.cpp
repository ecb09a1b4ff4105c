/*
 * Shared checks that a file-writing routine, handed in as a FileWrite, leaves files it did not
 * make alone, never writes through a symbolic link put in its way, and gives new files the
 * intended permission bits. Each check builds a TempProgramFolder and sets up files, modes and
 * test hooks before calling the write. It then clears the hooks and compares bytes and modes.
 * StalledSaver forks a child that runs a save and pauses it at a chosen commit step, so a test can
 * act while the save is stopped, then resume it with goOn and collect its result with ended.
 */
#include "filewritechecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filewriting.h"
#include "platform/privatewrite.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"

// Uses lstat, so a symbolic link at the path reports its own mode rather than its target's; the
// mask keeps the permission bits plus the setuid, setgid and sticky bits.
unsigned fileModeOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Lists every dot-named entry, folders and links included, minus lock files, so an empty result
// means a write left no staging folders or temporary files behind.
QStringList hiddenFiles(const QString &folder) {
    QStringList hidden = QDir(folder).entryList(
        {".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    hidden.removeIf(isLockFile);
    return hidden;
}

// A prefix match, so lock files with any suffix count.
bool isLockFile(const QString &name) {
    return name.startsWith(QStringLiteral(".fendelquist.lock"));
}

// Builds what a write cut off mid-way would leave: a 0700 staging folder holding the staged file,
// plus a 0600 mark file naming the folder's device and inode numbers.
void plantLeftover(const TempProgramFolder &folder, const QString &staging, const QString &staged,
                   const QByteArray &bytes) {
    ASSERT_TRUE(QDir().mkpath(folder.file(staging)));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(staging)).constData(), 0700), 0);
    folder.write(staging + u'/' + staged, bytes);
    // The mark a write leaves in the folder it made: the folder's identity.
    struct stat st {};
    // The identity is read after the staged file is written, from the folder itself.
    ASSERT_EQ(::stat(QFile::encodeName(folder.file(staging)).constData(), &st), 0);
    const QString mark = staging + QStringLiteral("/.fendelquist-staging");
    folder.write(mark, "fendelquist staging folder " + QByteArray::number(quint64(st.st_dev)) +
                           ' ' + QByteArray::number(quint64(st.st_ino)) + '\n');
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(mark)).constData(), 0600), 0);
}

// Surrounds the target n with names like its backups, temporary files and staging folders, then
// writes n once. Every one of them must keep its bytes, and only Left01, the folder with a
// matching mark, may be removed.
void expectWriteKeepsEveryFileItDidNotMake(const QString &n, const FileWrite &write) {
    TempProgramFolder folder;
    // For n "Golf.fqf" this gives ".Golf.fqf.fendelquist-save-", to which six characters such as
    // "Fi1e00" are appended.
    const QString staging = "." + n + ".fendelquist-save-";
    const QStringList kept = {
        n + ".2024v1",           n + ".copy01",           n + ".Draft2",
        n + ".bak001",           n + ".a1b2c3",           n + ".final1",
        "." + n + ".backup",     "." + n + ".AbC123",     "." + n + ".AbC123.old",
        ".export-Qw3rTy.tmp",    staging + "Fi1e00",      "." + n + ".c1d2e3",
        staging + "Other1/" + n, staging + "Open01/" + n, staging + "Held01/" + n,
        staging + "backup/" + n, staging + "Backup/" + n};
    // Writing a file inside a staging-named folder also creates that folder, which chmodOf then
    // adjusts.
    for (const QString &f : kept)
        folder.write(f, "the user's");
    const auto chmodOf = [&](const QString &f, unsigned mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file(f)).constData(), mode), 0);
    };
    chmodOf(staging + "Open01", 0775); // others may write to it: not a private folder
    chmodOf(staging + "Held01", 0700);
    chmodOf(staging + "Other1", 0700);
    // The user's own folders that happen to be named like staging folders.
    chmodOf(staging + "backup", 0700);
    chmodOf(staging + "Backup", 0755);
    if (::geteuid() == 0) { // another user's, where this process may give them files
        for (const QString &theirs : {"." + n + ".c1d2e3", staging + "Other1"})
            ASSERT_EQ(::chown(QFile::encodeName(folder.file(theirs)).constData(), 65534, 65534), 0);
    }
    // A live writer's.
    const int heldFd = ::open(QFile::encodeName(folder.file(staging + "Held01")).constData(),
                              O_RDONLY | O_DIRECTORY);
    // The exclusive lock is held until after the write, at the close below.
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
    // A folder of the user's, last changed long ago, renamed to a staging
    // folder's name, as any member of a group's folder (2770) may rename it.
    chmodOf("", 02770);
    folder.write("Pictures/" + n, "the user's");
    chmodOf("Pictures", 0755);
    // A fixed past time, so the folder looks old. It has no mark, and the check at the end
    // requires its file to survive.
    const timespec longAgo[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.file("Pictures")).constData(), longAgo,
                          0),
              0);
    ASSERT_TRUE(QDir(folder.path()).rename("Pictures", staging + "Moved1"));
    // The only leftover carrying a mark that matches its own folder.
    plantLeftover(folder, staging + "Left01", n, "cut off");

    write(folder.file(n));
    ::close(heldFd);
    for (const QString &f : kept)
        EXPECT_EQ(folder.read(f), "the user's") << qPrintable(f);
    EXPECT_EQ(folder.read(staging + "Moved1/" + n), "the user's");
    EXPECT_FALSE(folder.exists(staging + "Left01")); // a killed write's
}

// The staged hook swaps the staged file for a symbolic link to a 0600 file elsewhere. thrown keeps
// an exception from the write from ending the test. Afterwards the other file must keep its bytes
// and mode, the target name must not be a link, and no hidden files may remain.
void expectLinkSwappedInForAStagedFileDirectsNothingElsewhere(const QString &name,
                                                              const FileWrite &write) {
    TempProgramFolder folder;
    folder.write("elsewhere/victim", "keep");
    const QByteArray victim = QFile::encodeName(folder.file("elsewhere/victim"));
    ASSERT_EQ(::chmod(victim.constData(), 0600), 0);
    platform::StagedFileSet::setStagedHookForTest([&](const QString &staged) {
        QFile::remove(staged);
        QFile::link(QFile::decodeName(victim), staged);
    });
    thrown([&] { write(folder.file(name)); });
    // Cleared before the checks, so a failing expectation cannot leave the hook set.
    platform::StagedFileSet::setStagedHookForTest({});
    EXPECT_EQ(folder.read("elsewhere/victim"), "keep");
    EXPECT_EQ(fileModeOf(QFile::decodeName(victim)), 0600u);
    EXPECT_FALSE(QFileInfo(folder.file(name)).isSymLink());
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(' '));
}

// Tries two shared folders: a sticky 01777 one owned by another user and a setgid 02770 group one.
// TMPDIR points to a folder of the same kind. The private-write hook, run as another user, renames
// the private folder and each dot entry of the shared folder aside and puts links to a lure in
// their place. The lure holds a link to the victim under the file's name.
void expectASwapAtTheLibrarysWriteDirectsNothingElsewhere(
    const QString &name, const FileWrite &write,
    const std::function<bool(const QString &path)> &whole) {
    for (const bool theirs : {true, false}) {
        SCOPED_TRACE(theirs ? "a public folder of theirs" : "a group's folder");
        TempProgramFolder folder;
        folder.write("private/victim", "keep");
        const QByteArray victim = QFile::encodeName(folder.file("private/victim"));
        ASSERT_EQ(::chmod(victim.constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QByteArray shared = QFile::encodeName(folder.file("shared"));
        const QByteArray temp = QFile::encodeName(folder.file("temp"));
        for (const QByteArray &f : {shared, temp}) {
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(f)));
            // A failed chown means the process cannot act for another user, so the case is
            // skipped.
            if (::chown(f.constData(), theirs ? 65534 : 0, 65534) != 0)
                GTEST_SKIP() << "needs to run as root to act as another user";
            ASSERT_EQ(::chmod(f.constData(), theirs ? 01777 : 02770), 0);
        }
        // Restored below: a null value means TMPDIR was unset, so it is unset again.
        const QByteArray tempBefore = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp);
        // Left empty if the hook never ran.
        std::optional<bool> swapped;
        platform::setPrivateWriteHookForTest([&](const QString &privateFolder,
                                                 const QString &file) {
            const QByteArray lure = shared + "/lure";
            const QByteArray bait = lure + '/' + QFile::encodeName(file);
            const QByteArray own = QFile::encodeName(privateFolder);
            // Plain system calls only: the child of a process with threads.
            swapped = runAsOtherUser(65534, 65534, 022, [&] {
                if (::mkdir(lure.constData(), 0755) != 0 ||
                    ::symlink(victim.constData(), bait.constData()) != 0)
                    return false;
                // The private folder comes first, then every dot entry found in the shared folder.
                std::vector<QByteArray> targets = {own};
                DIR *dir = ::opendir(shared.constData());
                while (const dirent *e = dir ? ::readdir(dir) : nullptr)
                    if (e->d_name[0] == '.' && qstrcmp(e->d_name, ".") != 0 &&
                        qstrcmp(e->d_name, "..") != 0)
                        targets.push_back(shared + '/' + e->d_name);
                if (dir)
                    ::closedir(dir);
                for (const QByteArray &t : targets)
                    if (::rename(t.constData(), (t + ".moved").constData()) != 0 ||
                        ::symlink(lure.constData(), t.constData()) != 0)
                        return false;
                return targets.size() >= 2; // the private folder and a staging folder
            });
        });
        const QString target = QFile::decodeName(shared) + u'/' + name;
        const QString error = thrown([&] { write(target); });
        platform::setPrivateWriteHookForTest({});
        qputenv("TMPDIR", tempBefore);
        if (tempBefore.isNull())
            qunsetenv("TMPDIR");
        ASSERT_TRUE(swapped.has_value()) << "the library was handed no file";
        if (!*swapped)
            GTEST_SKIP() << "needs to run as root to act as another user";
        EXPECT_EQ(folder.read("private/victim"), "keep");
        EXPECT_EQ(fileModeOf(QFile::decodeName(victim)), 0600u);
        // An empty text from thrown means the write completed, so the target must then be whole;
        // otherwise the error must name the target.
        if (error.isEmpty())
            EXPECT_TRUE(whole(target));
        else
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(target))) << qPrintable(error);
    }
}

// With umask 077, new files must be 0600 in every folder, except vehicle files in a setgid 02770
// group folder. Those get 0660, for example folderMode 02770 with vehicleFile true.
void expectNewFileTakesTheUmaskUnlessAVehiclesInAGroupFolder(const QString &name,
                                                             const FileWrite &write,
                                                             bool vehicleFile) {
    const mode_t oldMask = ::umask(077);
    for (const unsigned folderMode : {01777u, 02770u, 0770u}) {
        // The 0770 folder is given to group 65534 below, which only root can do.
        if (folderMode == 0770u && ::geteuid() != 0)
            continue; // needs a folder of a group the user is not in
        TempProgramFolder folder;
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 0, 65534), 0);
        }
        EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), folderMode), 0);
        write(folder.file(name));
        const unsigned expected = folderMode == 02770u && vehicleFile ? 0660u : 0600u;
        EXPECT_EQ(fileModeOf(folder.file(name)), expected) << " in " << std::oct << folderMode;
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    }
    ::umask(oldMask);
}

// atRename_ carries the child's byte when it reaches the chosen commit call, and goOn_ carries the
// parent's byte that lets it continue. The hook counts calls from zero and blocks only at number
// step. A failed pipe transfer ends the child with status 2.
StalledSaver::StalledSaver(const std::function<void()> &save, int step) {
    if (::pipe(atRename_) != 0 || ::pipe(goOn_) != 0 || (pid_ = ::fork()) < 0) {
        ADD_FAILURE() << "cannot start the saver";
        return;
    }
    if (pid_ == 0) {
        FileSetWriter::setCommitHookForTest([this, step, reached = 0](int) mutable {
            char c = 0;
            if (reached++ == step && (::write(atRename_[1], "r", 1) != 1 || ::read(goOn_[0], &c, 1) != 1))
                ::_exit(2);
        });
        // _exit ends the child without running the destructors or exit handlers of its copy of the
        // test process.
        save();
        ::_exit(0);
    }
    // Blocks until the child has paused at the chosen step.
    char c = 0;
    EXPECT_EQ(::read(atRename_[0], &c, 1), 1);
}

// A child still running is killed and reaped before the pipe ends are closed.
StalledSaver::~StalledSaver() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ended();
    }
    for (int fd : {atRename_[0], atRename_[1], goOn_[0], goOn_[1]})
        ::close(fd);
}

void StalledSaver::goOn() {
    EXPECT_EQ(::write(goOn_[1], "g", 1), 1);
}

// Waits for the child; true only for a normal exit with status 0. A kill or the hook's status 2
// gives false.
bool StalledSaver::ended() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
