/*
 * Checks IniFile, which reads and writes INI files on disk. Names are matched without regard to
 * case, and each write changes only its own line, keeping the file's comments, order and line
 * ends. Plain reads open the file again every time, while a Snapshot keeps the file as it stood
 * when it was taken. A Batch collects writes and deletes and commits them in one write. A write
 * that cannot be completed throws EIniFileException and leaves the existing file as it was. Values
 * are parsed as strings, integers, booleans, floats and date-times, using the global format
 * settings.
 */
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct IniFileTest : ::testing::Test {
    TempProgramFolder folder;
    IniFile ini{folder.file("test.ini")};
    QString text() const { return QString::fromUtf8(folder.read("test.ini")); }
};
} // namespace

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    EXPECT_EQ(ini.readString("Settings", "Currency", "EUR"), "EUR");
    EXPECT_EQ(ini.readInteger("Settings", "Starts", 7), 7);
    EXPECT_FALSE(ini.sectionExists("Settings"));
    ini.writeBool("Settings", "AutoSave", true);
    // A file created by the first write uses CR LF line ends, and true is stored as 1.
    EXPECT_EQ(folder.read("test.ini"), "[Settings]\r\nAutoSave=1\r\n"); // the dialect's CR LF
    EXPECT_TRUE(ini.readBool("Settings", "AutoSave", false));
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndWritesReplaceInPlace) {
    folder.write("test.ini", "[Settings]\r\nPictureProportional=1\r\nOther=x\r\n\r\n[Login]\r\n"
                             "Password=abc\r\n");
    ini.writeBool("settings", "Pictureproportional", false);
    EXPECT_FALSE(ini.readBool("SETTINGS", "PictureProportional", true));
    // The entry keeps its place and spelling; the file keeps its line ends.
    EXPECT_EQ(folder.read("test.ini"), "[Settings]\r\nPictureProportional=0\r\nOther=x\r\n\r\n"
                                       "[Login]\r\nPassword=abc\r\n");
}

TEST_F(IniFileTest, NewKeysAppendToTheirSectionAndNewSectionsToTheFile) {
    folder.write("test.ini", "; kept\n[A]\nx=1\n\n[B]\ny=2\n");
    ini.writeString("a", "z", "3");
    ini.writeString("C", "w", "4");
    // In this LF file, the new key z goes after the last key of [A] and before the blank line. The
    // new section [C] is added at the end with no blank line, and the comment stays.
    EXPECT_EQ(text(), "; kept\n[A]\nx=1\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");
    EXPECT_EQ(ini.readSection("A"), QStringList({"x", "z"}));
    EXPECT_EQ(ini.readSections(), QStringList({"A", "B", "C"}));
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItStandsNow) {
    ini.writeInteger("S", "k", 1);
    folder.write("test.ini", "[S]\nk=2\n"); // edited by hand behind the object's back
    EXPECT_EQ(ini.readInteger("S", "k", 0), 2);
    QFile::remove(folder.file("test.ini"));
    EXPECT_EQ(ini.readInteger("S", "k", 0), 0);
}

TEST_F(IniFileTest, ASnapshotReadsTheFileAsItStoodWhenTaken) {
    folder.write("test.ini", "k=0\n[S]\na=1\n[T]\nb=2\n[s]\na=3\nb=4\n");
    const IniFile::Snapshot snapshot(ini);
    ini.writeInteger("S", "a", 5);
    // A second section header that differs only in case is ignored. So "a" reads 1 from the first
    // [S], not 3, and "b", which exists only under [s], falls back to its default.
    EXPECT_EQ(snapshot.readInteger("s", "A", 0), 1); // the first section of a name counts
    EXPECT_EQ(snapshot.readInteger("S", "b", 0), 0);
    // Keys above the first header belong to no section, so k is not found under [T].
    EXPECT_EQ(snapshot.readString("T", "k", "none"), "none"); // keys before any section
    EXPECT_EQ(ini.readInteger("S", "a", 0), 5);
    QFile::remove(folder.file("test.ini"));
    EXPECT_EQ(IniFile::Snapshot(ini).readInteger("T", "b", -1), -1);
}

