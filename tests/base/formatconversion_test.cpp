#include "base/formatconversion.h"

#include <functional>

#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "testsupport.h"
#include "valuerows.h"

namespace {
FormatSettings withShortDate(FormatSettings f, const QString &pattern) {
    EXPECT_EQ(f.setShortDateFormat(pattern), QString());
    return f;
}
FormatSettings withLongTime(FormatSettings f, const QString &pattern) {
    f.setLongTimeFormat(pattern);
    return f;
}
} // namespace

TEST(FormatConversion, CellsAreCarriedOverOrKeptWhereTheyWouldReadOtherwise) {
    using K = ValueKind;
    using O = CarriedValue::Outcome;
    const FormatSettings dots = dottedFormats(), slashes = slashedFormats();
    const FormatSettings twoDigitYears = withShortDate(slashes, QStringLiteral("mm/dd/yy"));
    const FormatSettings uhr = withLongTime(slashes, QStringLiteral("hh \"Uhr\" nn:ss"));
    struct Case {
        K kind;
        const char *text;
        const FormatSettings &to;
        O outcome;
        QString converted;
    };
    const Case cases[] = {
        {K::Date, "24.12.2026", slashes, O::Rewritten, "12/24/2026"},
        {K::Date, "1.2.2026", slashes, O::Rewritten, "02/01/2026"}, // typed short: 1 February
        {K::Date, "01.02.26", slashes, O::Rewritten, "02/01/2026"},
        {K::Date, " 24.12.2026 ", slashes, O::Rewritten, "12/24/2026"},
        {K::Date, "24.12.2026 07:08:09", slashes, O::Rewritten, "12/24/2026 07:08:09"},
        // Two numbers are this year's day, wherever the file is read.
        {K::Date, "12.05", slashes, O::Rewritten, "05/12"},
        {K::Date, "12.05 07:08:09", slashes, O::Rewritten, "05/12 07:08:09"},
        // A year that two digits cannot hold keeps four; one they can takes two.
        {K::Date, "07.06.1965", twoDigitYears, O::Rewritten, "06/07/1965"},
        {K::Date, "10.02.2026", twoDigitYears, O::Rewritten, "02/10/26"},
        {K::Date, "31.02.2026", slashes, O::Same, {}}, // no such day
        {K::Date, "next spring", slashes, O::Same, {}},
        {K::Date, "", slashes, O::Same, {}},
        {K::Date, "24.12.2026", dots, O::Same, {}},
        // A time the new format cannot read back: left as it was, and said.
        {K::Date, "10.02.2026 13:05:07", uhr, O::Kept, {}},
        // No date before, one that reads as a day after.
        {K::Date, "12/24/2026", slashes, O::Kept, {}},
        {K::Number, "12,50", slashes, O::Rewritten, "12.50"}, // the digits stay as typed
        {K::Number, "-0,5", slashes, O::Rewritten, "-0.5"},
        {K::Number, "1,5E3", slashes, O::Rewritten, "1.5E3"},
        {K::Number, "750", slashes, O::Same, {}},
        {K::Number, "n/a", slashes, O::Same, {}},
        {K::Number, "", slashes, O::Same, {}},
        {K::Number, "12.5", slashes, O::Kept, {}}, // no number before, 12.5 after
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const CarriedValue out = carryValueText(text, c.kind, dots, c.to);
        EXPECT_EQ(out.outcome, c.outcome) << c.text << " -> " << out.text.toStdString();
        if (c.outcome != O::Rewritten)
            continue;
        EXPECT_EQ(out.text, c.converted) << c.text;
        // The same day or value under the new formats, and back again.
        if (c.kind == K::Number) {
            EXPECT_EQ(c.to.parseNumber(out.text), dots.parseNumber(text)) << c.text;
        } else {
            EXPECT_EQ(c.to.parseDateAndTime(out.text), dots.parseDateAndTime(text)) << c.text;
            const auto back = convertValueText(out.text, c.kind, c.to, dots);
            EXPECT_EQ(dots.parseDateAndTime(back.value_or(out.text)), dots.parseDateAndTime(text))
                << c.text;
        }
    }
    EXPECT_EQ(convertValueText(u"12.05", K::Date, dots, slashes), "05/12");
    EXPECT_FALSE(convertValueText(u"12.5", K::Number, dots, slashes));
}

