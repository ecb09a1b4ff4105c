#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"

namespace {
QStringList hiddenFiles(const QString &folder) {
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden);
}
} // namespace

TEST(FileSetWriter, NothingReachesTheTargetsBeforeCommit) {
    TempProgramFolder folder;
    folder.write("a.txt", "old a");
    folder.write("b.txt", "old b");
    {
        FileSetWriter writer;
        writer.addBytes("new a", folder.file("a.txt"));
        writer.addBytes("new b", folder.file("b.txt"));
        EXPECT_EQ(folder.read("a.txt"), "old a");
        EXPECT_EQ(hiddenFiles(folder.path()).size(), 2);
    } // dropped without commit
    EXPECT_EQ(folder.read("a.txt"), "old a");
    EXPECT_EQ(folder.read("b.txt"), "old b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());

    FileSetWriter writer;
    writer.addBytes("new a", folder.file("a.txt"));
    writer.addBytes("new c", folder.file("c.txt"));
    writer.commit();
    EXPECT_EQ(folder.read("a.txt"), "new a");
    EXPECT_EQ(folder.read("c.txt"), "new c");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());
}

TEST(FileSetWriter, AFailureHalfWayLeavesEveryOldFile) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    FileSetWriter::setFailureHookForTest([](const QString &target) {
        if (target.endsWith(".fqm"))
            throw FqException("Disk full", "EInOutError");
    });
    try {
        FileSetWriter writer;
        GridModel grid({GridColumn{}});
        grid.setCell(grid.addRow(), 0, "row");
        writer.addGrid(grid, folder.file("a.fqf"));
        writer.addBytes("new b", folder.file("b.fqm"));
        writer.commit();
        ADD_FAILURE() << "no failure";
    } catch (const FqException &e) {
        EXPECT_EQ(e.message(), "Disk full");
    }
    FileSetWriter::setFailureHookForTest({});
    EXPECT_EQ(folder.read("a.fqf"), "old a");
    EXPECT_EQ(folder.read("b.fqm"), "old b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());
}

TEST(FileSetWriter, ARenameRefusedHalfWayPutsBackTheFilesAlreadyReplaced) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write("c.fqt/blocker", "x"); // a folder in the way: its rename fails
    FileSetWriter writer;
    writer.addBytes("new a", folder.file("a.fqf"));
    writer.addBytes("new b", folder.file("b.fqm"));
    writer.addBytes("new c", folder.file("c.fqt"));
    EXPECT_THROW(writer.commit(), FqException);
    EXPECT_EQ(folder.read("a.fqf"), "old a");
    EXPECT_FALSE(folder.exists("b.fqm"));
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());
}

// A file replaced keeps its rights; a link where a file goes is replaced by
// the file, its target never written (also in a journal's finish).
TEST(FileSetWriter, KeepsPermissionsAndReplacesALinkInItsPlace) {
    TempProgramFolder folder;
    folder.write("data.fqf", "old");
    QFile::setPermissions(folder.file("data.fqf"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    folder.write("real/victim", "keep");
    ASSERT_TRUE(QFile::link(folder.file("real/victim"), folder.file("link.fqm")));
    ASSERT_TRUE(QFile::link(folder.file("real/nothing"), folder.file("dangling.fqv")));
    FileSetWriter writer;
    writer.addBytes("new", folder.file("data.fqf"));
    writer.addBytes("new", folder.file("link.fqm"));
    writer.addBytes("new", folder.file("dangling.fqv"));
    writer.commit();
    EXPECT_EQ(QFile::permissions(folder.file("data.fqf")) & 0x0FFF,
              (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser |
               QFile::WriteUser) &
                  0x0FFF);
    for (const char *name : {"link.fqm", "dangling.fqv"}) {
        EXPECT_FALSE(QFileInfo(folder.file(name)).isSymLink()) << name;
        EXPECT_EQ(folder.read(name), "new") << name;
    }
    EXPECT_EQ(folder.read("real/victim"), "keep");
    EXPECT_FALSE(folder.exists("real/nothing"));

    // A journal naming a link's place renames the staged file over the link.
    ASSERT_TRUE(QFile::remove(folder.file("link.fqm")));
    ASSERT_TRUE(QFile::link(folder.file("real/victim"), folder.file("link.fqm")));
    folder.write(".link.fqm.AbC123", "newer");
    folder.write(".j", "fendelquist file set journal 1\n.link.fqm.AbC123 link.fqm\n");
    EXPECT_EQ(FileSetWriter::finishInterrupted(folder.file(".j"), {folder.file("link.fqm")}),
              QStringList{folder.file("link.fqm")});
    EXPECT_EQ(folder.read("link.fqm"), "newer");
    EXPECT_EQ(folder.read("real/victim"), "keep");
}

TEST(FileSetWriter, AMissingFolderIsAClearError) {
    TempProgramFolder folder;
    FileSetWriter writer;
    try {
        writer.addBytes("x", folder.file("gone/a.fqf"));
        ADD_FAILURE() << "no failure";
    } catch (const FqException &e) {
        EXPECT_EQ(e.className(), "EFCreateError");
        EXPECT_TRUE(e.message().contains("a.fqf")) << qPrintable(e.message());
    }
}

// A journal lies in a folder others may write: it renames only the staged
// files of the set it is asked for, named as the writer names them, and
// nothing while its writer still holds it.
TEST(FileSetWriter, AJournalFinishesOnlyTheRenamesOfTheSetsOwnFiles) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write(".a.fqf.AbC123", "new a");
    folder.write(".a.fqf.AbC123.old", "old a");
    folder.write("secret", "keep");
    folder.write(".secret.QwErTy", "planted");
    folder.write("b.fqm", "old b");
    folder.write("planted", "planted");
    folder.write("sub/.b.fqm.ZzZzZz", "planted");
    const QString journal = folder.file(".a.journal");
    folder.write(".a.journal", "fendelquist file set journal 1\n"
                               ".a.fqf.AbC123 a.fqf\n"
                               ".secret.QwErTy secret\n"     // not a file of the set
                               "planted b.fqm\n"             // not named as a staged file
                               "sub%2F.b.fqm.ZzZzZz b.fqm\n" // not beside its target
                               ".b.fqm.gone b.fqm\n");       // renamed before the cut
    const QStringList set = {folder.file("a.fqf"), folder.file("b.fqm")};

    // While its writer holds it, it is the writer's.
    {
        const int held = ::open(QFile::encodeName(journal).constData(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_TRUE(FileSetWriter::finishInterrupted(journal, set).isEmpty());
        ::close(held);
        EXPECT_TRUE(folder.exists(".a.journal"));
    }
    EXPECT_EQ(FileSetWriter::finishInterrupted(journal, set), QStringList{folder.file("a.fqf")});
    EXPECT_EQ(folder.read("a.fqf"), "new a");
    EXPECT_EQ(folder.read("b.fqm"), "old b");
    EXPECT_EQ(folder.read("secret"), "keep");
    EXPECT_TRUE(folder.exists("planted"));
    EXPECT_EQ(hiddenFiles(folder.path()), QStringList{".secret.QwErTy"});

    // A file of that name that is no journal of ours renames nothing.
    folder.write(".a.journal", "something else\n.a.fqf.AbC123 a.fqf\n");
    folder.write(".a.fqf.AbC123", "newer a");
    EXPECT_TRUE(FileSetWriter::finishInterrupted(journal, set).isEmpty());
    EXPECT_EQ(folder.read("a.fqf"), "new a");
}
