#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filewriting.h"
#include "testsupport.h"

namespace {
unsigned modeOf(QFileDevice::Permissions p) {
    unsigned m = 0;
    const std::pair<QFileDevice::Permission, unsigned> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},  {QFileDevice::ReadGroup, 040},
        {QFileDevice::WriteGroup, 020}, {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},
        {QFileDevice::ExeOther, 01}};
    for (const auto &[perm, bit] : bits)
        if (p.testFlag(perm))
            m |= bit;
    return m;
}
} // namespace

TEST(FileWriting, NewFilesKeepTheAccessTheirFolderIsSharedWith) {
    TempProgramFolder folder;
    const mode_t oldMask = ::umask(022);
    // The folder's group is another than the user's own where this process
    // may give it one (as root).
    const bool otherGroup = ::geteuid() == 0;
    const struct {
        unsigned folderMode, umask, file, folder;
    } cases[] = {
        {0755, 022, 0644, 0755},  // a private folder: the umask alone
        {0777, 022, 0666, 0777},  // shared with everyone
        {02775, 022, 0664, 0775}, // shared with a group
        {02770, 077, 0660, 0770}, // even a strict umask leaves the group its access
        {01777, 077, 0600, 0700}, // a public folder: others may not replace the user's files
        {01777, 022, 0644, 0755},
        {03770, 077, 0600, 0700}, // a sticky group folder as well
        // Without set-group-id a file would have the user's group, not the folder's.
        {0770, 077, otherGroup ? 0600u : 0660u, otherGroup ? 0700u : 0770u},
    };
    for (const auto &c : cases) {
        QDir(folder.path()).mkpath("f");
        if (otherGroup) {
            ASSERT_EQ(::chown(QFile::encodeName(folder.file("f")).constData(), 0, 65534), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file("f")).constData(), c.folderMode), 0);
        ::umask(c.umask);
        EXPECT_EQ(modeOf(platform::newFilePermissions(folder.file("f/new.fqf"))), c.file)
            << std::oct << c.folderMode;
        EXPECT_EQ(modeOf(platform::newFolderPermissions(folder.file("f/backup"))), c.folder)
            << std::oct << c.folderMode;
    }
    // An existing model file is copied whatever the folder.
    folder.write("f/Golf.fqf", "x");
    QFile::setPermissions(folder.file("f/Golf.fqf"), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup);
    EXPECT_EQ(
        modeOf(platform::newFilePermissions(folder.file("f/Golf.ini"), folder.file("f/Golf.fqf"))),
        0640u);
    // Any other file takes the umask alone, whatever the folder grants.
    ::chmod(QFile::encodeName(folder.file("f")).constData(), 0777);
    ::umask(077);
    EXPECT_EQ(modeOf(platform::ownFilePermissions()), 0600u);
    EXPECT_EQ(modeOf(platform::replacementPermissions(folder.file("f/x.csv"), {}, false)), 0600u);
    EXPECT_EQ(modeOf(platform::replacementPermissions(folder.file("f/x.fqf"), {}, true)), 0666u);
    ::umask(oldMask);
}

// A wait for a lock another process holds ends when the holder lets go, or
// without the lock when the time runs out first.
TEST(FileWriting, AWaitForALockEndsWithItsRelease) {
    TempProgramFolder folder;
    folder.write("journal", "");
    const QByteArray path = QFile::encodeName(folder.file("journal"));
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(path.constData(), O_RDONLY);
        char c = 0;
        const bool ok = ::flock(fd, LOCK_EX) == 0 && ::write(locked[1], "l", 1) == 1 &&
                        ::read(release[0], &c, 1) == 1;
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    int fd = ::open(path.constData(), O_RDONLY);
    EXPECT_FALSE(platform::lockWaiting(fd, 50));
    int waits = 0;
    EXPECT_TRUE(platform::lockWaiting(fd, 60000, [&] {
        ++waits;
        EXPECT_EQ(::write(release[1], "r", 1), 1);
    }));
    EXPECT_EQ(waits, 1);
    const int other = ::open(path.constData(), O_RDONLY); // the lock is this one's now
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int d : {fd, locked[0], locked[1], release[0], release[1]})
        ::close(d);
}