TEST(FormatConversion, TimesFollowTheSeparatorAndTheMarkers) {
    FormatSettings from = dottedFormats();
    FormatSettings to = slashedFormats();
    to.setTimeSeparator(u'.');
    to.setLongTimeFormat(QStringLiteral("h:nn:ss AMPM"));
    to.setTimePMString(QStringLiteral("nachm."));
    EXPECT_EQ(convertValueText(u"24.12.2026 13:05:07", ValueKind::Date, from, to),
              "12/24/2026 1.05.07 nachm.");
    EXPECT_EQ(convertValueText(u"12/24/2026 1.05.07 nachm.", ValueKind::Date, to, from),
              "24.12.2026 13:05:07");
    // Real locales: Finnish times with "." as their dates, Swiss decimals
    // with "." as their dates.
    const FormatSettings fi = FormatSettings::fromLocale(QLocale(QStringLiteral("fi_FI")));
    const FormatSettings ch = FormatSettings::fromLocale(QLocale(QStringLiteral("de_CH")));
    EXPECT_EQ(convertValueText(u"10.2.2026 13.05.07", ValueKind::Date, fi, ch),
              "10.02.2026 13:05:07");
    EXPECT_EQ(convertValueText(u"10.02.2026 13:05:07", ValueKind::Date, ch, fi),
              "10.2.2026 13.05.07");
    EXPECT_EQ(convertValueText(u"1,5", ValueKind::Number, fi, ch), "1.5");
    EXPECT_EQ(convertValueText(u"1.5", ValueKind::Number, ch, fi), "1,5");
    EXPECT_EQ(convertValueText(u"10.02.2026", ValueKind::Date, ch, slashedFormats()),
              "02/10/2026");
}

TEST(FormatConversion, FormatsThatWriteAlikeAreTheSameHoweverSpelled) {
    const FormatSettings dots = dottedFormats();
    FormatSettings spelled = withShortDate(dots, QStringLiteral("dd.mm.yyyy"));
    EXPECT_TRUE(sameValueFormats(dots, spelled));
    spelled.setTimeAMString(QStringLiteral("vorm."));
    spelled.setTimePMString(QStringLiteral("nachm.")); // not shown by a 24-hour format
    EXPECT_TRUE(sameValueFormats(dots, spelled));
    EXPECT_FALSE(sameValueFormats(dots, slashedFormats()));
    EXPECT_FALSE(sameValueFormats(dots, withShortDate(dots, QStringLiteral("dd/mm/yy"))));
    EXPECT_FALSE(sameValueFormats(dots, withLongTime(dots, QStringLiteral("hh:nn"))));
    const FormatSettings twelve = withLongTime(dots, QStringLiteral("h:nn:ss AMPM"));
    FormatSettings otherMarkers = twelve;
    otherMarkers.setTimePMString(QStringLiteral("nachm."));
    EXPECT_FALSE(sameValueFormats(twelve, otherMarkers));
}

