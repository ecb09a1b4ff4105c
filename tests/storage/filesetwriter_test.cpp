#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "platform/filesetjournal.h"
#include "filewritechecks.h"
#include "platform/filewriting.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"

namespace {
using platform::FileIdentity;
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

namespace {
QStringList setOf(const TempProgramFolder &folder) {
    return {folder.file("a.fqf"), folder.file("b.fqm")};
}

// Writes "<prefix> a" and "<prefix> b" as the set, under the journal
// ".a.journal".
void saveSet(const TempProgramFolder &folder, const QByteArray &prefix) {
    FileSetWriter writer;
    writer.setJournal(folder.file(".a.journal"), setOf(folder));
    writer.addBytes(prefix + " a", folder.file("a.fqf"));
    writer.addBytes(prefix + " b", folder.file("b.fqm"));
    writer.commit();
}

// The same, with the process killed at `cut` (see setCommitHookForTest).
void saveSetKilledAt(const TempProgramFolder &folder, const QByteArray &prefix, int cut) {
    FileSetWriter::setCommitHookForTest([cut](int at) {
        if (at == cut)
            ::raise(SIGKILL);
    });
    saveSet(folder, prefix);
}

// Writes "new a" and "new b" over "old a" and "old b", in a child killed at
// `cut`.
bool killedCommit(const TempProgramFolder &folder, int cut) {
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    return runInChild([&] {
               saveSetKilledAt(folder, "new", cut);
               return true;
           }) == -SIGKILL;
}

// The file a killed commit staged for `name`, in its private folder.
QString stagedOf(const TempProgramFolder &folder, const QString &name) {
    const QStringList staging =
        QDir(folder.path())
            .entryList({"." + name + ".fendelquist-save-*"}, QDir::Dirs | QDir::Hidden);
    return staging.isEmpty() ? QString() : folder.file(staging[0] + "/" + name);
}

void editJournal(const TempProgramFolder &folder,
                 const std::function<void(QList<QByteArray> &)> &edit) {
    QList<QByteArray> lines = folder.read(".a.journal").split('\n');
    edit(lines);
    folder.write(".a.journal", lines.join('\n'));
}

// Gives the folder to the group of the other user the tests act as (mode
// `folderMode`) and writes "old a" and "old b" there with `fileMode`.
void shareOldSet(const TempProgramFolder &folder, unsigned folderMode, unsigned fileMode) {
    const QByteArray path = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(path.constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(path.constData(), folderMode), 0);
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    for (const char *f : {"a.fqf", "b.fqm"})
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file(f)).constData(), fileMode), 0);
}

qsizetype logLinesNaming(const QString &text) {
    return appLogs().applog().filter(text).size();
}
} // namespace

