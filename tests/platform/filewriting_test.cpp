#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    const struct {
        unsigned folderMode, umask, file, folder;
    } cases[] = {
        {0755, 022, 0644, 0755},  // a private folder: the umask alone
        {0777, 022, 0666, 0777},  // shared with everyone
        {02775, 022, 0664, 0775}, // shared with a group
        {02770, 077, 0660, 0770}, // even a strict umask leaves the group its access
        {01777, 077, 0600, 0700}, // a public folder: others may not replace the user's files
        {01777, 022, 0644, 0755}, {03770, 077, 0600, 0700}, // a sticky group folder as well
    };
    for (const auto &c : cases) {
        QDir(folder.path()).mkpath("f");
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file("f")).constData(), c.folderMode), 0);
        ::umask(c.umask);
        EXPECT_EQ(modeOf(platform::newFilePermissions(folder.file("f/new.fqf"))), c.file)
            << std::oct << c.folderMode;
        EXPECT_EQ(modeOf(platform::newFolderPermissions(folder.file("f/backup"))), c.folder)
            << std::oct << c.folderMode;
    }
    // An existing model file is copied whatever the folder.
    folder.write("f/Golf.fqf", "x");
    QFile::setPermissions(folder.file("f/Golf.fqf"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(modeOf(platform::newFilePermissions(folder.file("f/Golf.ini"),
                                                  folder.file("f/Golf.fqf"))),
              0640u);
    // Any other file takes the umask alone, whatever the folder grants.
    ::chmod(QFile::encodeName(folder.file("f")).constData(), 0777);
    ::umask(077);
    EXPECT_EQ(modeOf(platform::ownFilePermissions()), 0600u);
    EXPECT_EQ(modeOf(platform::replacementPermissions(folder.file("f/x.csv"), {}, false)), 0600u);
    EXPECT_EQ(modeOf(platform::replacementPermissions(folder.file("f/x.fqf"), {}, true)), 0666u);
    ::umask(oldMask);
}