TEST(FormatConversion, FormatsThatCannotReadBackWhatTheyWriteAreRefused) {
    // The field refused, by its place among the overrides.
    const std::pair<std::function<void(FormatSettings &)>, int> cases[] = {
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("hh \"Uhr\" nn:ss")); }, 6},
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("hh:nn \"h\"")); }, 6},
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("%n%s")); }, 6},
        {[](FormatSettings &f) { f.setLongTimeFormat(QString(100, u'h')); }, 6},
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("hh:nn\tss")); }, 6},
        // A time that loses its minutes, or its seconds.
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("h")); }, 6},
        {[](FormatSettings &f) { f.setLongTimeFormat(QStringLiteral("hh:nn")); }, 6},
        {[](FormatSettings &f) {
             f.setLongTimeFormat(QStringLiteral("h:nn:ss AMPM"));
             f.setTimePMString(QStringLiteral("am"));
         },
         8},
        {[](FormatSettings &f) { f.setTimeAMString(QString(1, QChar(0))); }, 7},
        // A marker a time may end in, shown or not, is taken off its seconds.
        {[](FormatSettings &f) { f.setTimeAMString(QStringLiteral("9")); }, 7},
        {[](FormatSettings &f) { f.setTimePMString(QStringLiteral("09")); }, 8},
    };
    FormatSettings base = slashedFormats(); // "," for decimals, "/" between dates
    base.setDecimalSeparator(u'.');
    EXPECT_FALSE(checkValueFormats(base));
    for (const auto &[damage, field] : cases) {
        FormatSettings f = base;
        damage(f);
        const auto fault = checkValueFormats(f);
        ASSERT_TRUE(fault) << f.longTimeFormat().toStdString();
        EXPECT_EQ(fault->field, field) << fault->why.toStdString();
        EXPECT_LT(fault->why.size(), 80) << fault->why.toStdString();
    }
    // Separators that coincide across kinds, as real locales have them, and
    // AM and PM texts alike where no time shows them.
    const std::function<void(FormatSettings &)> accepted[] = {
        [](FormatSettings &f) { f.setDateSeparator(u'.'); }, // the decimal separator
        [](FormatSettings &f) { f.setTimeSeparator(u'.'); },
        [](FormatSettings &f) { f.setTimeSeparator(u'/'); },
        [](FormatSettings &f) { f.setTimePMString(QStringLiteral("am")); },
        [](FormatSettings &f) { f = FormatSettings::fromLocale(QLocale(QStringLiteral("de_CH"))); },
        [](FormatSettings &f) { f = FormatSettings::fromLocale(QLocale(QStringLiteral("fi_FI"))); },
    };
    for (const auto &change : accepted) {
        FormatSettings f = base;
        change(f);
        const auto fault = checkValueFormats(f);
        EXPECT_FALSE(fault) << fault->why.toStdString();
    }
}

TEST(FormatConversion, EverySystemLocaleGivesFormatsThatReadBack) {
    for (const char *name : {"es_ES", "fa_IR", "ko_KR", "ja_JP", "fi_FI", "de_DE", "en_US", "C",
                             "de_CH", "nn_NO", "fr_CH", "he_IL", "ar_EG"}) {
        const FormatSettings f = FormatSettings::fromLocale(QLocale(QLatin1String(name)));
        const auto fault = checkValueFormats(f);
        EXPECT_FALSE(fault) << name << ": " << fault->why.toStdString();
        // And every day and time the same after a switch to another.
        const QDateTime t(QDate(1999, 1, 5), QTime(13, 5, 7));
        const QString text = f.formatDate(t.date()) + u' ' + f.formatTime(t.time());
        const auto out = carryValueText(text, ValueKind::Date, f, dottedFormats());
        const QString carried = out.outcome == CarriedValue::Rewritten ? out.text : text;
        EXPECT_EQ(dottedFormats().parseDateTime(carried), t) << name << ": " << text.toStdString();
    }
}

