/*
 * Checks that ValueConverter, the quick path for carrying cell texts from one format setting to
 * another, agrees with convertValueText and carryValueText. It runs over many format pairs, both
 * value kinds and a broad set of cell texts. For each text, the two must agree on whether there is
 * a result and on its text. kept() must match the carried outcome.
 */
#include "base/valueconverter.h"
#include "testsupport.h"
#include "valuerows.h"

#include <random>

namespace {

// Texts a value column may hold under `f`: dates, date-times and numbers as
// they are written and as users type them, and texts near them that are
// no values or read otherwise.
QStringList cellTexts(const FormatSettings &f) {
    // Fixed samples include near misses: impossible dates, stray or doubled whitespace, trailing
    // words, over-long digit runs, lone signs and separators, both decimal marks, and Arabic-Indic
    // digits.
    QStringList texts = {
        "",           " ",           "\t",         "next spring", "31.02.2026", "12.05",
        "12/05",      "1.2.26",      "01.02.26",   "24.12.2026 ", " 24.12.2026", "24. 12. 2026",
        "24.12.2026\t13:05", "24.12.2026 x", "24.12.2026  13:05", "24.12.2026 13:05 PM",
        "24.12.2026 1:05 pm", "24.12.2026 07:08:09.045", "2026-12-24", "0999/01/05",
        "12/24/2026 13:05:07", "13:05", "1:05:07 PM", "25:99", "7",
        "12.50",      "12,50",       "-0.5",       "-0,5",        "+3.25",      "1.5E3",
        "1,5E3",      "750",         "-750",       "1.234,5",     "1,234.5",    "5.",
        ".5",         "-",           "+",          ".",           ",",          "1..2",
        "12345678901234567890",  "123456789012345678901", "1234567890.123456789",
        "-1234567890123456789.", "0000000000000000000.5", "٣.٥",
    };
    // A fixed seed gives the same sample texts on every run.
    std::mt19937 rng(5);
    for (int i = 0; i < 60; ++i) {
        // Up to 60000 days after 1 January 1900, which is about 164 years, so dates reach into the
        // 2060s.
        const QDate d = QDate(1900, 1, 1).addDays(int(rng() % 60000));
        // The time is a whole number of seconds within one day.
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(rng() % 86400) * 1000);
        texts << f.formatDate(d) << f.formatDate(d) + u' ' + f.formatTime(t)
              << f.formatFixed(double(int(rng() % 2000000) - 1000000) / 1000, int(rng() % 4));
    }
    // Years 999 and 1 check how short years are formatted.
    texts << f.formatDate(QDate(999, 1, 5)) << f.formatDate(QDate(1, 1, 1));
    return texts;
}

} // namespace

// The converter reads the common cells by a short cut and leaves the rest
// to convertValueText: for every text and every kind, both give the same.
TEST(ValueConverter, GivesWhatTheGeneralConversionGives) {
    // Takes f by value and changes the copy, so dotted and slashed stay as they are for the other
    // pairs.
    auto with = [](FormatSettings f, const std::function<void(FormatSettings &)> &change) {
        change(f);
        return f;
    };
    const FormatSettings dotted = dottedFormats(), slashed = slashedFormats();
    const struct {
        const char *what;
        FormatSettings from, to;
    } pairs[] = {
        {"dotted to slashed", dotted, slashed},
        {"slashed to dotted", slashed, dotted},
        {"to a two-digit year", dotted,
         with(slashed, [](FormatSettings &f) { f.setShortDateFormat("d/m/yy"); })},
        {"to dashes, year first", dotted,
         with(dotted,
              [](FormatSettings &f) {
                  f.setDateSeparator(u'-');
                  f.setShortDateFormat("yyyy/mm/dd");
                  f.setDecimalSeparator(u',');
              })},
        {"to a 12-hour time", dotted,
         with(slashed,
              [](FormatSettings &f) {
                  f.setTimeSeparator(u'.');
                  f.setLongTimeFormat("h:nn:ss AMPM");
                  f.setTimePMString("nachm.");
              })},
        {"to a time without seconds", dotted,
         with(slashed, [](FormatSettings &f) { f.setLongTimeFormat("hh:nn"); })},
        {"to a time that does not read back", dotted,
         with(slashed, [](FormatSettings &f) { f.setLongTimeFormat("hh \"Uhr\" nn:ss"); })},
        {"from a literal separator", with(dotted, [](FormatSettings &f) {
             f.setShortDateFormat("yyyy-mm-dd");
         }),
         slashed},
        {"the decimal separator only", slashed,
         with(slashed, [](FormatSettings &f) { f.setDecimalSeparator(u','); })},
        {"to unpadded fields", dotted,
         with(slashed, [](FormatSettings &f) { f.setShortDateFormat("d/m/yyyy"); })},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.what);
        ValueConverter converter(p.from, p.to);
        // Texts from both settings are tried, so texts already in the target form are covered as
        // well.
        for (const QString &text : cellTexts(p.from) + cellTexts(p.to)) {
            for (ValueKind kind : {ValueKind::Date, ValueKind::Number}) {
                // carryValueText gives the outcome that kept() is checked against.
                const CarriedValue carried = carryValueText(text, kind, p.from, p.to);
                const auto general = convertValueText(text, kind, p.from, p.to);
                const auto quick = converter.convert(text, kind);
                EXPECT_EQ(quick.has_value(), general.has_value())
                    << '"' << text.toStdString() << "\" kind " << int(kind);
                // kept() reflects the convert call just made, so it is checked straight after it.
                EXPECT_EQ(converter.kept(), carried.outcome == CarriedValue::Kept)
                    << '"' << text.toStdString() << "\" kind " << int(kind);
                if (quick && general) {
                    // When both give a result, the quick text must be the same as the general one.
                    EXPECT_EQ(quick->toString(), *general) << text.toStdString();
                }
            }
        }
    }
}
