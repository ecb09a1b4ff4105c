// The report settings file: its bytes, its extension rule, and the files it
// refuses before taking anything.
#include <QLocale>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <optional>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "base/unrecordedformats.h"
#include "flexreport/flexrun.h"
#include "flexreport/flexsettingsfile.h"
#include "grid/valueconversion.h"
#include "testsupport.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/valuecolumns.h"

void PrintTo(const FlexCombo &c, std::ostream *os) {
    *os << '"' << c.text.toStdString() << "\" " << c.index;
}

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
    DottedDateFormats formats;
    const QString path = folder.file("pay.flx");
    writeFlexReportFile(path, paymentExample());
    const QStringList lines{"Payment", "2", "Cost", "4", "100", "-1", "", "-1", ">=", "2", "Date",
                            "0", "", "-1", "", "-1", "", "-1", "0", "0", "1", "0", "1", "0", "1",
                            "Month", "3", "0",
                            // the record of the formats, which older readers do not reach
                            "[Formats]", "ShortDateFormat=dd.mm.yyyy", "DateSeparator=.",
                            "TimeSeparator=:", "LongTimeFormat=hh:nn:ss", "TimeAMString=AM",
                            "TimePMString=PM", "DecimalSeparator=."};
    QByteArray expected("\xFF\xFE", 2);
    for (const QString &l : lines)
        expected +=
            QByteArray(reinterpret_cast<const char *>((l + "\r\n").utf16()), (l.size() + 2) * 2);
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
        EXPECT_TRUE(thrown([&] {
                        readFlexReportFile(folder.file("bad.flx"));
                    }).startsWith(QLatin1String(error)))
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
        EXPECT_TRUE(thrown([&] {
                        writeFlexReportFile(path, paymentExample());
                    }).startsWith("EFCreateError: Cannot create file"));
    }
    EXPECT_EQ(folder.read("keep.flx"), "old");
    EXPECT_TRUE(thrown([&] {
                    writeFlexReportFile(folder.file("missing/x.flx"), {});
                }).startsWith("EFCreateError: Cannot create file"));
}

