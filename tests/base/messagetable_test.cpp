/*
 * Exercises the shared message table: built-in texts by index, loading message files that override
 * only the lines they hold, failed loads that leave the current table in force, and the start-up
 * and set-language paths that choose message files and store the choice in the settings. Each test
 * runs in a temporary program folder. The fixture resets the table to its built-in texts before
 * and after each test, so a file loaded by one test is never seen by the next.
 */
#include "base/fqexception.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
struct MessageTableTest : ::testing::Test {
    TempProgramFolder folder;
    // messageTable() is one shared table, so the reset is needed on both sides of every test.
    MessageTableTest() { messageTable().resetToBuiltIn(); }
    ~MessageTableTest() override { messageTable().resetToBuiltIn(); }

    // Builds CRLF-terminated numbered lines; numbered(3, "S") gives "S0\r\nS1\r\nS2\r\n", so line
    // i of the file reads prefix plus i.
    static QString numbered(int lines, const QString &prefix) {
        QStringList l;
        for (int i = 0; i < lines; ++i)
            l << prefix + QString::number(i);
        return l.join("\r\n") + "\r\n";
    }
    // Files go into the "language" subfolder, which is where startupLanguage and setLanguageFile
    // look for them.
    void writeMes(const QString &name, const QByteArray &bytes) {
        folder.write("language/" + name, bytes);
    }
};
} // namespace

TEST_F(MessageTableTest, BuiltInTexts) {
    EXPECT_EQ(mes(0), "Save changes?");
    EXPECT_EQ(mes(4), ""); // a line no code reads
    EXPECT_EQ(mes(55), "Payment cost =");
    EXPECT_EQ(mes(70), "Missing or incorrect data!");
    // Each of these indices must have a built-in text, so none may be left empty.
    for (int n : {71, 72, 74, 75, 86, 87, 107, 108, 111, 112, 113, 114, 115, 116})
        EXPECT_FALSE(mes(n).isEmpty()) << n;
    // An index past the end and a negative index both give an empty text rather than failing.
    EXPECT_EQ(mes(117), "");
    EXPECT_EQ(mes(-1), "");
}

TEST_F(MessageTableTest, AFileReplacesTheLinesItHasAndKeepsTheOthers) {
    // 108 lines fill indices 0 to 107, which covers every index the built-in checks above rely on.
    writeMes("full.mes", textcodec::utf16LeWithBom(numbered(108, "D")));
    ASSERT_TRUE(messageTable().load(folder.file("language/full.mes")));
    EXPECT_EQ(mes(0), "D0");
    EXPECT_EQ(mes(107), "D107");

    writeMes("short.mes", textcodec::utf16LeWithBom(numbered(3, "S")));
    ASSERT_TRUE(messageTable().load(folder.file("language/short.mes")));
    EXPECT_EQ(mes(2), "S2");
    EXPECT_EQ(mes(3), MessageTable::builtIn().at(3));
    EXPECT_EQ(mes(72), MessageTable::builtIn().at(72));
}