TEST(FormatConversion, AGridKeepsItsFreeTextAndConvertsItsValueColumns) {
    GridModel g({GridColumn{}, GridColumn{}, GridColumn{}});
    g.appendRows({{"24.12.2026", "12,5", "see 01.02.2026"},
                  {"31.02.2026", "x", "3,5"},
                  {"12/24/2026", "2.5", ""}});
    // The third column is free text: never carried over, nor counted as kept.
    const ValueColumn columns[] = {
        {0, ValueKind::Date}, {1, ValueKind::Number}, {2, ValueKind::Number, true}};
    std::vector<GridCell> kept;
    EXPECT_EQ(convertGridValues(g, columns, dottedFormats(), slashedFormats(), &kept), 2);
    EXPECT_EQ(g.cell(0, 0), "12/24/2026");
    EXPECT_EQ(g.cell(0, 1), "12.5");
    EXPECT_EQ(g.cell(0, 2), "see 01.02.2026");
    EXPECT_EQ(g.cell(1, 0), "31.02.2026");
    EXPECT_EQ(g.cell(1, 1), "x");
    EXPECT_EQ(g.cell(1, 2), "3,5");
    // Texts that were no values and would read as ones are kept and named.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(std::pair(kept[0].row, kept[0].column), std::pair(2, 0));
    EXPECT_EQ(std::pair(kept[1].row, kept[1].column), std::pair(2, 1));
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

    // The dotted formats take "," for decimals.
    const std::pair<const char *, QString> damages[] = {
        {"DateSeparator", ".."},
        {"DecimalSeparator", ""},
        {"ShortDateFormat", "dd/yyyy"}, // cannot read back its dates
        {"TimeSeparator", ";"},         // the files' own cell separator
        {"TimeSeparator", "7"},         // a digit
        {"LongTimeFormat", "%n%s"},     // no hours
        {"LongTimeFormat", QStringLiteral("hh:nn") + QChar(0) + QStringLiteral(":ss")},
        {"TimeAMString", QStringLiteral("a\x01m")},
        {"LongTimeFormat", QString(10000, u'h')},
    };
    for (const auto &[key, value] : damages) {
        IniFile::Batch again(ini);
        FormatRecord::write(again, dottedFormats());
        again.writeString(QStringLiteral("Formats"), QLatin1String(key), value);
        again.commit();
        const FormatRecord::Read damaged = FormatRecord::read(ini, inForce);
        EXPECT_FALSE(damaged.formats) << key << " " << value.left(20).toStdString();
        EXPECT_TRUE(damaged.damage.contains(ini.fileName())) << damaged.damage.toStdString();
        // Short enough for a status line.
        EXPECT_LT(damaged.damage.size() - ini.fileName().size(), 200)
            << damaged.damage.toStdString();
    }
    // Separators that coincide across kinds are a locale's own (de_CH, fi_FI),
    // and a text after the time is what the format writes: each cell is
    // read as its column's kind, so none of these is damage.
    const std::pair<const char *, QString> sound[] = {
        {"DateSeparator", ","},
        {"TimeSeparator", "."},
        {"TimeSeparator", ","},
        {"TimePMString", "am"}, // a 24-hour format shows neither
        {"LongTimeFormat", "hh:nn:ss \"Uhr\""},
        // Times an earlier version wrote so are read by writing them.
        {"LongTimeFormat", "hh \"Uhr\" nn:ss"},
    };
    for (const auto &[key, value] : sound) {
        IniFile::Batch again(ini);
        FormatRecord::write(again, dottedFormats());
        again.writeString(QStringLiteral("Formats"), QLatin1String(key), value);
        again.commit();
        const FormatRecord::Read read = FormatRecord::read(ini, inForce);
        ASSERT_TRUE(read.formats) << key << " " << read.damage.toStdString();
        // What such a record wrote reads back as the same day and time.
        EXPECT_EQ(convertValueText(read.formats->formatDateTime(QDateTime(QDate(2026, 2, 10),
                                                                          QTime(13, 5, 7))),
                                   ValueKind::Date, *read.formats, inForce),
                  "02/10/2026 13:05:07")
            << key;
    }
    IniFile::Batch whole(ini);
    FormatRecord::write(whole, dottedFormats());
    whole.commit();
    ini.deleteKey(QStringLiteral("Formats"), QStringLiteral("TimeAMString"));
    EXPECT_TRUE(FormatRecord::read(ini, inForce).damage.contains("TimeAMString: it is missing"));
}