// Written under "dd.mm.yyyy" and ",", read under "mm/dd/yyyy" and ".": each
// operand is carried over as the column it is compared with holds its
// values (or as the category format reads a column of free text), and an
// operand rewritten names no item of the list, whose order may have changed.
TEST(FlexSettingsFile, OperandsAreReadInTheFormatsTheyWereWrittenIn) {
    TempProgramFolder folder;
    DottedDateFormats formats;
    formatSettings().setDecimalSeparator(u',');
    const FormatSettings dotted = formatSettings();
    FormatSettings slashed = dotted;
    slashed.setDecimalSeparator(u'.');
    slashed.setDateSeparator(u'/');
    slashed.setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    struct Case {
        const char *what;
        FlexCombo y0;
        bool numbertp, datetp;
        QString y1, expected;
    };
    const Case cases[] = {
        {"a date column",
         {"Date", PaymentCol::Date},
         false,
         true,
         "01.02.2025 13:05:00",
         "02/01/2025 13:05:00"},
        {"a date column under the string format",
         {"Reminder", PaymentCol::Reminder},
         false,
         false,
         "01.02.2025",
         "02/01/2025"},
        {"free text under the date format",
         {"Item", PaymentCol::Item},
         false,
         true,
         "01.02.2025",
         "02/01/2025"},
        {"free text under the number format",
         {"Item", PaymentCol::Item},
         true,
         false,
         "1,5",
         "1.5"},
        {"free text under the string format",
         {"Item", PaymentCol::Item},
         false,
         false,
         "01.02.2025",
         "01.02.2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        formatSettings() = dotted;
        FlexPanelState p = paymentExample();
        p.x1 = {QStringLiteral("99,5"), 3};
        p.y0 = c.y0;
        p.y1 = {c.y1, 0};
        p.ycrit = {QStringLiteral("="), 3};
        p.numbertp = c.numbertp;
        p.datetp = c.datetp;
        p.stringtp = !c.numbertp && !c.datetp;
        writeFlexReportFile(folder.file("pay.flx"), p);
        formatSettings() = slashed;
        const FlexPanelState read = readFlexReportFile(folder.file("pay.flx"));
        EXPECT_EQ(read.x1, (FlexCombo{"99.5", -1}));
        EXPECT_EQ(read.y1, (FlexCombo{c.expected, c.expected == c.y1 ? 0 : -1}));
    }
}

// An operand that reads as a section header is no record of formats: the
// record after the panel's lines still counts.
TEST(FlexSettingsFile, AnOperandLikeASectionHeaderHidesNoRecord) {
    TempProgramFolder folder;
    DottedDateFormats formats;
    formatSettings().setDecimalSeparator(u',');
    FlexPanelState p = paymentExample();
    p.x1 = {QStringLiteral("99,5"), -1};
    p.y1 = {QStringLiteral("[Formats]"), -1};
    writeFlexReportFile(folder.file("pay.flx"), p);
    formatSettings().setDecimalSeparator(u'.');
    formatSettings().setDateSeparator(u'/');
    EXPECT_EQ(readFlexReportFile(folder.file("pay.flx")).x1.text, "99.5");
}

// A file of an older version holds no record: it reads in the formats the
// settings file records for files without one, or else in those in force,
// as far as its operands bear them out ("99,5" is no number with ".").
TEST(FlexSettingsFile, AFileWithoutARecordReadsAsFilesWithoutOne) {
    TempProgramFolder folder;
    DottedDateFormats formats;
    formatSettings().setDecimalSeparator(u',');
    const FormatSettings dotted = formatSettings();
    FlexPanelState p = paymentExample();
    p.x1 = {QStringLiteral("99,5"), -1};
    folder.write("old.flx", textcodec::utf16LeLines(flexFileLines(p)));
    formatSettings().setDecimalSeparator(u'.');
    EXPECT_EQ(readFlexReportFile(folder.file("old.flx")).x1.text, "99.5");
    UnrecordedFormats::recordOnce(settingsIni(), dotted);
    EXPECT_EQ(readFlexReportFile(folder.file("old.flx")).x1.text, "99.5");
}

// A record with a field missing or garbled: the field is worked out from the
// others and the operands, each read as its column's kind, or the file is
// not loaded, naming the line to mend. No operand reads as another day.
TEST(FlexSettingsFile, ADamagedRecordLetsNoOperandReadAsAnotherDay) {
    TempProgramFolder folder;
    DottedDateFormats formats; // puts back the formats in force
    const FormatSettings german = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    FormatSettings slashed = german;
    slashed.setDecimalSeparator(u'.');
    slashed.setDateSeparator(u'/');
    slashed.setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    const char *const keys[] = {"ShortDateFormat", "DateSeparator", "TimeSeparator",
                                "LongTimeFormat",  "TimeAMString",  "TimePMString",
                                "DecimalSeparator"};
    for (const char *key : keys) {
        for (const QString &damage : {QString(), QStringLiteral("=7x\x01")}) {
            SCOPED_TRACE(std::string(key) + (damage.isEmpty() ? " missing" : " garbled"));
            formatSettings() = german;
            FlexPanelState p = paymentExample();
            p.x1 = {QStringLiteral("99,5"), -1};
            p.y1 = {QStringLiteral("01.02.2025"), -1};
            p.ycrit = {QStringLiteral("="), 3};
            writeFlexReportFile(folder.file("pay.flx"), p);
            QStringList lines = textcodec::splitLines(textcodec::decode(folder.read("pay.flx")));
            for (qsizetype i = lines.size() - 1; i >= 0; --i)
                if (lines[i].startsWith(QLatin1String(key) + u'=')) {
                    if (damage.isEmpty())
                        lines.removeAt(i);
                    else
                        lines[i] = QLatin1String(key) + damage;
                }
            folder.write("pay.flx", textcodec::utf16LeLines(lines));
            formatSettings() = slashed;
            try {
                const FlexPanelState read = readFlexReportFile(folder.file("pay.flx"));
                EXPECT_EQ(read.y1.text, "02/01/2025");
                EXPECT_EQ(read.x1.text, "99.5");
            } catch (const FqException &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(key))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("pay.flx")) << e.message().toStdString();
            }
        }
    }
}