// A journal is followed only when it and every file it names are what its
// writer left: then all of it, else nothing. One that fails a check stays
// as it is, is named once in the log, and stands in the way of no save.
TEST(FileSetWriter, AJournalIsFollowedOnlyWhenEveryEntryIsSound) {
    using Folder = const TempProgramFolder &;
    const struct {
        const char *name;
        int cut;
        std::function<void(Folder)> tamper;
        bool followed;
        bool dropped = false; // set aside with nothing to keep
    } cases[] = {
        {"as the kill left it", 0, {}, true},
        {"one renamed before the kill", 1, {}, true},
        {"both renamed before the kill", 2, {}, true},
        {"a staged file written since", 0,
         [](Folder f) {
             QFile staged(stagedOf(f, "b.fqm"));
             ASSERT_TRUE(staged.open(QIODevice::Append));
             staged.write(" forged");
         },
         false},
        {"a staged file swapped for a link", 0,
         [](Folder f) {
             f.write("elsewhere", "new b");
             ASSERT_TRUE(QFile::remove(stagedOf(f, "b.fqm")));
             ASSERT_TRUE(QFile::link(f.file("elsewhere"), stagedOf(f, "b.fqm")));
         },
         false},
        {"a staged file missing", 0,
         [](Folder f) { ASSERT_TRUE(QFile::remove(stagedOf(f, "b.fqm"))); }, false, true},
        {"a staging folder others may write to", 0,
         [](Folder f) {
             ::chmod(QFile::encodeName(QFileInfo(stagedOf(f, "b.fqm")).path()).constData(), 0775);
         },
         false},
        {"a line that does not read", 0,
         [](Folder f) { editJournal(f, [](QList<QByteArray> &l) { l[2] = l[2].left(20); }); },
         false},
        {"a first line of something else", 0,
         [](Folder f) { editJournal(f, [](QList<QByteArray> &l) { l[0] = "journal"; }); }, false},
        {"a file outside the set", 0,
         [](Folder f) {
             plantLeftover(f, ".secret.fendelquist-save-AbC123", "secret", "planted");
             const FileIdentity id =
                 FileIdentity::of(f.file(".secret.fendelquist-save-AbC123/secret"));
             const FileIdentity folderId = FileIdentity::of(f.file(".secret.fendelquist-save-AbC123"));
             editJournal(f, [&](QList<QByteArray> &l) {
                 l.insert(1, ".secret.fendelquist-save-AbC123%2Fsecret secret " +
                                 QByteArray::number(id.size) + ' ' +
                                 QByteArray::number(id.modifiedNs) + ' ' +
                                 QByteArray::number(id.inode) + ' ' +
                                 QByteArray::number(folderId.device) + ' ' +
                                 QByteArray::number(folderId.inode) + " none");
             });
         },
         false},
        {"the journal a link", 0,
         [](Folder f) {
             ASSERT_TRUE(QFile::rename(f.file(".a.journal"), f.file("elsewhere.journal")));
             ASSERT_TRUE(QFile::link(f.file("elsewhere.journal"), f.file(".a.journal")));
         },
         false},
        // A member of the folder's group may link a file of the user's there.
        {"the journal a hard link", 0,
         [](Folder f) {
             ASSERT_EQ(::link(QFile::encodeName(f.file(".a.journal")).constData(),
                              QFile::encodeName(f.file("elsewhere.journal")).constData()),
                       0);
         },
         false},
        {"a journal of an earlier build", 0,
         [](Folder f) {
             editJournal(f, [](QList<QByteArray> &l) { l[0] = "fendelquist file set journal 1"; });
         },
         false},
        {"a folder others may write to named as the staging folder", 0,
         [](Folder f) {
             const QString staging = QFileInfo(stagedOf(f, "b.fqm")).path();
             ASSERT_TRUE(QDir().rename(staging, staging + "-moved"));
             ASSERT_TRUE(QDir().mkpath(staging));
             ASSERT_TRUE(QFile::copy(staging + "-moved/b.fqm", staging + "/b.fqm"));
         },
         false},
        {"a folder at the journal's name", 0,
         [](Folder f) {
             ASSERT_TRUE(QFile::remove(f.file(".a.journal")));
             ASSERT_TRUE(QDir().mkpath(f.file(".a.journal")));
         },
         false},
        // The very set saved since by other means: the journal would put
        // the older save over it.
        {"a target saved since", 0,
         [](Folder f) {
             f.write("a.fqf", "later a");
             f.write("b.fqm", "later b");
         },
         false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        ASSERT_TRUE(killedCommit(folder, c.cut));
        if (c.tamper)
            c.tamper(folder);
        const QString journal = folder.file(".a.journal");
        const qsizetype logged = logLinesNaming(journal);
        for (int open = 0; open < 2; ++open)
            EXPECT_NO_THROW(FileSetWriter::finishInterrupted(journal, setOf(folder)));
        if (c.followed) {
            EXPECT_EQ(folder.read("a.fqf"), "new a");
            EXPECT_EQ(folder.read("b.fqm"), "new b");
            EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
                << qPrintable(hiddenFiles(folder.path()).join(" "));
            continue;
        }
        const bool later = folder.read("a.fqf") == "later a";
        EXPECT_EQ(folder.read("a.fqf"), later ? "later a" : "old a");
        EXPECT_EQ(folder.read("b.fqm"), later ? "later b" : "old b");
        // One of the user's own is set aside, out of every later save's way,
        // never to be replayed; a link to elsewhere stays as it is.
        const bool symlink = QFileInfo(journal).isSymLink() || QFileInfo(journal).isDir();
        EXPECT_EQ(FileIdentity::of(journal).exists(), symlink);
        // It goes with its staging folders where they hold nothing found
        // nowhere else (the staged files as written, second names of the
        // files still in place); else it stays with them all.
        const QStringList aside = QDir(folder.path()).entryList(
            {".a.journal.set-aside-*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(aside.size(), symlink || c.dropped ? 0 : 1);
        if (c.dropped) {
            EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
                << qPrintable(hiddenFiles(folder.path()).join(" "));
        } else if (!symlink) {
            EXPECT_FALSE(hiddenFiles(folder.path()).filter(".fendelquist-save-").isEmpty());
        }
        EXPECT_EQ(logLinesNaming(journal), logged + 1);
        // The next save goes on all the same, with a journal of its own.
        const QByteArray left = fileBytes(journal); // a folder's: "<missing>"
        int journaled = 0;
        FileSetWriter::setCommitHookForTest([&](int at) {
            if (at == 0)
                journaled = int(QFileInfo::exists(journal) + QFileInfo::exists(journal + "." +
                                                             QString::number(::geteuid())));
        });
        EXPECT_NO_THROW(saveSet(folder, "newer"));
        FileSetWriter::setCommitHookForTest({});
        EXPECT_EQ(journaled, symlink ? 2 : 1);
        EXPECT_EQ(folder.read("a.fqf"), "newer a");
        EXPECT_EQ(folder.read("b.fqm"), "newer b");
        EXPECT_EQ(fileBytes(journal), left);
        EXPECT_EQ(logLinesNaming(journal), logged + 1);
    }
}

// Devices and inodes of 2^63 and more, as some file systems give them,
// read back from the journal as written: a commit cut off is finished.
TEST(FileSetWriter, AJournalOfIdentitiesOf2To63AndMoreIsFinished) {
    TempProgramFolder folder;
    FileIdentity::setHighBitsForTest(1ULL << 63);
    ASSERT_TRUE(killedCommit(folder, 1));
    QString why;
    const auto recorded =
        platform::parseJournal(folder.file(".a.journal"), folder.read(".a.journal"), &why);
    ASSERT_TRUE(recorded) << qPrintable(why);
    for (const platform::JournalEntry &e : *recorded)
        EXPECT_GE(e.stagedId.inode, 1ULL << 63);
    EXPECT_EQ(FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder)),
              QStringList{folder.file("b.fqm")});
    FileIdentity::setHighBitsForTest(0);
    EXPECT_EQ(folder.read("a.fqf"), "new a");
    EXPECT_EQ(folder.read("b.fqm"), "new b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// A cut-off save finished while its folder cannot be synced says so, and
// its journal stays until a later open has the renames on the disk.
TEST(FileSetWriter, AFinishedSaveThatCannotBeSyncedSaysSoAndIsFinishedAgain) {
    TempProgramFolder folder;
    ASSERT_TRUE(killedCommit(folder, 1));
    const auto resetHook = qScopeGuard([] { platform::StagedFileSet::setFaultHookForTest({}); });
    platform::StagedFileSet::setFaultHookForTest(
        [](const char *call, const QString &) { return qstrcmp(call, "fsync") == 0 ? EIO : 0; });
    try {
        FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder));
        ADD_FAILURE() << "a save not known on the disk was taken as finished";
    } catch (const FqException &e) {
        EXPECT_TRUE(e.message().contains("may not be on the disk yet")) << qPrintable(e.message());
    }
    EXPECT_TRUE(QFileInfo::exists(folder.file(".a.journal")));
    platform::StagedFileSet::setFaultHookForTest({});
    FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder));
    EXPECT_EQ(folder.read("a.fqf"), "new a");
    EXPECT_EQ(folder.read("b.fqm"), "new b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// The removal of leftovers every write runs takes a staging folder no
// journal names, and keeps those a pending journal names until the journal
// is finished: their files are what it renames into place.
TEST(FileSetWriter, LeftoversNamedByAPendingJournalStayUntilItIsFinished) {
    TempProgramFolder folder;
    ASSERT_TRUE(killedCommit(folder, 1));
    const QString planted = ".b.fqm.fendelquist-save-Zz9Yy8";
    plantLeftover(folder, planted, "b.fqm", "left by a write killed before its commit");
    const QString pendingA = stagedOf(folder, "a.fqf");
    const QString pendingB = stagedOf(folder, "b.fqm");

    FileSetWriter::removeLeftovers(setOf(folder));
    EXPECT_FALSE(QFileInfo::exists(folder.file(planted)));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(pendingA).path()));
    EXPECT_TRUE(QFileInfo::exists(pendingB));

    EXPECT_EQ(FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder)),
              QStringList{folder.file("b.fqm")});
    EXPECT_EQ(folder.read("a.fqf"), "new a");
    EXPECT_EQ(folder.read("b.fqm"), "new b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// Another user of a public folder (1777) or of a group's (2770) leaves a
// journal naming files of their own staged for the owner's: the owner's
// open and save go on, nothing of theirs replaces the owner's files nor is
// removed, and the log names the journal once.
TEST(FileSetWriter, AnotherUsersJournalIsNotFollowed) {
    for (const unsigned mode : {01777u, 02770u}) {
        SCOPED_TRACE(mode);
        TempProgramFolder folder;
        shareOldSet(folder, mode, 0666);
        const std::optional<bool> planted = runAsOtherUser(65534, 65534, 022, [&] {
            saveSetKilledAt(folder, "planted", 0);
            return true;
        });
        if (!planted)
            GTEST_SKIP() << "needs to run as root to act as another user";
        const QString journal = folder.file(".a.journal");
        ASSERT_TRUE(QFileInfo(journal).exists());
        const QStringList theirs = hiddenFiles(folder.path());
        const qsizetype logged = logLinesNaming(journal);

        EXPECT_TRUE(FileSetWriter::finishInterrupted(journal, setOf(folder)).isEmpty());
        EXPECT_EQ(folder.read("a.fqf"), "old a");
        EXPECT_NO_THROW(saveSet(folder, "mine"));
        EXPECT_EQ(folder.read("a.fqf"), "mine a");
        EXPECT_EQ(folder.read("b.fqm"), "mine b");
        EXPECT_EQ(hiddenFiles(folder.path()), theirs);
        EXPECT_EQ(logLinesNaming(journal), logged + 1);
        // A save of the owner's killed half-way keeps its journal beside
        // theirs, where the owner's next open finds and finishes it.
        ASSERT_EQ(runInChild([&] {
                      saveSetKilledAt(folder, "cut", 1);
                      return true;
                  }),
                  -SIGKILL);
        EXPECT_EQ(FileSetWriter::finishInterrupted(journal, setOf(folder)),
                  QStringList{folder.file("b.fqm")});
        EXPECT_EQ(folder.read("a.fqf"), "cut a");
        EXPECT_EQ(folder.read("b.fqm"), "cut b");
        EXPECT_EQ(hiddenFiles(folder.path()), theirs);
    }
}

// An open racing another process's save: finding the journal held, it waits
// for the save to end and then finds the set whole, nothing left to finish.
TEST(FileSetWriter, AnOpenRacingAnotherProcesssSaveWaitsForItsEnd) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    StalledSaver saver([&] { saveSet(folder, "new"); }); // half-way through its renames
    bool waited = false;
    FileSetWriter::setWaitHookForTest([&] {
        waited = true;
        saver.goOn();
    });
    const QStringList renamed =
        FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder));
    FileSetWriter::setWaitHookForTest({});
    EXPECT_TRUE(waited);
    EXPECT_TRUE(saver.ended());
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_EQ(folder.read("a.fqf"), "new a");
    EXPECT_EQ(folder.read("b.fqm"), "new b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// Two accounts in a group's folder (2770): A's save killed before its first
// rename, B's save after it. A's next open keeps B's set: A's journal
// records what it replaces, which is gone, so it is set aside, never
// replayed, and the log names it.
TEST(FileSetWriter, AnOlderSaveIsNeverReplayedOverANewerOne) {
    TempProgramFolder folder;
    shareOldSet(folder, 02770, 0660);
    ASSERT_EQ(runInChild([&] {
                  saveSetKilledAt(folder, "A's", 0);
                  return true;
              }),
              -SIGKILL);
    const std::optional<bool> saved = runAsOtherUser(65534, 65534, 002, [&] {
        saveSet(folder, "B's");
        return true;
    });
    if (!saved)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(*saved);
    ASSERT_EQ(folder.read("a.fqf"), "B's a");
    const QString journal = folder.file(".a.journal");
    const qsizetype logged = logLinesNaming(journal);
    EXPECT_TRUE(FileSetWriter::finishInterrupted(journal, setOf(folder)).isEmpty());
    EXPECT_EQ(folder.read("a.fqf"), "B's a");
    EXPECT_EQ(folder.read("b.fqm"), "B's b");
    EXPECT_FALSE(FileIdentity::of(journal).exists());
    EXPECT_EQ(logLinesNaming(journal), logged + 1);
    EXPECT_NO_THROW(saveSet(folder, "A's next"));
    EXPECT_EQ(folder.read("b.fqm"), "A's next b");
}

// A writer stalled half-way through its renames holds the set's lock: a
// reader, a recovery and a second writer whose wait runs out are refused
// and touch nothing; when the first goes on, the set is its save whole.
TEST(FileSetWriter, NothingReadsOrWritesIntoASaveAtWork) {
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    folder.write("b.fqm", "old b");
    StalledSaver saver([&] { saveSet(folder, "first"); });
    FileSetWriter::setLockWaitForTest(0); // the wait runs out at once
    int waits = 0;
    FileSetWriter::setWaitHookForTest([&] { ++waits; });
    const QString journal = folder.file(".a.journal");
    const QString busy = "EInOutError: a is being saved by another program; try again";
    EXPECT_EQ(thrown([&] { FileSetWriter::finishInterrupted(journal, setOf(folder)); }), busy);
    EXPECT_EQ(thrown([&] { FileSetReadLock reading(journal, [] {}); }), busy);
    EXPECT_EQ(thrown([&] { saveSet(folder, "second"); }), busy);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(folder.read("b.fqm"), "old b"); // nothing of the second save
    saver.goOn();
    EXPECT_TRUE(saver.ended());
    EXPECT_EQ(folder.read("a.fqf"), "first a");
    EXPECT_EQ(folder.read("b.fqm"), "first b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
    EXPECT_NO_THROW(saveSet(folder, "second"));
    EXPECT_EQ(folder.read("b.fqm"), "second b");
}

namespace {
// Refuses every hard link, as a file system or share without them does.
int noLinks(const char *call, const QString &) {
    return std::strcmp(call, "link") == 0 ? EPERM : 0;
}
} // namespace

// Whole or not at all, with links and where every link is refused: a
// rename refused half-way puts every file back; a kill at any step is
// finished by the next open, read whole by a running copy and saved over.
TEST(FileSetWriter, ASetIsWholeOrNotAtAllAlsoWithoutLinks) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with links" : "without links");
        for (const char *refused : {"a.fqf", "b.fqm"}) {
            SCOPED_TRACE(refused);
            TempProgramFolder folder;
            folder.write("a.fqf", "old a");
            folder.write("b.fqm", "old b");
            platform::StagedFileSet::setFaultHookForTest(
                [&](const char *call, const QString &target) {
                    if (std::strcmp(call, "rename") == 0 && target.endsWith(refused))
                        return EACCES;
                    return links ? 0 : noLinks(call, target);
                });
            EXPECT_TRUE(thrown([&] { saveSet(folder, "new"); }).contains("Permission denied"));
            platform::StagedFileSet::setFaultHookForTest({});
            EXPECT_EQ(folder.read("a.fqf"), "old a");
            EXPECT_EQ(folder.read("b.fqm"), "old b");
            EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
                << qPrintable(hiddenFiles(folder.path()).join(" "));
        }
        for (int cut = -1; cut <= 2; ++cut) {
            SCOPED_TRACE(cut);
            TempProgramFolder folder;
            if (!links)
                platform::StagedFileSet::setFaultHookForTest(noLinks);
            ASSERT_TRUE(killedCommit(folder, cut));
            platform::StagedFileSet::setFaultHookForTest({});
            const QString journal = folder.file(".a.journal");
            const QByteArray want = cut < 0 ? "old" : "new";
            EXPECT_EQ(runInChild([&] { // a running copy's read
                          const FileSetReadLock reading(journal, [&] {
                              FileSetWriter::finishInterrupted(journal, setOf(folder));
                          });
                          return folder.read("a.fqf") == want + " a" &&
                                 folder.read("b.fqm") == want + " b";
                      }),
                      0);
            EXPECT_EQ(folder.read("a.fqf"), want + " a");
            EXPECT_EQ(folder.read("b.fqm"), want + " b");
            EXPECT_NO_THROW(saveSet(folder, "newer"));
            EXPECT_EQ(folder.read("a.fqf"), "newer a");
            EXPECT_EQ(folder.read("b.fqm"), "newer b");
            EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
                << qPrintable(hiddenFiles(folder.path()).join(" "));
        }
    }
    // A set without a journal cannot move its old files aside: where no
    // second name can be made it is refused, with the reason, before any
    // rename.
    TempProgramFolder folder;
    folder.write("a.fqf", "old a");
    platform::StagedFileSet::setFaultHookForTest(noLinks);
    FileSetWriter writer;
    writer.addBytes("new a", folder.file("a.fqf"));
    writer.addBytes("new b", folder.file("b.fqm"));
    EXPECT_TRUE(thrown([&] { writer.commit(); }).contains("no second name"));
    EXPECT_EQ(folder.read("a.fqf"), "old a");
    EXPECT_FALSE(folder.exists("b.fqm"));
}