TEST(FormatRecord, TheRecordsEarlierVersionsTookFromTheLocaleReadAsTheySay) {
    TempProgramFolder folder;
    IniFile ini(folder.file(QStringLiteral("golf.ini")));
    const FormatSettings inForce = slashedFormats();
    // Long time formats taken from the locale as they stood, with texts
    // around the numbers that a time reader does not expect.
    const struct {
        const char *locale;
        QString longTime, am, pm;
    } earlier[] = {
        {"es_ES", QStringLiteral("h:nn:ss ()"), QStringLiteral("a. m."), QStringLiteral("p. m.")},
        {"ja_JP", QStringLiteral("h\"時\"nn\"分\"ss\"秒\""), QStringLiteral("午前"),
         QStringLiteral("午後")},
        {"ko_KR", QStringLiteral("ampm h\"시\" n\"분\" s\"초\""), QStringLiteral("오전"),
         QStringLiteral("오후")},
    };
    for (const auto &e : earlier) {
        FormatSettings f = FormatSettings::fromLocale(QLocale(QLatin1String(e.locale)));
        f.setLongTimeFormat(e.longTime);
        f.setTimeAMString(e.am);
        f.setTimePMString(e.pm);
        IniFile::Batch batch(ini);
        FormatRecord::write(batch, f);
        batch.commit();
        const FormatRecord::Read read = FormatRecord::read(ini, inForce);
        ASSERT_TRUE(read.formats) << e.locale << " " << read.damage.toStdString();
        for (const QTime &t : {QTime(13, 5, 7), QTime(1, 2, 3)}) {
            const QString written = f.formatDateTime(QDateTime(QDate(2026, 2, 10), t));
            EXPECT_EQ(convertValueText(written, ValueKind::Date, *read.formats, inForce),
                      "02/10/2026 " + t.toString("HH:mm:ss"))
                << e.locale << " " << written.toStdString();
        }
    }
}

TEST(FormatRecord, TheNoteNamesBothFormatsAsTheUserWritesThem) {
    FormatSettings slashes = slashedFormats();
    slashes.setDecimalSeparator(u',');
    EXPECT_EQ(FormatRecord::conversionNote(QStringLiteral("Golf"), dottedFormats(), slashes),
              "Dates and numbers of Golf were converted from dd.mm.yyyy to mm/dd/yyyy");
    EXPECT_EQ(
        FormatRecord::conversionNote(QStringLiteral("Golf"), dottedFormats(), slashedFormats()),
        "Dates and numbers of Golf were converted from dd.mm.yyyy with \",\" to "
        "mm/dd/yyyy with \".\"");
}

// A lost separator is worked out from the dates of the file also where the
// locale writes a direction mark beside it (the Arabic locales), and from
// the short date where it shows its own: the day is the one written.
TEST(FormatRecord, ALostSeparatorIsWorkedOutFromTheLocalesOwnDates) {
    TempProgramFolder folder;
    const FormatSettings inForce = slashedFormats();
    for (const char *name : {"ar_EG", "ar_SA", "de_CH", "fi_FI", "ko_KR", "nn_NO"}) {
        SCOPED_TRACE(name);
        const FormatSettings own = FormatSettings::fromLocale(QLocale(QLatin1String(name)));
        IniFile ini(folder.file(QStringLiteral("%1.ini").arg(QLatin1String(name))));
        IniFile::Batch batch(ini);
        FormatRecord::write(batch, own);
        batch.commit();
        ini.deleteKey(QStringLiteral("Formats"), QStringLiteral("DateSeparator"));
        const QString day = own.formatDate(QDate(2026, 2, 10));
        const QString dayAndTime = own.formatDateTime(QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)));
        const FormatRecord::Read read = FormatRecord::read(ini, inForce);
        ASSERT_FALSE(read.formats);
        const FormatRecord::WorkedOut worked =
            FormatRecord::workOut(read, inForce, [&](const auto &visit) {
                visit(day, ValueKind::Date);
                visit(dayAndTime, ValueKind::Date);
            });
        ASSERT_FALSE(worked.datesUnknown) << worked.note.toStdString();
        EXPECT_EQ(worked.formats.dateSeparator(), own.dateSeparator());
        EXPECT_EQ(worked.formats.parseDate(day), QDate(2026, 2, 10));
    }
}