// Saved under German formats and loaded under American ones, as the cells of
// the vehicle are carried over: an operand on a column of free text stays as
// typed, as its cells do, and one on a date or number column is carried over
// as they are; either way the row it was picked from still passes.
TEST(FlexSettingsFile, OperandsOnFreeTextColumnsStayAsTyped) {
    TempProgramFolder folder;
    DottedDateFormats formats; // puts back the formats in force
    const FormatSettings german = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    const FormatSettings american = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    enum Format { String, Number, Date };
    struct Case {
        const char *what;
        bool onValue; // the operand of the value column, else of the category
        int column;
        Format format;
        QString typed, expected;
    };
    using namespace MaintenanceCol;
    const Case cases[] = {
        {"free text under the number format", false, LaborCost, Number, "19,5", "19,5"},
        {"free text under the date format", false, Workload, Date, "01.02.2025", "01.02.2025"},
        {"free text under the string format", false, Tax, String, "19,5", "19,5"},
        {"free text as the value column", true, PartCost, String, "19,5", "19,5"},
        {"a number column", false, Cost, Number, "19,5", "19.5"},
        {"a number column as the value column", true, Cost, String, "19,5", "19.5"},
        {"a date column", false, DueDate, Date, "01.02.2025", "2/1/2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        formatSettings() = german;
        GridModel tasks(maintenanceColumns());
        tasks.setCell(tasks.addRow(), c.column, c.typed);
        FlexPanelState p;
        p.replist = {QStringLiteral("Maintenance"), 1};
        const FlexCombo column{QStringLiteral("column"), c.column};
        const FlexCombo typed{c.typed, 0};
        const FlexCombo equal{QStringLiteral("="), Equal};
        if (c.onValue) {
            p.x0 = column;
            p.y0 = {QStringLiteral("Task Name"), TaskName};
            p.x1 = p.x2 = typed;
            p.xcrit = equal;
        } else {
            p.x0 = {QStringLiteral("Cost"), Cost};
            p.y0 = column;
            p.y1 = p.y2 = typed;
            p.ycrit = equal;
        }
        p.stringtp = c.format == String;
        p.numbertp = c.format == Number;
        p.datetp = c.format == Date;
        ASSERT_TRUE(CheckFlexRow(tasks, 0, p));
        writeFlexReportFile(folder.file("tasks.flx"), p);

        formatSettings() = american;
        convertGridValues(tasks, valueColumns(Module::Maintenance), german, american);
        const FlexPanelState read = readFlexReportFile(folder.file("tasks.flx"));
        const FlexCombo expected{c.expected, c.expected == c.typed ? 0 : -1};
        for (const FlexCombo &operand :
             c.onValue ? std::array{read.x1, read.x2} : std::array{read.y1, read.y2})
            EXPECT_EQ(operand, expected) << operand.text.toStdString();
        EXPECT_EQ(tasks.cell(0, c.column), c.expected);
        EXPECT_TRUE(CheckFlexRow(tasks, 0, read));
    }
}

// Under formats that write the year first, operands typed in another order
// or spelt as no number are no values of their columns: saved and loaded
// under the same formats they come back as typed, and loaded under others
// they stay as typed while the values beside them are carried over. Either
// way the file loads, and the report still compares them as text.
TEST(FlexSettingsFile, OperandsThatAreNoValuesOfTheirColumnsStayAsTyped) {
    TempProgramFolder folder;
    DottedDateFormats formats; // puts back the formats in force
    const QDate day(2024, 5, 12);
    const char *const yearFirst[] = {"ja_JP", "zh_CN", "ko_KR", "hu_HU",
                                     "sv_SE", "lt_LT", "en_CA", "fr_CA"};
    struct Typed {
        QString date, number; // the other decimal separator's "1,5" when empty
    };
    const Typed typed[] = {{"12/05/2024", "abc"}, {"05.12.2024", "1.2.3"}, {"13/05/2024", {}}};
    for (size_t l = 0; l < std::size(yearFirst); ++l) {
        const FormatSettings saved = FormatSettings::fromLocale(QLocale(yearFirst[l]));
        const QString otherYearFirst = yearFirst[(l + 1) % std::size(yearFirst)];
        for (const Typed &t : typed) {
            QString number = t.number;
            if (number.isEmpty())
                number = saved.decimalSeparator() == u',' ? QStringLiteral("1.5")
                                                          : QStringLiteral("1,5");
            SCOPED_TRACE((yearFirst[l] + (" " + t.date + " " + number)).toStdString());
            formatSettings() = saved;
            FlexPanelState p = paymentExample();
            p.x1 = {number, 0};
            p.x2 = {saved.formatNumber(99.5), 1};
            p.xcrit = {QStringLiteral("<>"), NotEqual};
            p.y1 = {t.date, 0};
            p.y2 = {saved.formatDate(day), 1};
            p.ycrit = {QStringLiteral("<>"), NotEqual};
            writeFlexReportFile(folder.file("typed.flx"), p);

            // The file loaded, or nothing when it was refused (the case then fails).
            const auto load = [&]() -> std::optional<FlexPanelState> {
                try {
                    return readFlexReportFile(folder.file("typed.flx"));
                } catch (const FqException &e) {
                    ADD_FAILURE() << e.message().toStdString();
                    return std::nullopt;
                }
            };
            if (const auto same = load()) {
                EXPECT_EQ(*same, p);
                GridModel payments(paymentColumns());
                const int row = payments.addRow();
                payments.setCell(row, PaymentCol::Date, saved.formatDate(day));
                payments.setCell(row, PaymentCol::Cost, saved.formatNumber(99.5));
                EXPECT_TRUE(CheckFlexRow(payments, row, *same));
            }

            for (const QString &other : {QString("de_DE"), QString("en_US"), otherYearFirst}) {
                SCOPED_TRACE(other.toStdString());
                formatSettings() = FormatSettings::fromLocale(QLocale(other));
                const auto read = load();
                if (!read)
                    continue;
                EXPECT_EQ(read->x1, p.x1);
                EXPECT_EQ(read->y1, p.y1);
                const FlexCombo value{formatSettings().formatNumber(99.5), -1};
                const FlexCombo date{formatSettings().formatDate(day), -1};
                EXPECT_EQ(read->x2, value.text == p.x2.text ? p.x2 : value);
                EXPECT_EQ(read->y2, date.text == p.y2.text ? p.y2 : date);
            }

            // A record missing a field its others tell: the operands make no
            // other field of it damaged.
            formatSettings() = saved;
            QStringList lines = textcodec::splitLines(textcodec::decode(folder.read("typed.flx")));
            lines.removeIf([](const QString &l) { return l.startsWith("TimeSeparator="); });
            folder.write("typed.flx", textcodec::utf16LeLines(lines));
            if (const auto mended = load()) {
                EXPECT_EQ(*mended, p);
            }
        }
    }
}

// Under every locale's own formats, a report with operands that are no
// values of their columns under them (a date typed in other orders, a text
// in a number's place) reopens as it was saved.
TEST(FlexSettingsFile, UnderEveryLocalesFormatsAReportWithOperandsTypedOtherwiseReopens) {
    TempProgramFolder folder;
    DottedDateFormats formats; // puts back the formats in force
    const QDate day(2024, 5, 12);
    QSet<QString> seen;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const FormatSettings saved = FormatSettings::fromLocale(locale);
        const QString key = saved.shortDateFormat() + saved.dateSeparator() +
                            saved.decimalSeparator() + saved.timeSeparator();
        if (seen.contains(key))
            continue; // formats tried already
        seen.insert(key);
        SCOPED_TRACE(locale.name().toStdString());
        formatSettings() = saved;
        for (const QString &typed :
             {QString("12/05/2024"), QString("05.12.2024"), QString("2024-13-05")}) {
            FlexPanelState p = paymentExample();
            p.x1 = {QStringLiteral("abc"), 0};
            p.x2 = {saved.formatNumber(99.5), 1};
            p.xcrit = {QStringLiteral("<>"), NotEqual};
            p.y1 = {typed, 0};
            p.y2 = {saved.formatDate(day), 1};
            p.ycrit = {QStringLiteral("<>"), NotEqual};
            writeFlexReportFile(folder.file("typed.flx"), p);
            try {
                EXPECT_EQ(readFlexReportFile(folder.file("typed.flx")), p) << typed.toStdString();
            } catch (const FqException &e) {
                ADD_FAILURE() << typed.toStdString() << ": " << e.message().toStdString();
            }
        }
    }
    EXPECT_GT(seen.size(), 10);
}
