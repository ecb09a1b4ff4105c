#include "base/formatconversion.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "testsupport.h"
#include "valuerows.h"

TEST(FormatConversion, CellsReadUnderOneFormatAreWrittenUnderTheOther) {
    using K = ValueKind;
    struct Case {
        K kind;
        const char *text;
        const char *converted; // nullptr: kept as it stands
    };
    const Case cases[] = {
        {K::Date, "24.12.2026", "12/24/2026"},
        {K::Date, "1.2.2026", "02/01/2026"}, // typed short, read as 1 February
        {K::Date, "01.02.26", "02/01/2026"},
        {K::Date, " 24.12.2026 ", "12/24/2026"},
        {K::Date, "24.12.2026 13:05:07", "12/24/2026 13:05:07"}, // a time carried along
        {K::DateTime, "24.12.2026 07:08:09", "12/24/2026 07:08:09"},
        {K::DateTime, "24.12.2026", "12/24/2026"},
        {K::Date, "31.02.2026", nullptr}, // no such day
        {K::Date, "12.05", nullptr},      // could as well be a number
        {K::Date, "next spring", nullptr},
        {K::Date, "", nullptr},
        {K::Date, "12/24/2026", nullptr}, // not written under the first formats
        {K::Time, "13:05:07", nullptr},   // the same under both
        {K::Number, "12.50", "12,50"},    // the digits stay as typed
        {K::Number, "-0.5", "-0,5"},
        {K::Number, "1.5E3", "1,5E3"},
        {K::Number, "750", nullptr},
        {K::Number, "12,5", nullptr}, // no number under the first formats
        {K::Number, "n/a", nullptr},
        {K::Number, "", nullptr},
    };
    const FormatSettings from = dottedFormats(), to = slashedFormats();
    for (const Case &c : cases) {
        const auto out = convertValueText(QString::fromUtf8(c.text), c.kind, from, to);
        if (!c.converted) {
            EXPECT_FALSE(out.has_value()) << c.text << " -> " << out->toStdString();
            continue;
        }
        ASSERT_TRUE(out.has_value()) << c.text;
        EXPECT_EQ(*out, QString::fromUtf8(c.converted)) << c.text;
        // And back again.
        const auto back = convertValueText(*out, c.kind, to, from);
        ASSERT_TRUE(back.has_value()) << c.converted;
        if (c.kind == K::Number)
            EXPECT_EQ(from.parseNumber(*back), from.parseNumber(QString::fromUtf8(c.text)));
        else
            EXPECT_EQ(from.parseDateAndTime(*back),
                      from.parseDateAndTime(QString::fromUtf8(c.text)));
    }
}

TEST(FormatConversion, TimesFollowTheSeparatorAndTheMarkers) {
    FormatSettings from = dottedFormats();
    FormatSettings to = dottedFormats();
    to.setTimeSeparator(u'.');
    to.setLongTimeFormat(QStringLiteral("h:nn:ss AMPM"));
    to.setTimePMString(QStringLiteral("nachm."));
    EXPECT_EQ(convertValueText(u"13:05:07", ValueKind::Time, from, to), "1.05.07 nachm.");
    EXPECT_EQ(convertValueText(u"1.05.07 nachm.", ValueKind::Time, to, from), "13:05:07");
    EXPECT_EQ(convertValueText(u"24.12.2026 13:05:07", ValueKind::DateTime, from, to),
              "24.12.2026 1.05.07 nachm.");
    EXPECT_FALSE(convertValueText(u"25:99", ValueKind::Time, from, to));
}

TEST(FormatConversion, AGridKeepsItsFreeTextAndConvertsItsValueColumns) {
    GridModel g({GridColumn{}, GridColumn{}, GridColumn{}});
    g.appendRows({{"24.12.2026", "12.5", "see 01.02.2026"}, {"31.02.2026", "x", "3.5"}});
    const ValueColumn columns[] = {{0, ValueKind::Date}, {1, ValueKind::Number}};
    EXPECT_EQ(convertGridValues(g, columns, dottedFormats(), slashedFormats()), 2);
    EXPECT_EQ(g.cell(0, 0), "12/24/2026");
    EXPECT_EQ(g.cell(0, 1), "12,5");
    EXPECT_EQ(g.cell(0, 2), "see 01.02.2026"); // not a value column
    EXPECT_EQ(g.cell(1, 0), "31.02.2026");
    EXPECT_EQ(g.cell(1, 1), "x");
    EXPECT_EQ(g.cell(1, 2), "3.5");
    EXPECT_EQ(convertGridValues(g, columns, slashedFormats(), slashedFormats()), 0);
}

TEST(FormatRecord, WrittenFormatsReadBackAndADamagedRecordIsRefused) {
    TempProgramFolder folder;
    IniFile ini(folder.file(QStringLiteral("golf.ini")));
    const FormatSettings inForce = slashedFormats();

    // No record: read in the formats in force, nothing to report.
    FormatRecord::Read none = FormatRecord::read(ini, inForce);
    EXPECT_FALSE(none.formats);
    EXPECT_TRUE(none.damage.isEmpty());

    ini.writeString(QStringLiteral("Connect"), QStringLiteral("User"), QStringLiteral("anna"));
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, dottedFormats());
    batch.commit();
    const FormatRecord::Read read = FormatRecord::read(ini, inForce);
    ASSERT_TRUE(read.formats) << read.damage.toStdString();
    EXPECT_TRUE(sameValueFormats(*read.formats, dottedFormats()));
    EXPECT_EQ(read.formats->formatDate(QDate(2026, 12, 24)), "24.12.2026");
    EXPECT_EQ(ini.readString(QStringLiteral("Connect"), QStringLiteral("User"), {}), "anna");
    EXPECT_EQ(ini.readString(QStringLiteral("Formats"), QStringLiteral("ShortDateFormat"), {}),
              "dd/mm/yyyy");

    const std::pair<const char *, const char *> damages[] = {
        {"DateSeparator", ".."},
        {"DecimalSeparator", ""},
        {"ShortDateFormat", "dd/yyyy"}, // cannot read back its dates
        {"TimeSeparator", ";"},         // the files' own cell separator
    };
    for (const auto &[key, value] : damages) {
        IniFile::Batch again(ini);
        FormatRecord::write(again, dottedFormats());
        again.writeString(QStringLiteral("Formats"), QLatin1String(key), QLatin1String(value));
        again.commit();
        const FormatRecord::Read damaged = FormatRecord::read(ini, inForce);
        EXPECT_FALSE(damaged.formats) << key;
        EXPECT_TRUE(damaged.damage.contains(ini.fileName())) << damaged.damage.toStdString();
    }
    ini.deleteKey(QStringLiteral("Formats"), QStringLiteral("TimeAMString"));
    EXPECT_TRUE(FormatRecord::read(ini, inForce).damage.contains("TimeAMString is missing"));
}

TEST(FormatRecord, TheNoteNamesBothFormatsAsTheUserWritesThem) {
    FormatSettings dots = dottedFormats();
    dots.setDecimalSeparator(u',');
    EXPECT_EQ(FormatRecord::conversionNote(QStringLiteral("Golf"), dots, slashedFormats()),
              "Dates and numbers of Golf were converted from dd.mm.yyyy to mm/dd/yyyy");
    EXPECT_EQ(
        FormatRecord::conversionNote(QStringLiteral("Golf"), dottedFormats(), slashedFormats()),
        "Dates and numbers of Golf were converted from dd.mm.yyyy with \".\" to "
        "mm/dd/yyyy with \",\"");
}
