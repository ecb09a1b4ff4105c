#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Within a process the lock is one per lock file: a folder reached through
// a link is the same lock, taken over the hold by its own name without a
// wait, and free for others once both holds end.
TEST(SetLock, OneLockWhateverPathLeadsToTheFolder) {
    TempProgramFolder folder;
    const QString f = folder.file("set");
    const QString link = folder.file("link");
    ASSERT_TRUE(QDir().mkpath(f));
    ASSERT_EQ(::symlink(QFile::encodeName(f).constData(), QFile::encodeName(link).constData()), 0);
    const auto otherProcessGets = [&] {
        return runInChild([&] { return SetLock(f, SetLock::Exclusive, 0).held(); }) == 0;
    };
    {
        const SetLock byName(f, SetLock::Exclusive, 0);
        ASSERT_TRUE(byName.held());
        {
            const SetLock byLink(link + "/", SetLock::Exclusive, 0);
            EXPECT_TRUE(byLink.held()) << qPrintable(byLink.refusal());
        }
        EXPECT_FALSE(otherProcessGets()); // still held by its name
    }
    EXPECT_TRUE(otherProcessGets());
}

namespace {
// Runs `body` in a child as the account `uid` of the group `gid`, also a
// member of the groups `more`; nullopt where this process cannot.
std::optional<bool> asMember(unsigned uid, unsigned gid, std::vector<gid_t> more,
                             const std::function<bool()> &body) {
    if (::geteuid() != 0)
        return std::nullopt;
    more.push_back(gid);
    return runInChild([&] {
               if (::setgroups(more.size(), more.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                   ::setresuid(uid, uid, uid) != 0)
                   return false;
               ::umask(022);
               return body();
           }) == 0;
}

struct stat statOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
} // namespace

// A lock file never shuts out the folder's writers: made by a member of a
// group folder without set-group-id (0770) whose own group is another, it
// goes to the folder's group; made by root in a user's folder, to that
// user. One left by another account that cannot be opened is refused
// naming its owner and the way out.
TEST(SetLock, ALockFileNeverShutsOutTheFoldersWriters) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    constexpr unsigned owner = 4001, member = 4002, team = 4100;
    const auto folderOf = [](TempProgramFolder &folder, unsigned mode) {
        EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString f = folder.file("set");
        EXPECT_TRUE(QDir().mkpath(f));
        EXPECT_EQ(::chown(QFile::encodeName(f).constData(), owner, team), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(f).constData(), mode), 0);
        return f;
    };
    const auto ownerLocks = [](const QString &f) {
        return asMember(owner, owner, {team}, [&] {
            const SetLock lock(f, SetLock::Exclusive, 0);
            if (!lock.held())
                fprintf(stderr, "refused: %s\n", qPrintable(lock.refusal()));
            return lock.held();
        });
    };
    const struct {
        const char *maker;
        unsigned folderMode;
        std::function<bool(const QString &folder)> lock;
        unsigned uid, gid, mode;
    } makers[] = {
        {"a member's", 0770,
         [](const QString &f) {
             return asMember(member, member, {team},
                             [&] { return SetLock(f, SetLock::Shared, 0).held(); }) == true;
         },
         member, team, 0660},
        {"root's", 0755, [](const QString &f) { return SetLock(f, SetLock::Exclusive, 0).held(); },
         owner, team, 0600},
    };
    for (const auto &c : makers) {
        SCOPED_TRACE(c.maker);
        TempProgramFolder folder;
        const QString f = folderOf(folder, c.folderMode);
        ASSERT_TRUE(c.lock(f));
        const struct stat st = statOf(SetLock::lockFile(f));
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(ownerLocks(f), true);
    }
    {
        SCOPED_TRACE("an old one of a member's own group");
        TempProgramFolder folder;
        const QString f = folderOf(folder, 0770);
        const QByteArray lockFile = QFile::encodeName(SetLock::lockFile(f));
        ASSERT_EQ(::close(::open(lockFile.constData(), O_CREAT | O_WRONLY, 0600)), 0);
        ASSERT_EQ(::chown(lockFile.constData(), member, member), 0);
        const auto refusal = asMember(owner, owner, {team}, [&] {
            const SetLock lock(f, SetLock::Exclusive, 0);
            return !lock.held() && lock.refusal().contains("belongs to the account 4002") &&
                   lock.refusal().contains("once it is removed while no copy of the program runs");
        });
        EXPECT_EQ(refusal, true);
        // Its owner's next lock gives it to the folder's group.
        ASSERT_EQ(
            asMember(member, member, {team}, [&] { return SetLock(f, SetLock::Shared, 0).held(); }),
            true);
        EXPECT_EQ(ownerLocks(f), true);
    }
}
