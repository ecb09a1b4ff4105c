// Template files byte for byte, the encodings and line ends they are read
// in, what is refused, the Save As name, the items on offer and the rows a
// template creates.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "modules/upkeep/maintenancetemplate.h"
#include "storage/valuelist.h"
#include "testsupport.h"
#include "vehicle/maintenancecolumns.h"

namespace MT = MaintenanceTemplate;

namespace {
// Writes each UTF-16 unit as two bytes, low byte first, or high byte first when bigEndian, with no
// byte-order mark; u"a" gives 61 00, or 00 61 big-endian. The loop stops at the terminating zero,
// which is not written.
QByteArray utf16le(const char16_t *text, bool bigEndian = false) {
    QByteArray out;
    for (const char16_t *p = text; *p; ++p) {
        const char lo = char(*p & 0xFF), hi = char(*p >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}
} // namespace

TEST(MaintenanceTemplate, WritesTheMarkAndEachLineWithCrLf) {
    // bytes writes the FF FE mark, then every line followed by CRLF, the last line included. An
    // empty list gives the mark alone.
    EXPECT_EQ(MT::bytes({}), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(MT::bytes({QStringLiteral("Oil - Change"), QStringLiteral("Öl")}),
              QByteArray("\xFF\xFE", 2) + utf16le(u"Oil - Change\r\nÖl\r\n"));

    TempProgramFolder folder;
    // The empty middle line survives write and read, and the file holds exactly what bytes
    // returns.
    const QStringList lines = {QStringLiteral("Brakes - Check"), QString(),
                               QStringLiteral("Oil - Change")};
    MT::write(lines, folder.file("yearly.mtemp"));
    EXPECT_EQ(folder.read("yearly.mtemp"), MT::bytes(lines));
    EXPECT_EQ(MT::read(folder.file("yearly.mtemp")), lines);
}

TEST(MaintenanceTemplate, ReadsEveryEncodingAndLineEnd) {
    const QStringList two = {QStringLiteral("Öl - Wechsel"), QStringLiteral("B")};
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    // A mark selects UTF-16 LE, UTF-16 BE or UTF-8; without one, the text is read as UTF-8 when
    // that works, else as 8-bit. CR, LF, CRLF and U+2028 each end a line. A line end at the very
    // end adds no empty line, and everything after a NUL is dropped.
    const Case cases[] = {
        {"UTF-16LE", QByteArray("\xFF\xFE", 2) + utf16le(u"Öl - Wechsel\r\nB\r\n"), two},
        {"UTF-16BE", QByteArray("\xFE\xFF", 2) + utf16le(u"Öl - Wechsel\nB", true), two},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF\xC3\x96l - Wechsel\nB"), two},
        {"UTF-8 without mark", QByteArray("\xC3\x96l - Wechsel\r\nB\r\n"), two},
        {"8-bit", QByteArray("\xD6l - Wechsel\rB\r"), two},
        {"CR, LF, CR LF and U+2028",
         QByteArray("\xFF\xFE", 2) + utf16le(u"a\rb\nc\r\nd\u2028e"),
         {"a", "b", "c", "d", "e"}},
        {"empty lines stay", QByteArray("a\r\n\r\n\nb\r\n"), {"a", "", "", "b"}},
        {"a NUL ends the text", QByteArray("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"the mark alone", QByteArray("\xFF\xFE", 2), {}},
        {"no bytes", QByteArray(), {}},
    };
    // The name passed in appears in the error text when parsing fails, as the next test shows.
    for (const Case &c : cases)
        EXPECT_EQ(MT::parse(c.bytes, QStringLiteral("t.mtemp")), c.lines) << c.name;
}

TEST(MaintenanceTemplate, RefusesWhatIsNoTemplate) {
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *why;
    };
    // Each refusal starts with EReadError and the quoted path, then names the reason. In the first
    // case, five bytes minus the two-byte mark leaves three, so the last byte is half a unit. A
    // surrogate half with no partner is refused in either byte order.
    const Case cases[] = {
        {"odd byte count", QByteArray("\xFF\xFE" "a\x00" "b", 5), "middle of a character"},
        {"lone high surrogate", QByteArray("\xFF\xFE", 2) + utf16le(u"a") + QByteArray("\x00\xD8", 2) + utf16le(u"b\r\n"),
         "broken character"},
        {"lone low surrogate", QByteArray("\xFE\xFF\xDC\x00\x00" "a", 6), "broken character"},
        {"binary", QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10), "binary data"},
    };
    for (const Case &c : cases) {
        const QString error = thrown([&] { MT::parse(c.bytes, QStringLiteral("/t/x.mtemp")); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("EReadError: \"/t/x.mtemp\" is no maintenance template")))
            << c.name << ": " << error;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error;
    }

    TempProgramFolder folder;
    // One byte over MaxFileSize is refused as too large, and a missing file gives EFOpenError.
    folder.write("big.mtemp", QByteArray(MT::MaxFileSize + 1, 'a'));
    EXPECT_TRUE(thrown([&] { MT::read(folder.file("big.mtemp")); }).contains(QLatin1String("too large")));
    EXPECT_TRUE(thrown([&] { MT::read(folder.file("none.mtemp")); }).startsWith(QLatin1String("EFOpenError")));
}

// After a write into a read-only folder fails, the old content reads back and no other file is
// left in the folder. The test is skipped where the folder cannot be locked.
TEST(MaintenanceTemplate, AFailedWriteLeavesTheOldFileWhole) {
    TempProgramFolder folder;
    const QString file = folder.file("t.mtemp");
    MT::write({QStringLiteral("old")}, file);
    {
        UnwritableFolder locked(folder.path());
        if (!locked.ok())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_FALSE(thrown([&] { MT::write({QStringLiteral("new")}, file); }).isEmpty());
    }
    EXPECT_EQ(MT::read(file), QStringList{QStringLiteral("old")});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.mtemp")});
}

// saveAsName appends ".mtemp" unless the name already ends in "mtemp", compared with letter case.
// So "mymtemp" is kept although it has no dot, and "YEARLY.MTEMP" still gets the extension.
TEST(MaintenanceTemplate, SaveAsAppendsTheExtensionUnlessTheNameEndsInIt) {
    const std::pair<const char *, const char *> cases[] = {
        {"/d/yearly", "/d/yearly.mtemp"},
        {"/d/yearly.mtemp", "/d/yearly.mtemp"},
        {"/d/mymtemp", "/d/mymtemp"},
        {"/d/YEARLY.MTEMP", "/d/YEARLY.MTEMP.mtemp"},
    };
    for (const auto &[chosen, written] : cases)
        EXPECT_EQ(MT::saveAsName(QLatin1String(chosen)), QLatin1String(written)) << chosen;
}

// Only rows whose ID cell reads exactly "3" are offered, each as "type - name". The fourth value
// replaces the name when given. The row whose ID is " 3" is left out, and duplicates stay in list
// order.
TEST(MaintenanceTemplate, OffersTheTaskNamesUnderTheirTypes) {
    ValueList list;
    list.append(2, {}, QStringLiteral("Oil"), {});
    list.append(3, QStringLiteral("Oil"), QStringLiteral("Change"), {});
    list.append(14, {}, QStringLiteral("Garage"), {});
    list.append(3, QStringLiteral("Brakes"), QStringLiteral("Check"), QStringLiteral("Prüfen"));
    const int spaced = list.append(3, QStringLiteral("Tyres"), QStringLiteral("Swap"), {});
    list.grid().setCell(spaced, ValueListCol::ID, QStringLiteral(" 3"));
    list.append(3, QStringLiteral("Oil"), QStringLiteral("Change"), {});
    EXPECT_EQ(MT::candidates(list),
              (QStringList{"Oil - Change", "Brakes - Prüfen", "Oil - Change"}));
}

TEST(MaintenanceTemplate, CreatesARowPerLineInListOrder) {
    // DottedDateFormats gives the date cell its "01.03.2024" form.
    DottedDateFormats formats;
    const QDate march(2024, 3, 1);
    // One row per non-empty line: empty lines are skipped and duplicates kept. Each row takes the
    // date, the odometer, the "!!Template!!" text, the line and "0", and leaves the other cells
    // empty.
    const auto rows = MT::entryRows({"Brakes - Check", "", "Oil - Change", "Oil - Change"},
                                    march, QStringLiteral("950"));
    ASSERT_EQ(rows.size(), 3);
    QStringList expected(MaintenanceCol::Count);
    expected[0] = "01.03.2024";
    expected[1] = "950";
    expected[2] = "!!Template!!";
    expected[3] = "Brakes - Check";
    expected[4] = "0";
    EXPECT_EQ(rows[0], expected);
    expected[3] = "Oil - Change";
    EXPECT_EQ(rows[1], expected);
    EXPECT_EQ(rows[2], expected);
    EXPECT_TRUE(MT::entryRows({}, march, QStringLiteral("950")).isEmpty());
}

// sortedPosition returns the index that keeps the list sorted with case ignored. Among names equal
// but for case, the capitalised one comes first whatever the insertion order: "Oil - Change" goes
// before the earlier "oil - change", and "brakes - check" goes after "Brakes - Check".
TEST(MaintenanceTemplate, ListsAlphabeticallyLetterCaseAside) {
    QStringList lines;
    for (const char *l : {"oil - change", "Brakes - Check", "Oil - Change", "brakes - check", "Axle"})
        lines.insert(MT::sortedPosition(lines, QLatin1String(l)), QLatin1String(l));
    EXPECT_EQ(lines, (QStringList{"Axle", "Brakes - Check", "brakes - check", "Oil - Change",
                                  "oil - change"}));
}