// Another member of a group's folder cannot link the owner's files that
// only the owner may write, and never moves them into a private folder of
// their own (a kill would leave them where their owner cannot reach): the
// save is refused before any rename, with the reason.
TEST(FileSetWriter, AFileThatCanGetNoSecondNameIsNotReplacedInPart) {
    TempProgramFolder folder;
    shareOldSet(folder, 02770, 0644);
    const std::optional<bool> refused = runAsOtherUser(65534, 65534, 002, [&] {
        const QString error = thrown([&] { saveSet(folder, "theirs"); });
        if (!error.contains("no second name"))
            fprintf(stderr, "%s\n", qPrintable(error));
        return error.contains("no second name");
    });
    if (!refused)
        GTEST_SKIP() << "needs to run as root to act as another user";
    EXPECT_TRUE(*refused);
    EXPECT_EQ(folder.read("a.fqf"), "old a");
    EXPECT_EQ(folder.read("b.fqm"), "old b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// A save that replaces files of another account (group-writable, in a
// group's folder) keeps their second names in its private folders only
// while it commits: afterwards nothing of it is left beside the set.
TEST(FileSetWriter, ASaveOverAnotherAccountsFilesLeavesNothingBehind) {
    TempProgramFolder folder;
    shareOldSet(folder, 02770, 0666);
    const std::optional<bool> saved = runAsOtherUser(65534, 65534, 002, [&] {
        saveSet(folder, "theirs");
        return true;
    });
    if (!saved)
        GTEST_SKIP() << "needs to run as root to act as another user";
    EXPECT_TRUE(*saved);
    EXPECT_EQ(folder.read("a.fqf"), "theirs a");
    EXPECT_EQ(folder.read("b.fqm"), "theirs b");
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

namespace {
// The set of four files, for a save stopped before its fourth rename.
QStringList fourOf(const TempProgramFolder &folder) {
    return {folder.file("a.fqf"), folder.file("b.fqm"), folder.file("c.fqv"),
            folder.file("d.fqe")};
}

void saveFour(const TempProgramFolder &folder, const QByteArray &prefix) {
    FileSetWriter writer;
    writer.setJournal(folder.file(".a.journal"), fourOf(folder));
    for (const QString &f : fourOf(folder))
        writer.addBytes(prefix + ' ' + QFile::encodeName(QFileInfo(f).fileName()), f);
    writer.commit();
}

// Whether the four files are the save `prefix` whole.
bool fourAre(const TempProgramFolder &folder, const QByteArray &prefix) {
    for (const QString &f : fourOf(folder))
        if (folder.read(QFileInfo(f).fileName()) !=
            prefix + ' ' + QFile::encodeName(QFileInfo(f).fileName()))
            return false;
    return true;
}

// Another account that holds, from `take` on until the object goes, what
// `take` took (a child process acting as that account).
class OtherAccountHolding {
public:
    OtherAccountHolding(unsigned uid, unsigned gid, const std::function<void()> &take) {
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0 || (pid_ = ::fork()) < 0) {
            ADD_FAILURE() << "cannot start the other account";
            return;
        }
        if (pid_ == 0) {
            ::close(ready_[0]);
            ::close(release_[1]);
            const gid_t groups[] = {gid};
            char c = 0;
            if (::setgroups(1, groups) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(3);
            take();
            if (::write(ready_[1], "r", 1) != 1 || ::read(release_[0], &c, 1) < 0)
                ::_exit(2);
            ::_exit(0);
        }
        ::close(std::exchange(ready_[1], -1));
        ::close(std::exchange(release_[0], -1));
        char c = 0;
        EXPECT_EQ(::read(ready_[0], &c, 1), 1);
    }
    ~OtherAccountHolding() {
        if (pid_ <= 0)
            return;
        ::close(release_[1]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(ready_[0]);
    }
    OtherAccountHolding(const OtherAccountHolding &) = delete;
    OtherAccountHolding &operator=(const OtherAccountHolding &) = delete;

private:
    int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
    pid_t pid_ = -1;
};
} // namespace

// Two members of a group's drop folder (2730: they may enter and write it,
// not list it). A save stopped before its first and before its fourth
// rename holds the other member's open and save off; when it goes on, the
// set is that save whole, and the other member saves after it.
TEST(FileSetWriter, AFolderThatCannotBeListedIsLockedAsAnyOther) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    for (const int step : {1, 4}) { // the hook's calls: the journal placed, then each rename
        SCOPED_TRACE(step);
        TempProgramFolder folder;
        shareOldSet(folder, 02730, 0660);
        for (const QString &f : fourOf(folder).mid(2)) {
            folder.write(QFileInfo(f).fileName(), "old");
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0660), 0);
        }
        StalledSaver saver([&] { saveFour(folder, "first"); }, step);
        const QString busy = "EInOutError: a is being saved by another program; try again";
        EXPECT_EQ(runAsOtherUser(65534, 65534, 002,
                                 [&] {
                                     FileSetWriter::setLockWaitForTest(0);
                                     const QString read = thrown([&] {
                                         FileSetReadLock reading(folder.file(".a.journal"), [] {});
                                     });
                                     const QString saved = thrown([&] { saveFour(folder, "second"); });
                                     if (read != busy || saved != busy)
                                         fprintf(stderr, "%s\n%s\n", qPrintable(read),
                                                 qPrintable(saved));
                                     return read == busy && saved == busy;
                                 }),
                  true);
        saver.goOn();
        EXPECT_TRUE(saver.ended());
        EXPECT_TRUE(fourAre(folder, "first"));
        EXPECT_EQ(runAsOtherUser(65534, 65534, 002,
                                 [&] {
                                     saveFour(folder, "second");
                                     return true;
                                 }),
                  true);
        EXPECT_TRUE(fourAre(folder, "second"));
    }
}

// A third account that may only read the owner's folder (0755) takes every
// lock it can open there (the folder itself, the lock file): the owner's
// open and save go on at once. Where the lock file lets anyone open it, a
// save is refused with the reason, and an open still reads.
TEST(FileSetWriter, AnAccountThatMayOnlyReadHoldsNoSaveOff) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    TempProgramFolder folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    saveSet(folder, "old"); // the lock file is there
    const QByteArray lockFile = QFile::encodeName(folder.file(".fendelquist.lock"));
    const QString journal = folder.file(".a.journal");
    FileSetWriter::setLockWaitForTest(0);
    {
        int taken = 0;
        const OtherAccountHolding reader(65534, 65534, [&] {
            for (const auto &[path, flags] : {std::pair{QFile::encodeName(folder.path()),
                                                        O_RDONLY | O_DIRECTORY},
                                              {lockFile, O_RDONLY}, {lockFile, O_RDWR}}) {
                const int fd = ::open(path.constData(), flags);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                    ::flock(fd, LOCK_SH | LOCK_NB);
                taken += fd >= 0;
            }
            if (taken != 1) // the folder alone
                ::_exit(4);
        });
        EXPECT_NO_THROW(FileSetReadLock(journal, [] {}));
        EXPECT_NO_THROW(saveSet(folder, "owner's"));
        EXPECT_EQ(folder.read("b.fqm"), "owner's b");
    }
    ASSERT_EQ(::chmod(lockFile.constData(), 0644), 0);
    ASSERT_EQ(::chown(lockFile.constData(), 65534, 65534), 0); // not the owner's to narrow
    EXPECT_EQ(thrown([&] { saveSet(folder, "refused"); }),
              "EInOutError: a cannot be locked: its lock file \"" + QFile::decodeName(lockFile) +
                  "\" belongs to an account that may not write the folder");
    EXPECT_EQ(folder.read("a.fqf"), "owner's a");
    EXPECT_NO_THROW(FileSetReadLock(journal, [] {}));
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// Two copies of the program write the same file and the same set a hundred
// times at once: neither removes what the other is still writing.
TEST(FileSetWriter, TwoCopiesOfTheProgramNeverUndoEachOthersWork) {
    TempProgramFolder folder;
    folder.write("one.txt", "old");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t copies[2];
    for (pid_t &copy : copies) {
        copy = ::fork();
        ASSERT_GE(copy, 0);
        if (copy != 0)
            continue;
        ::close(gate[1]);
        char c = 0;
        (void)::read(gate[0], &c, 1); // all start at once
        int failures = 0;
        const auto count = [&](const QString &failure) {
            if (!failure.isEmpty()) {
                fprintf(stderr, "%s\n", qPrintable(failure));
                ++failures;
            }
        };
        const QByteArray who = QByteArray::number(::getpid()) + '-';
        for (int i = 0; i < 100; ++i)
            count(platform::replaceFile(folder.file("one.txt"), who + QByteArray::number(i)));
        for (int i = 0; i < 100; ++i)
            count(thrown([&] { saveSet(folder, who + QByteArray::number(i)); }));
        ::_exit(failures == 0 ? 0 : 1);
    }
    ::close(gate[1]);
    for (const pid_t copy : copies) {
        int status = 0;
        ::waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::close(gate[0]);
    const QByteArray a = folder.read("a.fqf");
    EXPECT_EQ(folder.read("b.fqm"), a.chopped(1) + 'b'); // one save whole
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
        << qPrintable(hiddenFiles(folder.path()).join(" "));
}

// Every sync a save asks for is checked, the files' and the folders' alike.
// The k-th failing refuses the save (the set as it was) or, once its files
// are in place, says it may not be on the disk yet: never plain success.
// Either way the next open finds the set whole and leaves nothing behind.
TEST(FileSetWriter, AFailedSyncIsNeverASave) {
    int syncs = 0;
    const auto failingAt = [&](int k) {
        platform::StagedFileSet::setFaultHookForTest([&syncs, k](const char *call, const QString &) {
            return std::strcmp(call, "fsync") == 0 && ++syncs == k ? EIO : 0;
        });
    };
    {
        TempProgramFolder folder;
        failingAt(0);
        saveSet(folder, "counted");
    }
    const int total = syncs;
    EXPECT_GE(total, 9); // three marks, two files, the journal, its folder twice, the set's
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        TempProgramFolder folder;
        folder.write("a.fqf", "old a");
        folder.write("b.fqm", "old b");
        syncs = 0;
        failingAt(k);
        const QString error = thrown([&] { saveSet(folder, "new"); });
        platform::StagedFileSet::setFaultHookForTest({});
        const QByteArray now = folder.read("a.fqf").chopped(2);
        if (now == "new")
            EXPECT_EQ(error, "EInOutError: a was saved but may not be on the disk yet: " +
                                 platform::systemReason(EIO));
        else
            EXPECT_TRUE(error.startsWith("EInOutError: Cannot write file") ||
                        error.startsWith("EFCreateError: Cannot create file"))
                << qPrintable(error);
        EXPECT_EQ(folder.read("b.fqm"), now + " b");
        EXPECT_NO_THROW(FileSetWriter::finishInterrupted(folder.file(".a.journal"), setOf(folder)));
        EXPECT_EQ(folder.read("a.fqf"), now + " a");
        EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty())
            << qPrintable(hiddenFiles(folder.path()).join(" "));

        // A file written alone: refused, or told.
        folder.write("one.txt", "old");
        syncs = 0;
        failingAt(k);
        const QString reason = platform::replaceFile(folder.file("one.txt"), "new");
        platform::StagedFileSet::setFaultHookForTest({});
        if (syncs < k)
            continue; // it asks for fewer
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(reason.contains("may not be on the disk yet"), folder.read("one.txt") == "new")
            << qPrintable(reason);
    }
}

// The tests' guard puts back every hook a test leaves set (the first test
// leaves one; the second would see it run).
TEST(FileSetWriterHooks, ALeftHookIsPutBackByTheGuard) {
    FileSetWriter::setCommitHookForTest([](int) { ADD_FAILURE() << "a hook left set ran"; });
    FileSetWriter::setFailureHookForTest([](const QString &) { ADD_FAILURE() << "left"; });
    FileSetWriter::setSyncHookForTest([](const QString &) { ADD_FAILURE() << "left"; });
    platform::StagedFileSet::setFaultHookForTest([](const char *, const QString &) { return EIO; });
    platform::StagedFileSet::setStagedHookForTest([](const QString &) { ADD_FAILURE() << "left"; });
    FileSetWriter::setLockWaitForTest(0);
}

TEST(FileSetWriterHooks, TheNextTestSeesNone) {
    TempProgramFolder folder;
    EXPECT_NO_THROW(saveSet(folder, "clean"));
    EXPECT_EQ(folder.read("a.fqf"), "clean a");
}
