// Reading a number or a date from a cell is most of the first read of a grid
// (the open, a full recompute, imports): one read must stay within a few
// nanoseconds. Each figure is per text, over a mix of the texts a record file
// holds.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "base/formatsettings.h"
#include "base/valueconverter.h"

namespace {

const QStringList &amounts() {
    static const QStringList texts = {"45.23", "1234.5",  "0.5",       "38",       "-12.75",
                                      "1.359", "98765.4", "123456.78", "0.001",    "60",
                                      "7.25",  "3.1",     "1500",      "-0.05",    "250.00",
                                      "42.1",  "88.888",  "19.99",     "100000.0", "5"};
    return texts;
}

const QStringList &dates() {
    static const QStringList texts = {"24.12.2031", "01.01.2000", "5.1.1999",   "29.02.2024",
                                      "31.12.1999", "15.06.2010", "07.03.2026", "30.11.2018"};
    return texts;
}

FormatSettings dottedDates() {
    FormatSettings f = FormatSettings::fromLocale(QLocale::c());
    f.setDateSeparator(u'.');
    f.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    return f;
}

template <typename Read>
void readAll(benchmark::State &state, const QStringList &texts, Read read) {
    for (auto _ : state)
        for (const QString &t : texts)
            benchmark::DoNotOptimize(read(QStringView(t)));
    state.SetItemsProcessed(state.iterations() * texts.size());
}

// `general`: without the short cuts, as the texts were read before them.
void ParseNumber(benchmark::State &state, bool general) {
    const FormatSettings f = FormatSettings::fromLocale(QLocale::c());
    readAll(state, amounts(), [&](QStringView t) {
        return general ? f.parseNumberWithoutShortCut(t) : f.parseNumber(t);
    });
}
BENCHMARK_CAPTURE(ParseNumber, ShortCut, false);
BENCHMARK_CAPTURE(ParseNumber, General, true);

void ParseDate(benchmark::State &state, bool general) {
    const FormatSettings f = dottedDates();
    readAll(state, dates(), [&](QStringView t) {
        return general ? f.parseDateWithoutShortCut(t) : f.parseDate(t);
    });
}
BENCHMARK_CAPTURE(ParseDate, ShortCut, false);
BENCHMARK_CAPTURE(ParseDate, General, true);

void ParseDateAndTime(benchmark::State &state) {
    const FormatSettings f = dottedDates();
    readAll(state, dates(), [&](QStringView t) { return f.parseDateAndTime(t); });
}
BENCHMARK(ParseDateAndTime);

// Dates of a two-digit year ("m/d/yy"), read and written: the year's window
// is asked of the clock at most once a second, not for every date. Measured
// on the development machine under other work: 2.8 us a date when the clock
// was asked (reading the time zone) for each, 73 ns since.
void TwoDigitYears(benchmark::State &state) {
    FormatSettings f = FormatSettings::fromLocale(QLocale::c());
    f.setShortDateFormat(QStringLiteral("m/d/yy"));
    const QStringList texts = {"12/24/31", "1/1/00", "5/1/99", "2/29/24", "6/15/10", "3/7/26"};
    const QDate day(2031, 12, 24);
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(f.parseDate(t));
        benchmark::DoNotOptimize(f.formatDate(day));
    }
    state.SetItemsProcessed(state.iterations() * (texts.size() + 1));
}
BENCHMARK(TwoDigitYears);

// A cell carried over to other formats (a vehicle opened after a change of
// the formats): the mix of dates and amounts above, from "dd.mm.yyyy" with
// decimal "," to "mm/dd/yyyy" with decimal ".".
void ConvertCell(benchmark::State &state) {
    FormatSettings from = dottedDates();
    from.setDecimalSeparator(u',');
    FormatSettings to = FormatSettings::fromLocale(QLocale::c());
    to.setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    QStringList amountTexts;
    for (const QString &a : amounts())
        amountTexts << QString(a).replace(u'.', u',');
    ValueConverter converter(from, to);
    for (auto _ : state) {
        for (const QString &t : dates())
            benchmark::DoNotOptimize(converter.convert(t, ValueKind::Date));
        for (const QString &t : amountTexts)
            benchmark::DoNotOptimize(converter.convert(t, ValueKind::Number));
    }
    state.SetItemsProcessed(state.iterations() * (dates().size() + amountTexts.size()));
}
BENCHMARK(ConvertCell);

} // namespace

BENCHMARK_MAIN();