namespace {

// The cells of a file written in `f`: days of every part of a year (most
// of them past the 12th, so that they tell the date order), morning and
// afternoon times, and numbers; `ambiguous` keeps to days 12 or less.
std::vector<std::pair<QString, ValueKind>> cellsIn(const FormatSettings &f,
                                                   bool ambiguous = false) {
    std::vector<std::pair<QString, ValueKind>> cells;
    const QTime times[] = {QTime(9, 5, 7), QTime(13, 5, 7), QTime(0, 0, 1), QTime(12, 0, 1),
                           QTime(23, 59, 59)};
    for (int i = 0; i < 24; ++i) {
        const QDate day(2026, i % 12 + 1, ambiguous ? (i * 5 + 1) % 12 + 1 : (i * 7) % 28 + 1);
        cells.emplace_back(f.formatDate(day), ValueKind::Date);
        cells.emplace_back(f.formatDateTime(QDateTime(day, times[i % 5])), ValueKind::Date);
    }
    for (const double v : {1000.25, -3.5, 12.0, 0.125})
        cells.emplace_back(f.formatNumber(v), ValueKind::Number);
    return cells;
}

bool showsMarkerIn(const FormatSettings &f) {
    return f.longTimeFormat().contains(QStringLiteral("ampm"), Qt::CaseInsensitive);
}

FormatRecord::CellVisitor visitorOf(const std::vector<std::pair<QString, ValueKind>> &cells) {
    return [&cells](const auto &visit) {
        for (const auto &[text, kind] : cells)
            visit(text, kind);
    };
}

// How a file of `cells` written in `written` reads under `reader` with the
// record `read`, as a file is opened: "right" when every cell is carried
// over as the same day, time or value, "read-only" where the record leaves
// a kind unknown (nothing of it carried over); else the first cell read as
// another value.
std::string readingOf(FormatRecord::Read read, const FormatSettings &written,
                      const FormatSettings &reader,
                      const std::vector<std::pair<QString, ValueKind>> &cells) {
    read = FormatRecord::believe(std::move(read), reader, visitorOf(cells));
    FormatRecord::WorkedOut w{read.formats.value_or(reader), false, false, {}, {}};
    if (!read.formats)
        w = FormatRecord::workOut(read, reader, visitorOf(cells));
    bool unknown = false;
    for (const auto &[text, kind] : cells) {
        if (kind == ValueKind::Date ? w.datesUnknown : w.numbersUnknown) {
            unknown = true;
            continue;
        }
        const CarriedValue c = carryValueText(text, kind, w.formats, reader);
        const QString now = c.outcome == CarriedValue::Rewritten ? c.text : text;
        const auto truth = FormatRecord::readValue(text, kind, written);
        if (FormatRecord::readValue(now, kind, reader) != truth)
            return "\"" + text.toStdString() + "\" reads as \"" + now.toStdString() + "\"";
    }
    return unknown ? "read-only" : "right";
}

// The record `f` writes under `section`, with `key` set to `value` (none:
// removed), as the lines of an ini file.
FormatRecord::Read recordWith(const FormatSettings &f, const FormatSettings &inForce,
                              const QString &key = {},
                              const std::optional<QString> &value = std::nullopt,
                              const QString &section = FormatRecord::Section) {
    const QString values[] = {f.shortDateFormat(),          QString(f.dateSeparator()),
                              QString(f.timeSeparator()),   f.longTimeFormat(),
                              f.timeAMString(),             f.timePMString(),
                              QString(f.decimalSeparator())};
    QStringList lines{u'[' + section + u']'};
    for (int k = 0; k < FormatRecord::KeyCount; ++k) {
        const QString name = FormatRecord::keyName(FormatRecord::Key(k));
        if (name != key)
            lines << name + u'=' + values[k];
        else if (value)
            lines << name + u'=' + *value;
    }
    return FormatRecord::read(IniFile::Snapshot(lines, QStringLiteral("golf.ini")), inForce);
}

} // namespace

