// The report settings file: its bytes, its extension rule, and the files it
// refuses before taking anything.
#include <gtest/gtest.h>

#include "base/textcodec.h"
#include "flexreport/flexsettingsfile.h"
#include "testsupport.h"

namespace {
// The panel of the "Payment" example: "Cost" >= 100 typed, "Date" under the
// date format, ordered by the category ascending, grouped by "Month", SUM.
FlexPanelState paymentExample() {
    FlexPanelState p;
    p.replist = {QStringLiteral("Payment"), 2};
    p.x0 = {QStringLiteral("Cost"), 4};
    p.x1 = {QStringLiteral("100"), -1};
    p.xcrit = {QStringLiteral(">="), 2};
    p.y0 = {QStringLiteral("Date"), 0};
    p.stringtp = false;
    p.datetp = true;
    p.xorder = false;
    p.yorder = true;
    p.descorder = false;
    p.ascorder = true;
    p.groupinglist = {QStringLiteral("Month"), 3};
    p.chartlist = 0;
    return p;
}
} // namespace

TEST(FlexSettingsFile, WritesThePaymentExample) {
    TempProgramFolder folder;
    const QString path = folder.file("pay.flx");
    writeFlexReportFile(path, paymentExample());
    const QStringList lines{"Payment", "2",  "Cost", "4",  "100", "-1", "",  "-1", ">=",    "2",
                            "Date",    "0",  "",     "-1", "",    "-1", "",  "-1", "0",     "0",
                            "1",       "0",  "1",    "0",  "1",   "Month", "3", "0"};
    QByteArray expected("\xFF\xFE", 2);
    for (const QString &l : lines)
        expected += QByteArray(reinterpret_cast<const char *>((l + "\r\n").utf16()),
                               (l.size() + 2) * 2);
    EXPECT_EQ(folder.read("pay.flx"), expected);
    EXPECT_EQ(readFlexReportFile(path), paymentExample());
}

TEST(FlexSettingsFile, ExtensionRule) {
    EXPECT_EQ(withExtension("fuel2023", ".flx"), "fuel2023.flx");
    EXPECT_EQ(withExtension("a.flx", ".flx"), "a.flx");
    EXPECT_EQ(withExtension("a.FLX", ".flx"), "a.FLX.flx");
    EXPECT_EQ(withExtension("chart.BMP", ".bmp"), "chart.BMP.bmp");
}

TEST(FlexSettingsFile, RefusesDamagedFilesWhole) {
    TempProgramFolder folder;
    const QStringList good = flexFileLines(paymentExample());
    auto with = [&](int line, const QString &text) {
        QStringList l = good;
        l[line] = text;
        return textcodec::utf16LeLines(l);
    };
    QByteArray binary;
    for (int i = 0; i < 600; ++i)
        binary += char((i * 37) % 256);
    const std::vector<std::pair<QByteArray, const char *>> cases{
        {textcodec::utf16LeLines(good.mid(0, 27)),
         "EReadError: Not a report settings file: it has 27 lines where 28 are needed"},
        {with(3, "x"), "EConvertError: 'x' is not a valid integer value"},
        {with(20, "yes"),
         "EReadError: Not a report settings file: line 21 reads 'yes' where 1 or 0 belongs"},
        {with(20, "0"),
         "EReadError: Not a report settings file: no button of lines 19 to 21 is checked"},
        {with(27, "99"), "EReadError: Not a report settings file: line 28 holds no statistic (99)"},
        {binary, "EReadError: Not a report settings file: it has "},
        {QByteArray(5 * 1024 * 1024, 'a'), "EReadError: Not a report settings file: \""},
    };
    for (const auto &[bytes, error] : cases) {
        folder.write("bad.flx", bytes);
        EXPECT_TRUE(thrown([&] { readFlexReportFile(folder.file("bad.flx")); })
                        .startsWith(QLatin1String(error)))
            << error;
    }
    // An index beyond any list is no damage: the box keeps its text line.
    folder.write("far.flx", with(3, "99"));
    EXPECT_EQ(readFlexReportFile(folder.file("far.flx")).x0, (FlexCombo{"Cost", 99}));
    // UTF-8 without a mark reads; lines after the 28th are ignored.
    folder.write("utf8.flx", (good + QStringList{"extra"}).join("\n").toUtf8());
    EXPECT_EQ(readFlexReportFile(folder.file("utf8.flx")), paymentExample());
}

TEST(FlexSettingsFile, AFailedWriteKeepsTheOldFile) {
    TempProgramFolder folder;
    const QString path = folder.file("keep.flx");
    folder.write("keep.flx", "old");
    {
        UnwritableFolder readOnly(folder.path());
        EXPECT_TRUE(thrown([&] { writeFlexReportFile(path, paymentExample()); })
                        .startsWith("EFCreateError: Cannot create file"));
    }
    EXPECT_EQ(folder.read("keep.flx"), "old");
    EXPECT_TRUE(thrown([&] { writeFlexReportFile(folder.file("missing/x.flx"), {}); })
                    .startsWith("EFCreateError: Cannot create file"));
}