TEST_F(IniFileTest, ValueEncodings) {
    folder.write("test.ini", "[S]\n"
                             "empty=\n"
                             "blank =   padded value  \n"
                             "hex=0x1F\n"
                             "neg=-12\n"
                             "frac=45.5\n"
                             "word=yes\n"
                             "quoted=\"  two  \"\n"
                             "big=99999999999\n");
    struct Case {
        const char *key;
        QString text;
        int integer;
        bool boolean;
        double number;
    };
    // Set for the frac case, because readFloat parses with the separator in force.
    formatSettings().setDecimalSeparator(u'.');
    // Spaces around key and value are trimmed, but spaces inside quotes are kept. "0x1F" reads as
    // the integer 31. A value that is not a whole number, or is too large for an int, gives the
    // integer default while readFloat still parses it. With a default of true, every readBool case
    // here reads true.
    const Case cases[] = {
        {"empty", "", -1, true, -1},         {"blank", "padded value", -1, true, -1},
        {"hex", "0x1F", 31, true, -1},       {"neg", "-12", -12, true, -12},
        {"frac", "45.5", -1, true, 45.5},    {"word", "yes", -1, true, -1},
        {"quoted", "  two  ", -1, true, -1}, {"big", "99999999999", -1, true, 99999999999.0},
        {"missing", "def", -1, true, -1},
    };
    const IniFile::Snapshot snapshot(ini);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readString("S", c.key, "def"), c.text);
        EXPECT_EQ(snapshot.readString("S", c.key, "def"), c.text);
        EXPECT_EQ(ini.readInteger("S", c.key, -1), c.integer);
        EXPECT_EQ(snapshot.readInteger("S", c.key, -1), c.integer);
        EXPECT_EQ(ini.readBool("S", c.key, true), c.boolean);
        EXPECT_EQ(ini.readFloat("S", c.key, -1), c.number);
    }
    EXPECT_FALSE(ini.readBool("S", "hex", false) == false); // any non-zero integer is true
    // A key with an empty value still exists.
    EXPECT_TRUE(ini.valueExists("S", "empty"));
    EXPECT_FALSE(ini.valueExists("S", "missing"));
}

TEST_F(IniFileTest, NumbersFollowTheDecimalSeparatorInForce) {
    FormatSettings saved = formatSettings();
    formatSettings().setDecimalSeparator(u',');
    ini.writeFloat("S", "n", 12.5);
    EXPECT_EQ(ini.readString("S", "n", ""), "12,5");
    EXPECT_EQ(ini.readFloat("S", "n", 0), 12.5);
    formatSettings().setDecimalSeparator(u'.');
    // With the separator switched to '.', the stored "12,5" fails to parse, and the default comes
    // back.
    EXPECT_EQ(ini.readFloat("S", "n", -1), -1); // "12,5" no longer parses
    formatSettings() = saved;
}

TEST_F(IniFileTest, ValuesRoundTripBlanksQuotesAndLineBreaks) {
    const QStringList values = {"  lead", "trail  ", "\"quoted\"", "'single'", "a\"b", "x=y;z"};
    for (const QString &v : values) {
        ini.writeString("S", "k", v);
        EXPECT_EQ(ini.readString("S", "k", "?"), v);
    }
    // A line break cannot smuggle a second entry into the file.
    ini.writeString("S", "k", "one\r\nInjected=1");
    EXPECT_FALSE(ini.valueExists("S", "Injected"));
    EXPECT_EQ(ini.readString("S", "k", ""), "one Injected=1");
}

TEST_F(IniFileTest, LongValuesAreCutWhenRead) {
    ini.writeString("S", "k", QString(3000, u'x'));
    // Reads return exactly MaxValueLength characters of a longer stored value.
    EXPECT_EQ(ini.readString("S", "k", "").size(), IniFile::MaxValueLength);
}

TEST_F(IniFileTest, EightBitAndUtf8FilesAreReadAndRewrittenAsUtf8) {
    folder.write("test.ini", "[S]\nname=M\xfcller \x80\n"); // Windows-1252
    EXPECT_EQ(ini.readString("S", "name", ""), QString::fromUtf8("Müller €"));
    // The next write rewrites the whole file as UTF-8, including the line that was read from 8-bit
    // text.
    ini.writeString("S", "other", QString::fromUtf8("Ærø"));
    EXPECT_EQ(folder.read("test.ini"),
              QString::fromUtf8("[S]\nname=Müller €\nother=Ærø\n").toUtf8());
    folder.write("test.ini", "\xEF\xBB\xBF[S]\nname=\xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(ini.readString("S", "name", ""), QString::fromUtf8("été"));
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
    folder.write("test.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
    // Deleting is case-insensitive, and deleting a missing key or section does nothing.
    ini.deleteKey("a", "X");
    ini.deleteKey("A", "missing");
    ini.deleteKey("Missing", "x");
    EXPECT_EQ(text(), "[A]\ny=2\n[B]\nz=3\n");
    ini.eraseSection("a");
    EXPECT_EQ(text(), "[B]\nz=3\n");
}

TEST_F(IniFileTest, AWriteThatCannotReachTheDiskThrowsAndChangesNothing) {
    IniFile nowhere(folder.file("no-such-folder/x.ini"));
    try {
        nowhere.writeString("S", "k", "v");
        FAIL() << "no exception";
    } catch (const FqException &e) {
        EXPECT_EQ(e.className(), "EIniFileException");
        // The message is the path followed by the system's reason for the failure.
        EXPECT_EQ(e.message(), "Unable to write to " + folder.file("no-such-folder/x.ini") +
                                   ". No such file or directory");
    }
}

// As root (CI), whom no file refuses, the checks run as another account
// that owns the file; the folder lets that account replace the file by a
// rename, so only the program's own check keeps the file.
TEST_F(IniFileTest, AReadOnlyOrUnreadableFileIsNotReplaced) {
    // As root, the file is given to this account, and the checks run under it, so file permissions
    // apply to them.
    constexpr unsigned other = 65534;
    // Lets the other account create and rename files in the folder, so only IniFile's own check
    // stands between a write and a replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    folder.write("test.ini", "[S]\nk=old\n");
    const QByteArray file = QFile::encodeName(folder.file("test.ini"));
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(file.constData(), other, other), 0);
    }
    const auto checks = [&] {
        IniFile ini(folder.file("test.ini"));
        ::chmod(file.constData(), 0400);
        EXPECT_THROW(ini.writeString("S", "k", "new"), EIniFileException);
        EXPECT_EQ(ini.readString("S", "k", ""), "old");
        // Unreadable: reads give defaults, a write must not replace the file.
        ::chmod(file.constData(), 0200);
        EXPECT_EQ(ini.readString("S", "k", "def"), "def");
        EXPECT_THROW(ini.writeString("S", "other", "v"), EIniFileException);
        ::chmod(file.constData(), 0600);
        EXPECT_EQ(ini.readString("S", "k", ""), "old");
        return !::testing::Test::HasFailure();
    };
    // An empty result runs the checks here, in this process.
    if (const std::optional<bool> passed = runAsOtherUser(other, other, 022, checks))
        EXPECT_TRUE(*passed) << "the checks failed as another user (above)";
    else
        checks();
    // The file is unchanged whichever way the checks ran.
    EXPECT_EQ(folder.read("test.ini"), "[S]\nk=old\n");
}

