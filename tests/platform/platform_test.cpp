/*
 * Tests the platform layer's answers about where the program keeps its files, when a folder beside
 * the executable counts as a portable copy, who the user is, and how programs are started. Each
 * test checks a pure function on prepared inputs where it can, such as the portable rule fed an
 * inspected folder or the administrator rule fed a uid and group names. It touches the real file
 * system or processes only where that is the point, as with the detached start. The user identity
 * override is set and then cleared within one test, so later tests see the process's own account.
 */
#include <QDir>
#include <QFile>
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
    // While `folder` lives, a file written into it is found through programFile, so the program
    // folder is that temporary folder.
    folder.write("x.txt", "abc");
    EXPECT_TRUE(QFileInfo::exists(platform::programFile("x.txt")));
}

TEST(Platform, ExecutableFolderIsTheProgramFolderOnlyWhenMarkedPortable) {
    using platform::EntryKind;
    // Each row places the two entries in a fresh folder; only a writable folder whose marker or
    // settings name is a regular file is portable.
    const struct {
        const char *name;
        EntryKind marker;
        EntryKind settings;
        bool writable;
        bool portable;
    } cases[] = {
        {"marker", EntryKind::File, EntryKind::Missing, true, true},
        {"settings file from an earlier run", EntryKind::Missing, EntryKind::File, true, true},
        {"marker and settings file", EntryKind::File, EntryKind::File, true, true},
        {"neither (a build tree)", EntryKind::Missing, EntryKind::Missing, true, false},
        {"marker, folder not writable", EntryKind::File, EntryKind::Missing, false, false},
        {"settings file, folder not writable", EntryKind::Missing, EntryKind::File, false, false},
        {"marker is a folder", EntryKind::Folder, EntryKind::Missing, true, false},
        {"settings name is a folder", EntryKind::Missing, EntryKind::Folder, true, false},
    };
    // Missing places nothing; an ASSERT inside the lambda ends only the lambda, not the test.
    const auto place = [](const QDir &dir, const char *name, EntryKind kind) {
        if (kind == EntryKind::Folder) {
            ASSERT_TRUE(dir.mkdir(name));
        } else if (kind == EntryKind::File) {
            ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        place(QDir(dir.path()), "fendelquist.portable", c.marker);
        place(QDir(dir.path()), "fendelquist.ini", c.settings);
        platform::ExecutableFolder found = platform::inspectExecutableFolder(dir.path());
        EXPECT_EQ(found.portableMarker, c.marker);
        EXPECT_EQ(found.settingsFile, c.settings);
        // A temporary folder this process made is always writable to it, so writability is checked
        // here and then overridden.
        EXPECT_TRUE(found.writable);
        // Taking write access away does not hold for root, so the rule gets it from the row.
        found.writable = c.writable;
        EXPECT_EQ(platform::isPortableCopy(found), c.portable);
    }
}

TEST(Platform, UserNameIsKnown) { EXPECT_FALSE(platform::userName().isEmpty()); }

TEST(Platform, StartDetachedTakesArgumentsLiterally) {
    QTemporaryDir dir;
    // A shell metacharacter in an argument must reach the program as text.
    const QString marker = dir.filePath("made; touch injected");
    // startDetached may return before the child has run, so the test waits for the folder to
    // change, up to ten seconds, only if the file is not there yet.
    QFileSystemWatcher watcher({dir.path()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    ASSERT_TRUE(platform::startDetached("/usr/bin/touch", {marker}));
    if (!QFileInfo::exists(marker))
        changed.wait(10000);
    EXPECT_TRUE(QFileInfo::exists(marker));
    // A shell would have run the text after the semicolon and made `injected` in the working
    // folder.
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
    // Group names match exactly: "sudoers", "Admin" and "adm" give no rights.
    for (const auto &c : cases)
        EXPECT_EQ(platform::isAdministrator(c.uid, c.groups), c.admin) << c.groups.join(',').toStdString();

    const platform::UserIdentity someone{1234, {"wheel"}};
    platform::setUserIdentityForTest(&someone);
    EXPECT_EQ(platform::currentUserId(), 1234u);
    EXPECT_EQ(platform::currentGroupNames(), QStringList({"wheel"}));
    // Clearing the override restores the process's own identity for later tests.
    platform::setUserIdentityForTest(nullptr);
    EXPECT_FALSE(platform::currentGroupNames().isEmpty()); // the process's own primary group
}
