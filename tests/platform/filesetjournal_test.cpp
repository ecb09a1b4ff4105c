#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filesetjournal.h"
#include "testsupport.h"

using platform::JournalEntry;
using platform::JournalFile;

namespace {
bool sameEntries(const std::vector<JournalEntry> &a, const std::vector<JournalEntry> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].staged != b[i].staged || a[i].target != b[i].target ||
            a[i].stagedId != b[i].stagedId || a[i].folderDevice != b[i].folderDevice ||
            a[i].folderInode != b[i].folderInode || a[i].old != b[i].old ||
            a[i].oldId != b[i].oldId)
            return false;
    return true;
}
} // namespace

// What a journal records reads back as written, names with spaces and
// names outside its folder among them; a line that does not read, or an
// earlier version's first line, is no journal.
TEST(FileSetJournal, ReadsBackWhatItRecordsAndNothingElse) {
    const QString journal = "/data/cars/.Golf.journal";
    const std::vector<JournalEntry> entries = {
        {"/data/cars/.Golf.fqf.fendelquist-save-Ab12Cd/Golf.fqf", "/data/cars/Golf.fqf",
         {12, 1700000000123456789, 42, 2049}, 2049, 41, JournalEntry::Link,
         {10, 1600000000000000000, 40, 2049}},
        {"/data/cars/.my car.ini.fendelquist-save-Zz99yy/my car.ini", "/data/cars/my car.ini",
         {3, 5, 43, 2049}, 2049, 44, JournalEntry::None, {}},
        {"/elsewhere/.log.dat.fendelquist-save-Qq11Ww/log.dat", "/elsewhere/log.dat",
         {7, 8, 45, 2050}, 2050, 46, JournalEntry::Moved, {1, 2, 47, 2050}},
        // Devices and inodes of 2^63 and more (some file systems give such),
        // a time before 1970.
        {"/data/cars/.Golf.fqm.fendelquist-save-Hh22Jj/Golf.fqm", "/data/cars/Golf.fqm",
         {9, -5, (1ULL << 63) + 7, 1ULL << 63}, 1ULL << 63, ~0ULL - 1, JournalEntry::Link,
         {4, -1000000000, ~0ULL - 2, (1ULL << 63) + 1}},
    };
    const QByteArray text = platform::encodeJournal(journal, entries);
    EXPECT_TRUE(text.startsWith("fendelquist file set journal 3\n"));
    QString why;
    const auto read = platform::parseJournal(journal, text, &why);
    ASSERT_TRUE(read) << qPrintable(why);
    EXPECT_TRUE(sameEntries(*read, entries));

    const QList<QByteArray> lines = text.split('\n');
    const struct {
        const char *name;
        QByteArray text;
        const char *why;
    } bad[] = {
        {"a line cut short", lines[0] + '\n' + lines[1].left(30) + '\n', "line 2 does not read"},
        {"a word it does not know", lines[0] + '\n' + QByteArray(lines[2]).replace("none", "gone"),
         "line 2 does not read"},
        {"an earlier version", "fendelquist file set journal 2\n" + lines[1],
         "it is a journal of an earlier version"},
        {"something else", "[Formats]\n", "it does not begin as a journal"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::parseJournal(journal, c.text, &why));
        EXPECT_EQ(why, c.why);
    }
}

// Only a regular file of the user's with one name, that no one else may
// write, is read as a journal; one of the user's that fails is to be set
// aside; what is not the user's own regular file is left alone.
TEST(FileSetJournal, OnlyTheProgramsOwnJournalIsRead) {
    TempProgramFolder folder;
    const QByteArray good = platform::encodeJournal(folder.file(".a.journal"), {});
    const auto plant = [&](const QString &name, const QByteArray &bytes, unsigned mode) {
        folder.write(name, bytes);
        ::chmod(QFile::encodeName(folder.file(name)).constData(), mode);
    };
    plant(".read.journal", good, 0600);
    plant(".open.journal", good, 0664);
    plant(".old.journal", "fendelquist file set journal 1\n", 0600);
    plant(".linked.journal", good, 0600);
    ASSERT_EQ(::link(QFile::encodeName(folder.file(".linked.journal")).constData(),
                     QFile::encodeName(folder.file("elsewhere")).constData()),
              0);
    plant("target", good, 0600);
    ASSERT_TRUE(QFile::link(folder.file("target"), folder.file(".symlink.journal")));
    ASSERT_TRUE(QDir().mkpath(folder.file(".folder.journal")));
    plant(".theirs.journal", good, 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(folder.file(".theirs.journal")).constData(), 65534,
                          65534),
                  0);
    }
    const struct {
        const char *name;
        JournalFile::State state;
    } cases[] = {
        {".none.journal", JournalFile::Missing},   {".read.journal", JournalFile::Read},
        {".open.journal", JournalFile::Unsound},   {".old.journal", JournalFile::Unsound},
        {".linked.journal", JournalFile::Unsound}, {".symlink.journal", JournalFile::Foreign},
        {".folder.journal", JournalFile::Foreign},
        {".theirs.journal", root ? JournalFile::Foreign : JournalFile::Read},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const JournalFile j = platform::openJournal(folder.file(c.name));
        EXPECT_EQ(j.state, c.state) << qPrintable(j.why);
    }
    // Set aside under a name no reader takes as a journal.
    JournalFile old = platform::openJournal(folder.file(".old.journal"));
    const QString aside = platform::setJournalAside(folder.file(".old.journal"), old.fd.fd);
    EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(".old.journal.set-aside-"));
    EXPECT_FALSE(platform::journalNames(folder.file(".old.journal")).contains(aside));
    EXPECT_EQ(platform::openJournal(folder.file(".old.journal")).state, JournalFile::Missing);
    EXPECT_EQ(folder.read(QFileInfo(aside).fileName()), "fendelquist file set journal 1\n");
}

// Another account's journal tells a commit of theirs cut off between its
// renames only where it names staging folders they made as it records
// them: one of names and numbers alone keeps no open from reading.
TEST(FileSetJournal, APlantedJournalTellsNoCommitCutOff) {
    TempProgramFolder folder;
    folder.write("a.fqf", "a");
    folder.write("b.fqm", "b");
    const QString journal = folder.file(".a.journal");
    const auto entry = [&](const char *name, platform::FileIdentity staged) {
        JournalEntry e;
        e.target = folder.file(QLatin1String(name));
        e.staged = folder.file(QStringLiteral(".%1.fendelquist-save-Ab12Cd/%1").arg(name));
        e.stagedId = staged;
        e.folderDevice = staged.device; // a staged file lies in its folder
        e.folderInode = 2;
        e.old = JournalEntry::Link;
        e.oldId = {1, 1, 1, 1};
        return e;
    };
    // The first target already "the staged file", the second not yet.
    const QByteArray text = platform::encodeJournal(
        journal, {entry("a.fqf", platform::FileIdentity::of(folder.file("a.fqf"))),
                  entry("b.fqm", {5, 5, 5, platform::FileIdentity::of(folder.file("a.fqf")).device})});
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
    const std::optional<bool> planted = runAsOtherUser(65534, 65534, 022, [&] {
        QFile f(journal);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return false;
        return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    });
    if (!planted)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(*planted);
    EXPECT_FALSE(platform::othersCommitCutOff(journal));
}