TEST_F(IniFileTest, DateTimesRoundTripInTheFormatsInForce) {
    const QDateTime when(QDate(2026, 12, 12), QTime(14, 5, 9));
    ini.writeDateTime("Connect", "Date", when);
    EXPECT_EQ(ini.readDateTime("Connect", "Date", {}), when);
    ini.writeString("Connect", "Date", "garbage");
    // Text that does not parse as a date-time gives the default.
    EXPECT_EQ(ini.readDateTime("Connect", "Date", when.addDays(1)), when.addDays(1));
}

TEST_F(IniFileTest, ABatchWritesOnceWhatOneByOneWritesWouldWrite) {
    const QByteArray start = "; settings\r\n[Settings]\r\nAutoSave=0\r\n\r\n[Login]\r\nUser=a\r\n";
    struct Write {
        const char *section, *key;
        std::optional<QString> value; // none: deleted
    } const writes[] = {
        {"settings", "autosave", "1"},     // in place, spelling kept
        {"Settings", "Currency", " EUR "}, // appended before the blank line, quoted
        {"New", "Key", "x"},               // new section at the end
        {"New", "Key", "y"},               // the later write wins
        {"Login", "Line", "two\nlines"},   // one line
        {"login", "USER", {}},             // deleted, in its turn
        {"Login", "User", "b"},            // and written again after
        {"Settings", "Currency", {}},      // a key written earlier in the batch
        {"Settings", "Missing", {}},       // nothing to delete
        {"Missing", "Key", {}},
    };
    // Applies the same writes one by one to a copy of the file, which gives the result the batch
    // must reproduce byte for byte.
    folder.write("one.ini", start);
    IniFile one(folder.file("one.ini"));
    for (const Write &w : writes) {
        if (w.value)
            one.writeString(w.section, w.key, *w.value);
        else
            one.deleteKey(w.section, w.key);
    }

    folder.write("test.ini", start);
    IniFile::Batch batch(ini);
    for (const Write &w : writes) {
        if (w.value)
            batch.writeString(w.section, w.key, *w.value);
        else
            batch.deleteKey(w.section, w.key);
    }
    EXPECT_EQ(folder.read("test.ini"), start); // nothing on disk before the commit
    batch.commit();
    EXPECT_EQ(folder.read("test.ini"), folder.read("one.ini"));

    // A batch dropped without a commit writes nothing.
    {
        // Going out of scope without commit() discards the pending write, so AutoSave keeps the 1
        // committed above.
        IniFile::Batch dropped(ini);
        dropped.writeInteger("Settings", "AutoSave", 5);
    }
    EXPECT_EQ(ini.readInteger("Settings", "AutoSave", 0), 1);
}

TEST_F(IniFileTest, AFailedBatchLeavesTheFileWhole) {
    folder.write("test.ini", "[S]\nk=old\n");
    IniFile::Batch batch(ini);
    // Two hundred keys make a file larger than the 512-byte limit set below.
    for (int i = 0; i < 200; ++i)
        batch.writeInteger("S", QStringLiteral("Key%1").arg(i), i);
    {
        const FileSizeLimit limit(512);
        try {
            batch.commit();
            FAIL() << "no exception";
        } catch (const FqException &e) {
            EXPECT_EQ(e.className(), "EIniFileException");
            // The system's reason, not the temporary file's "Unknown error".
            EXPECT_EQ(e.message(),
                      "Unable to write to " + folder.file("test.ini") + ". File too large");
        }
    }
    EXPECT_EQ(text(), "[S]\nk=old\n");
    // No temporary file is left behind in the folder after the failed commit.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"test.ini"});
}
