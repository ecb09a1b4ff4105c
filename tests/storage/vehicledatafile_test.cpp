/*
 * Tests for the vehicle data file. The writer stores 25 fields as CR LF lines of UTF-16LE after a
 * byte-order mark, and its output must fit the size the reader accepts. The reader returns exactly
 * 25 fields whatever the encoding or line count. Anything else is refused as an EReadError that
 * names the file.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "storage/vehicledatafile.h"
#include "testsupport.h"

namespace {
// Builds the big-endian form by hand: the mark FE FF, then each UTF-16 unit high byte first, so
// "ü" (U+00FC) becomes 00 FC.
QByteArray utf16be(const QString &s) {
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : s) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}
} // namespace

TEST(VehicleDataFileTest, WritesTwentyFiveMarkedLinesAndReadsThemBack) {
    TempProgramFolder folder;
    VehicleDataFile::Fields empty;
    VehicleDataFile::write(folder.file("Golf.vdt"), empty);
    EXPECT_EQ(folder.read("Golf.vdt"), textcodec::utf16LeWithBom(QString("\r\n").repeated(25)));
    // 2 bytes of mark plus 25 lines of CR LF at 4 bytes each give 102.
    EXPECT_EQ(folder.read("Golf.vdt").size(), 102);

    VehicleDataFile::Fields f;
    for (int i = 0; i < 25; ++i)
        f[size_t(i)] = QStringLiteral("Line %1 \u00e9\u20ac;|\"").arg(i + 1);
    // The CR LF inside a field is written as a single space, so the file keeps 25 lines and the
    // field reads back as "two lines".
    f[24] = "two\r\nlines"; // a field stays one line
    VehicleDataFile::write(folder.file("Golf.vdt"), f);
    const auto back = VehicleDataFile::read(folder.file("Golf.vdt"));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(back[size_t(i)], f[size_t(i)]);
    EXPECT_EQ(back[24], "two lines");

    // A missing file is not an error: it reads as 25 empty fields.
    EXPECT_EQ(VehicleDataFile::read(folder.file("missing.vdt")), VehicleDataFile::Fields{});
}

// The writer never writes what the reader refuses: a file at the reader's
// cap reads back, one a character longer is refused before anything is
// replaced, and control characters (U+0000 among them) are dropped.
TEST(VehicleDataFileTest, WhatIsWrittenReadsBack) {
    TempProgramFolder folder;
    const QString path = folder.file("Golf.vdt");
    VehicleDataFile::Fields f;
    f[0] = u"a\u0000b\tc\u007f"_qs;
    VehicleDataFile::write(path, f);
    // NUL and DEL are dropped and the tab becomes a space, so "a\0b\tc\x7f" reads back as "ab c".
    EXPECT_EQ(VehicleDataFile::read(path)[0], "ab c");

    // The mark, and per line two bytes a character and CR LF.
    const qint64 room = (VehicleDataFile::MaxBytes - 2 - 25 * 4) / 2;
    // Each field takes room/25 characters; the remainder goes to the last field, so the file is
    // exactly MaxBytes long.
    for (int i = 0; i < 25; ++i)
        f[size_t(i)] = QString(int(room / 25), QChar(u'x'));
    f[24] += QString(int(room % 25), QChar(u'y'));
    VehicleDataFile::write(path, f);
    EXPECT_EQ(QFile(path).size(), VehicleDataFile::MaxBytes);
    EXPECT_EQ(VehicleDataFile::read(path), f);
    const QByteArray kept = folder.read("Golf.vdt");
    // One more character costs two bytes in UTF-16, which is why the message gives MaxBytes + 2.
    f[3] += u'z';
    EXPECT_EQ(thrown([&] { VehicleDataFile::write(path, f); }),
              QStringLiteral("EInOutError: The vehicle data take %1 bytes, more than the %2 a "
                             "vehicle data file may hold. Shorten the longest fields and save "
                             "again.")
                  .arg(VehicleDataFile::MaxBytes + 2)
                  .arg(VehicleDataFile::MaxBytes));
    // The refusal comes before the old file is replaced, so its bytes are unchanged.
    EXPECT_EQ(folder.read("Golf.vdt"), kept);
}

TEST(VehicleDataFileTest, ReadsEveryEncodingAndAnyNumberOfLines) {
    const QString text = QStringLiteral("M\u00fcller\r\nAddress\n");
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16LE", textcodec::utf16LeWithBom(text)},
        {"UTF-16BE", utf16be(text)},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"no mark, 8-bit", QByteArray("M\xFCller\r\nAddress\n")},
    };
    for (const Case &c : cases) {
        const auto f = VehicleDataFile::parse(c.bytes, "x.vdt");
        EXPECT_EQ(f[0], QStringLiteral("M\u00fcller")) << c.what;
        EXPECT_EQ(f[1], "Address") << c.what;
        // Fewer than 25 lines: the rest are empty, never left from before.
        EXPECT_EQ(f[2], "") << c.what;
        EXPECT_EQ(f[24], "") << c.what;
    }
    QString many;
    for (int i = 1; i <= 30; ++i)
        many += QString::number(i) + "\r\n";
    const auto f = VehicleDataFile::parse(textcodec::utf16LeWithBom(many), "x.vdt");
    // Of 30 lines only the first 25 are kept: field 24 holds "25".
    EXPECT_EQ(f[24], "25");
    // Control characters cannot reach a one-line field.
    EXPECT_EQ(VehicleDataFile::parse("a\x1b[31mb\tc\x7f", "x.vdt")[0], "a[31mb c");
}

TEST(VehicleDataFileTest, RefusesWhatIsNoVehicleDataFile) {
    TempProgramFolder folder;
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"odd length", textcodec::utf16LeWithBom("Name\r\n") + 'x'},
        {"binary", QByteArray("\x7f"
                              "ELF\x02\x01\x01\0\0\0\0",
                              12)},
        {"binary UTF-16", textcodec::utf16LeWithBom(QString("a") + QChar(0) + "b")},
        {"too large", QByteArray(10 * 1024 * 1024, 'a')},
    };
    // Each case must throw; a read that returns is a failure, and the message must name bad.vdt.
    for (const Case &c : cases) {
        folder.write("bad.vdt", c.bytes);
        try {
            VehicleDataFile::read(folder.file("bad.vdt"));
            ADD_FAILURE() << c.what << " was read";
        } catch (const FqException &e) {
            EXPECT_EQ(e.className(), "EReadError") << c.what;
            EXPECT_TRUE(e.message().contains("bad.vdt")) << c.what;
        }
    }
}
