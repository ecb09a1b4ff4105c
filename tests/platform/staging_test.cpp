#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/staging.h"
#include "testsupport.h"

namespace {
bool marked(const QString &folder) {
    const platform::Descriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    return fd.fd >= 0 && platform::isMarkedStagingFolder(fd.fd);
}
} // namespace

// A staging folder proves itself made here by a mark naming that very
// folder: a folder of the user's that merely has such a name, one with a
// mark copied from another, and one others may write to prove nothing, and
// only what proves itself is removed as a leftover.
TEST(Staging, OnlyAFolderMadeForAWriteIsRemovedAsALeftover) {
    TempProgramFolder folder;
    const QString target = folder.file("Golf.fqf");
    QByteArray made;
    platform::Descriptor fd;
    ASSERT_EQ(platform::makeStagingFolder(target, made, fd), 0);
    fd = platform::Descriptor(); // as a killed write leaves it
    const QString left = QFile::decodeName(made);
    EXPECT_TRUE(platform::isStagingFolderName(QFileInfo(left).fileName(), "Golf.fqf"));
    EXPECT_TRUE(marked(left));

    const QString named = folder.file(".Golf.fqf.fendelquist-save-backup");
    folder.write(".Golf.fqf.fendelquist-save-backup/Golf.fqf", "the user's");
    ::chmod(QFile::encodeName(named).constData(), 0700);
    const QString copied = folder.file(".Golf.fqf.fendelquist-save-Copy01");
    ASSERT_TRUE(QDir().mkpath(copied));
    ::chmod(QFile::encodeName(copied).constData(), 0700);
    ASSERT_TRUE(QFile::copy(left + "/.fendelquist-staging", copied + "/.fendelquist-staging"));
    const QString open = folder.file(".Golf.fqf.fendelquist-save-Open01");
    ASSERT_EQ(platform::makeStagingFolder(target, made, fd), 0);
    fd = platform::Descriptor();
    ASSERT_TRUE(QDir().rename(QFile::decodeName(made), open));
    ::chmod(QFile::encodeName(open).constData(), 0770);
    EXPECT_FALSE(marked(named));
    EXPECT_FALSE(marked(copied));
    EXPECT_FALSE(marked(open));

    platform::removeLeftovers({target});
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(folder.read(".Golf.fqf.fendelquist-save-backup/Golf.fqf"), "the user's");
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_TRUE(QFileInfo::exists(open));
}