TEST_F(MessageTableTest, AFileThatCannotBeReadLeavesTheTableInForce) {
    // Plain LF line ends without any byte-order mark are accepted too.
    writeMes("good.mes", "G0\nG1\n");
    ASSERT_TRUE(messageTable().load(folder.file("language/good.mes")));
    QString error;
    // A missing file returns false and puts a reason into the error text.
    EXPECT_FALSE(messageTable().load(folder.file("language/missing.mes"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A 5 MiB file of one character is refused as well.
    writeMes("huge.mes", QByteArray(5 * 1024 * 1024, 'x'));
    EXPECT_FALSE(messageTable().load(folder.file("language/huge.mes")));
    // After both failures, the texts and the file name still come from good.mes.
    EXPECT_EQ(mes(1), "G1");
    EXPECT_EQ(messageTable().fileName(), folder.file("language/good.mes"));
}

TEST_F(MessageTableTest, EncodingsAndLongLines) {
    const QString first = QString::fromUtf8("Änderungen speichern? – €");
    // UTF-16BE is built by hand: the FE FF mark, then each code unit with its high byte first.
    QByteArray be("\xFE\xFF");
    for (const QChar c : first + "\r\nzwei")
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
    // The same two lines in five encodings, with and without marks and with either kind of line
    // end. The last entry has no mark and is not valid UTF-8, yet it must still read as `first`.
    const std::pair<const char *, QByteArray> files[] = {
        {"utf-16le", textcodec::utf16LeWithBom(first + "\r\nzwei\r\n")},
        {"utf-16be", be},
        {"utf-8 mark", "\xEF\xBB\xBF" + (first + "\nzwei").toUtf8()},
        {"utf-8", (first + "\r\nzwei").toUtf8()},
        {"8-bit", QByteArray("\xC4nderungen speichern? \x96 \x80\r\nzwei\r\n")},
    };
    for (const auto &[name, bytes] : files) {
        writeMes("x.mes", bytes);
        ASSERT_TRUE(messageTable().load(folder.file("language/x.mes"))) << name;
        EXPECT_EQ(mes(0), first) << name;
        EXPECT_EQ(mes(1), "zwei") << name;
    }
    // A 5000-character line is read whole, and the line after it is still found.
    writeMes("long.mes", QString(QString(5000, u'w') + "\r\nnext\r\n").toUtf8());
    ASSERT_TRUE(messageTable().load(folder.file("language/long.mes")));
    EXPECT_EQ(mes(0).size(), 5000);
    EXPECT_EQ(mes(1), "next");
}

TEST_F(MessageTableTest, StartUpChoosesTheNamedFilesOrEnglish) {
    // No language folder at all: built-in texts, no language.
    LanguageChoice c = startupLanguage();
    EXPECT_EQ(c.language, "");
    EXPECT_EQ(c.messageFile, "");
    EXPECT_EQ(mes(0), "Save changes?");

    writeMes("English.mes", "Save it?\n");
    writeMes("English.lng", "[Tmainfrm]\n");
    writeMes("Deutsch.mes", "Speichern?\n");
    // Both stored names point to files that do not exist, so start-up falls back to English
    // because English.mes is present.
    settingsIni().writeString(Key::LanguageMes, "Klingon.mes");
    settingsIni().writeString(Key::Language, "Klingon.lng");
    c = startupLanguage();
    EXPECT_EQ(c.language, "English");
    EXPECT_EQ(mes(0), "Save it?");

    // When the named message file exists, it is loaded and its full path is reported.
    settingsIni().writeString(Key::LanguageMes, "Deutsch.mes");
    c = startupLanguage();
    EXPECT_EQ(c.messageFile, folder.file("language/Deutsch.mes"));
    EXPECT_EQ(mes(0), "Speichern?");

    // When the named file cannot be loaded, the error is filled in and messageFile stays empty.
    writeMes("Deutsch.mes", QByteArray(5 * 1024 * 1024, 'x'));
    QString error;
    c = startupLanguage(&error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(c.messageFile, "");
    EXPECT_EQ(mes(0), "Speichern?"); // the texts in force stay
}

TEST_F(MessageTableTest, SetLanguageStoresTheChoiceAndLoadsWithoutFallback) {
    writeMes("English.mes", "Save it?\n");
    writeMes("English.lng", "[Tmainfrm]\n");
    writeMes("Deutsch.lng", "[Tmainfrm]\n");
    writeMes("Deutsch.mes", "Speichern?\n");

    // The stored message-file name is derived from the .lng name: Deutsch.lng becomes Deutsch.mes.
    LanguageChoice c = setLanguageFile(folder.file("language/Deutsch.lng"));
    EXPECT_EQ(settingsIni().readString(Key::Language), "Deutsch.lng");
    EXPECT_EQ(settingsIni().readString(Key::LanguageMes), "Deutsch.mes");
    EXPECT_EQ(c.language, "Deutsch");
    EXPECT_EQ(mes(0), "Speichern?");

    // Picked outside the language folder: the name is stored, English is
    // applied, and with no "Klingon.mes" the texts in force stay.
    QTemporaryDir elsewhere;
    QFile f(elsewhere.filePath("Klingon.lng"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    c = setLanguageFile(f.fileName());
    EXPECT_EQ(settingsIni().readString(Key::Language), "Klingon.lng");
    EXPECT_EQ(settingsIni().readString(Key::LanguageMes), "Klingon.mes");
    EXPECT_EQ(c.language, "English");
    EXPECT_EQ(c.messageFile, "");
    EXPECT_EQ(mes(0), "Speichern?");

    // A message file that cannot be read fails the command, texts unchanged.
    writeMes("Klingon.mes", QByteArray(5 * 1024 * 1024, 'x'));
    // Unlike startupLanguage, which reports through an error text, setLanguageFile throws when the
    // message file cannot be read.
    EXPECT_THROW(setLanguageFile(f.fileName()), EFOpenError);
    EXPECT_EQ(mes(0), "Speichern?");
}

TEST_F(MessageTableTest, SetLanguageAsksForTheFileAndMayBeCancelled) {
    writeMes("Deutsch.lng", "[Tmainfrm]\n");
    writeMes("Deutsch.mes", "Speichern?\n");
    ScriptedPrompter prompts;
    // An empty answer stands for a cancelled dialog, which gives no result and stores nothing.
    prompts.answerFile(QString());
    EXPECT_FALSE(setLanguageFromDialog().has_value());
    EXPECT_FALSE(settingsIni().valueExists(Key::Language));
    prompts.answerFile(folder.file("language/Deutsch.lng"));
    const auto c = setLanguageFromDialog();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->language, "Deutsch");
    EXPECT_EQ(mes(0), "Speichern?");
}