// A record is believed only as far as the file's cells bear it out: each
// field changed to another value the settings dialog takes, the section
// renamed, a file without one written in other formats than assumed, read
// under other locales: every day, time and value right, never another.
TEST(FormatRecord, ARecordTheCellsContradictIsWorkedOutFromThem) {
    const char *const locales[] = {"en_GB", "en_US", "de_DE", "fi_FI", "de_CH", "ko_KR"};
    for (const char *writer : locales) {
        const FormatSettings written = FormatSettings::fromLocale(QLocale(QLatin1String(writer)));
        const auto cells = cellsIn(written);
        const bool twelve = showsMarkerIn(written);
        // Each field changed to another valid value.
        const std::pair<const char *, QString> changes[] = {
            {"ShortDateFormat",
             written.shortDateFormat().startsWith(u'd') ? "mm/dd/yyyy" : "dd/mm/yyyy"},
            {"ShortDateFormat", "yyyy/mm/dd"},
            {"DateSeparator", written.dateSeparator() == u'-' ? "/" : "-"},
            {"TimeSeparator", written.timeSeparator() == u'.' ? ":" : "."},
            {"LongTimeFormat", twelve ? "hh:nn:ss" : "h:nn:ss ampm"},
            {"TimeAMString", "M"},
            {"TimePMString", "M"},
            {"DecimalSeparator", written.decimalSeparator() == u',' ? "." : ","},
        };
        for (const char *readerName : {"en_US", "en_GB", "de_CH"}) {
            const FormatSettings reader =
                FormatSettings::fromLocale(QLocale(QLatin1String(readerName)));
            const std::string where = std::string(writer) + " read under " + readerName;
            for (const auto &[key, value] : changes) {
                FormatRecord::Read read = recordWith(written, reader, key, value);
                EXPECT_EQ(readingOf(read, written, reader, cells), "right")
                    << where << ", " << key << "=" << value.toStdString() << " "
                    << read.damage.toStdString();
            }
            // The section renamed, or a file without a record brought from
            // elsewhere: no record, and the formats assumed for such files
            // those of the reader or of a third locale.
            for (const FormatSettings &assumed :
                 {reader, FormatSettings::fromLocale(QLocale(QStringLiteral("en_US"))),
                  FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")))}) {
                const FormatRecord::Read none =
                    recordWith(written, reader, {}, {}, QStringLiteral("Formatz"));
                ASSERT_FALSE(none.recorded);
                // ko_KR's times show their marker first, which no working
                // out from the cells finds: read-only where not assumed.
                const std::string reading =
                    readingOf(FormatRecord::assume(none, assumed), written, reader, cells);
                EXPECT_TRUE(reading == "right" ||
                            (reading == "read-only" && std::string(writer) == "ko_KR"))
                    << where << ", no record, assumed " << assumed.shortDateFormat().toStdString()
                    << ": " << reading;
            }
        }
    }
}

// A word the long time format writes after every time (bg "13:05:07 ч.",
// fr_CH "13.05:07 h") is its text, not the AM or PM text a lost line of the
// record is worked out as: no morning becomes an afternoon.
TEST(FormatRecord, AWordAfterTheTimeIsNoMarker) {
    for (const char *writer : {"bg_BG", "fr_CH"}) {
        const FormatSettings written = FormatSettings::fromLocale(QLocale(QLatin1String(writer)));
        ASSERT_FALSE(showsMarkerIn(written)) << writer;
        ASSERT_TRUE(written.formatTime(QTime(9, 5, 7)).back().isLetterOrNumber() ||
                    written.formatTime(QTime(9, 5, 7)).endsWith(u'.'))
            << writer << " " << written.formatTime(QTime(9, 5, 7)).toStdString();
        const auto cells = cellsIn(written);
        for (const char *readerName : {"en_US", "en_GB", "de_DE", "bg_BG", "fr_CH"}) {
            const FormatSettings reader =
                FormatSettings::fromLocale(QLocale(QLatin1String(readerName)));
            for (const char *key : {"TimeAMString", "TimePMString"}) {
                const FormatRecord::Read read =
                    recordWith(written, reader, QLatin1String(key));
                ASSERT_FALSE(read.formats);
                EXPECT_EQ(readingOf(read, written, reader, cells), "right")
                    << writer << " read under " << readerName << ", " << key << " lost";
            }
        }
    }
}

// The record passes the check of the settings dialog, field by field, or
// the field it refuses is damaged: "hh:nn:s5" would take the last digit
// off the seconds.
TEST(FormatRecord, AFieldTheSettingsDialogRefusesIsDamaged) {
    const FormatSettings written = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    const FormatSettings reader = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    const std::pair<const char *, const char *> refused[] = {
        {"LongTimeFormat", "hh:nn:s5"},
        {"LongTimeFormat", "hh:nn"},     // drops the seconds
        {"DecimalSeparator", "-"}};      // a sign
    for (const auto &[key, value] : refused) {
        FormatSettings dialog = written;
        std::array<QString, FormatSettings::OverrideCount> values = dialog.overrides();
        const std::pair<const char *, int> fields[] = {
            {"LongTimeFormat", FormatSettings::LongTimeField},
            {"DecimalSeparator", FormatSettings::DecimalSeparatorField}};
        int field = -1;
        for (const auto &[name, f] : fields)
            if (QLatin1String(name) == QLatin1String(key))
                field = f;
        values[size_t(field)] = QString::fromUtf8(value);
        const auto refusedAtOnce = dialog.applyOverrides(values);
        const auto fault = checkValueFormats(dialog);
        EXPECT_TRUE(!refusedAtOnce[size_t(field)].isEmpty() || (fault && fault->field == field))
            << value;

        const FormatRecord::Read read =
            recordWith(written, reader, QLatin1String(key), QString::fromUtf8(value));
        EXPECT_FALSE(read.formats) << value;
        EXPECT_TRUE(read.damage.contains(QLatin1String(key))) << read.damage.toStdString();
        // Worked out from the cells as any damaged field.
        EXPECT_EQ(readingOf(read, written, reader, cellsIn(written)), "right") << value;
    }
}

// One text that reads in one date order only, among cells that all read in
// both, proves no order: a file whose short date is lost opens read-only
// with it as without it. Where the record stands, the text is free text and
// the record holds; two such texts leave the order unknown; where days past
// the 12th are no lone few, they tell.
TEST(FormatRecord, OneTextDoesNotDecideTheDateOrder) {
    const FormatSettings written = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    const FormatSettings reader = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    auto ambiguous = cellsIn(written, true);
    const FormatRecord::Read lost = recordWith(written, reader, QStringLiteral("ShortDateFormat"));
    EXPECT_EQ(readingOf(lost, written, reader, ambiguous), "read-only");
    auto withText = ambiguous;
    withText.emplace_back(QStringLiteral("13/05/2026"), ValueKind::Date);
    EXPECT_EQ(readingOf(lost, written, reader, withText), "read-only");

    // The record whole: the text is kept as written, every day read right.
    const FormatRecord::Read whole = recordWith(written, reader);
    const FormatRecord::Read believed =
        FormatRecord::believe(whole, reader, visitorOf(withText));
    ASSERT_TRUE(believed.formats) << believed.damage.toStdString();
    withText.pop_back();
    EXPECT_EQ(readingOf(whole, written, reader, withText), "right");

    // Two such texts are no lone one, and still too few to prove the other
    // order: the order is not known, read neither way, with the record
    // whole or without one.
    withText.emplace_back(QStringLiteral("13/05/2026"), ValueKind::Date);
    withText.emplace_back(QStringLiteral("14/06/2026"), ValueKind::Date);
    EXPECT_EQ(readingOf(whole, written, reader, withText), "read-only");
    const FormatRecord::Read none = recordWith(written, reader, {}, {}, QStringLiteral("Formatz"));
    EXPECT_EQ(readingOf(FormatRecord::assume(none, written), written, reader, withText),
              "read-only");

    // Days past the 12th among the others tell the order.
    EXPECT_EQ(readingOf(lost, written, reader, cellsIn(written)), "right");
}
