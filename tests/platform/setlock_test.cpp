#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/setlock.h"
#include "testsupport.h"

using platform::SetLock;

// Readers share a set's lock, a writer has it alone; within one process a
// writer may read and a reader recover.
TEST(SetLock, ReadersShareAWriterHoldsItAlone) {
    TempProgramFolder folder;
    const QString f = folder.path();
    const auto otherProcessGets = [&](SetLock::Mode mode) {
        return runInChild([&] { return SetLock(f, mode, 0).held(); }) == 0;
    };
    {
        const SetLock reading(f, SetLock::Shared, 0);
        ASSERT_TRUE(reading.held());
        EXPECT_TRUE(otherProcessGets(SetLock::Shared));
        EXPECT_FALSE(otherProcessGets(SetLock::Exclusive));
        {
            const SetLock recovering(f, SetLock::Exclusive, 0);
            EXPECT_TRUE(recovering.held());
            EXPECT_FALSE(otherProcessGets(SetLock::Shared));
            const SetLock nested(f, SetLock::Shared, 0);
            EXPECT_TRUE(nested.held());
        }
        EXPECT_TRUE(otherProcessGets(SetLock::Shared)); // a reader's lock again
        EXPECT_FALSE(otherProcessGets(SetLock::Exclusive));
    }
    EXPECT_TRUE(otherProcessGets(SetLock::Exclusive));
}

namespace {
// Gives `folder` to root and the group `gid` with `mode`.
void shareFolder(const QString &folder, unsigned gid, unsigned mode) {
    const QByteArray f = QFile::encodeName(folder);
    ASSERT_EQ(::chown(f.constData(), 0, gid), 0);
    ASSERT_EQ(::chmod(f.constData(), mode), 0);
}

unsigned modeOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

constexpr unsigned other = 65534; // another account, member of the group 65534
} // namespace

// The lock file may be opened by those who may write the folder's sets, and
// by no one else: another account that may write them takes it (also in a
// folder it may not list) and waits for the owner's; one that may only read
// can hold nothing, and is told why. In a public folder (1777), where no one
// may replace another's files, another account locks a file of its own.
TEST(SetLock, OnlyThoseWhoMayWriteTheSetsCanHoldIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    enum Other { Shares, Refused, OwnLock };
    const struct {
        const char *folder;
        unsigned mode, gid, lockMode;
        Other other;
    } cases[] = {
        {"the owner's", 0755, 0, 0600, Refused},
        {"a group's", 02770, other, 0660, Shares},
        {"a group's drop folder", 02730, other, 0660, Shares},
        {"everyone's", 0777, 0, 0666, Shares},
        {"a public one", 01777, 0, 0600, OwnLock},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        TempProgramFolder folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString f = folder.file("set");
        ASSERT_TRUE(QDir().mkpath(f));
        shareFolder(f, c.gid, c.mode);
        const auto otherGets = [&](SetLock::Mode mode) {
            return runAsOtherUser(other, other, 002, [&] {
                const SetLock lock(f, mode, 0);
                if (c.other == Refused)
                    return !lock.held() && !lock.busy() &&
                           lock.refusal().contains(SetLock::lockFile(f));
                return c.other == Shares && mode == SetLock::Shared ? lock.busy() : lock.held();
            });
        };
        {
            const SetLock saving(f, SetLock::Exclusive, 0);
            ASSERT_TRUE(saving.held()) << qPrintable(saving.refusal());
            EXPECT_EQ(modeOf(SetLock::lockFile(f)), c.lockMode);
            EXPECT_EQ(otherGets(SetLock::Shared), true); // waits, or can hold nothing
        }
        EXPECT_EQ(otherGets(SetLock::Exclusive), true);
        EXPECT_TRUE(QFileInfo::exists(SetLock::lockFile(f))); // it stays
    }
}

// The owner of a folder that may be entered and written but not listed
// (0311) locks it.
TEST(SetLock, AFolderThatCannotBeListedIsLocked) {
    TempProgramFolder folder;
    const QString f = folder.file("drop");
    ASSERT_TRUE(QDir().mkpath(f));
    const QByteArray path = QFile::encodeName(f);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(path.constData(), other, other), 0);
    ASSERT_EQ(::chmod(path.constData(), 0311), 0);
    EXPECT_EQ(runAsOtherUser(other, other, 022,
                             [&] {
                                 const SetLock lock(f, SetLock::Exclusive, 0);
                                 return lock.held() && ::opendir(path.constData()) == nullptr &&
                                        runInChild([&] {
                                            return SetLock(f, SetLock::Shared, 0).busy();
                                        }) == 0;
                             }),
              true);
}

// What stands at the lock file's name and is no lock file of the sets'
// writers is never used (nor removed): no lock can be had, with the reason.
// The user's own that others may open is narrowed and used.
TEST(SetLock, APlantedLockFileIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    const struct {
        const char *planted;
        std::function<void(const QByteArray &lock)> plant;
        const char *reason; // empty: used
    } cases[] = {
        {"a link", [](const QByteArray &l) { ASSERT_EQ(::symlink("/etc/passwd", l.constData()), 0); },
         "is a link"},
        {"a folder", [](const QByteArray &l) { ASSERT_EQ(::mkdir(l.constData(), 0700), 0); },
         "cannot be opened"},
        {"a pipe", [](const QByteArray &l) { ASSERT_EQ(::mkfifo(l.constData(), 0600), 0); },
         "is no regular file"},
        {"a member's that everyone may read",
         [](const QByteArray &l) {
             ASSERT_EQ(runAsOtherUser(other, other, 022,
                                      [&] {
                                          return ::close(::open(l.constData(), O_CREAT | O_WRONLY,
                                                                0644)) == 0;
                                      }),
                       true);
         },
         "may be opened by accounts that may not write the folder"},
        {"the owner's own that everyone may read",
         [](const QByteArray &l) {
             ASSERT_EQ(::close(::open(l.constData(), O_CREAT | O_WRONLY, 0644)), 0);
             ASSERT_EQ(::chmod(l.constData(), 0644), 0);
         },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.planted);
        TempProgramFolder folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString f = folder.file("set");
        ASSERT_TRUE(QDir().mkpath(f));
        shareFolder(f, other, 02775);
        const QString lockFile = SetLock::lockFile(f);
        c.plant(QFile::encodeName(lockFile));
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &before), 0);
        const SetLock lock(f, SetLock::Exclusive, 0);
        if (*c.reason == 0) {
            EXPECT_TRUE(lock.held()) << qPrintable(lock.refusal());
            EXPECT_EQ(modeOf(lockFile), 0660u); // as the group's sets
            continue;
        }
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.busy());
        EXPECT_TRUE(lock.refusal().contains(c.reason)) << qPrintable(lock.refusal());
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino); // left as it was
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}
