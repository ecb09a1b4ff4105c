#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/platform.h"
#include "testsupport.h"

TEST(Platform, ProgramFolderFollowsOverrideWithTrailingSeparator) {
    TempProgramFolder folder;
    EXPECT_TRUE(platform::programFolder().endsWith(QDir::separator()));
    EXPECT_EQ(platform::programFile("fendelquist.ini"),
              platform::programFolder() + "fendelquist.ini");
    folder.write("x.txt", "abc");
    EXPECT_TRUE(QFileInfo::exists(platform::programFile("x.txt")));
}

TEST(Platform, UserNameIsKnown) { EXPECT_FALSE(platform::userName().isEmpty()); }

TEST(Platform, StartDetachedTakesArgumentsLiterally) {
    QTemporaryDir dir;
    // A shell metacharacter in an argument must reach the program as text.
    const QString marker = dir.filePath("made; touch injected");
    QFileSystemWatcher watcher({dir.path()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    ASSERT_TRUE(platform::startDetached("/usr/bin/touch", {marker}));
    if (!QFileInfo::exists(marker))
        changed.wait(10000);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists("injected"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("injected")));
    EXPECT_FALSE(platform::startDetached("/nonexistent/program"));
}

TEST(Platform, AdministratorsAreRootOrInAnAdminGroup) {
    const struct {
        unsigned uid;
        QStringList groups;
        bool admin;
    } cases[] = {
        {0, {}, true},
        {1000, {"users", "sudo"}, true},
        {1000, {"wheel"}, true},
        {1000, {"admin", "video"}, true},
        {1000, {"users", "audio", "sudoers", "Admin", "adm"}, false},
        {1000, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::isAdministrator(c.uid, c.groups), c.admin) << c.groups.join(',').toStdString();

    const platform::UserIdentity someone{1234, {"wheel"}};
    platform::setUserIdentityForTest(&someone);
    EXPECT_EQ(platform::currentUserId(), 1234u);
    EXPECT_EQ(platform::currentGroupNames(), QStringList({"wheel"}));
    platform::setUserIdentityForTest(nullptr);
    EXPECT_FALSE(platform::currentGroupNames().isEmpty()); // the process's own primary group
}
