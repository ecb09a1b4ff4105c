/*
 * Reads and writes a vehicle's indicator file and turns its lines into the eight bars. read and
 * write first finish any cut-off save of the vehicle's file set. read checks and decodes the bytes
 * in parse, then carries the typed lines from the formats recorded in the .ini beside the file
 * into those in force. write refuses when the file on disk reads only read-only, then commits the
 * file and its record through FileSetWriter. SetIndicators measures each enabled indicator's
 * remaining span and colours it by the limits in the settings.
 */
#include "reports/indicators.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "reports/reminders.h"
#include "storage/filesetwriter.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefileset.h"

namespace IndicatorFile {

namespace {
EReadError notIndicators(const QString &path, const QString &why) {
    return EReadError(
        QStringLiteral("\"%1\" is no indicator file: %2").arg(QDir::toNativeSeparators(path), why));
}

// The file and its record in the vehicle's settings file belong to the
// vehicle's set: they are renamed under its save journal, in its folder, and
// whatever save of the set was cut off is finished before either is read or
// written, so the file is never read with the record of another save.
VehicleFileSet setOf(const QString &path) {
    // Cuts the four-character extension; min keeps a shorter path from being cut past its start.
    // Example: "car.ind" gives the base "car" and the set {"car.fqf", "car"}.
    const QString base = path.chopped(std::min<qsizetype>(4, path.size()));
    return {base + QStringLiteral(".fqf"), base};
}
} // namespace

QStringList parse(const QByteArray &bytes, const QString &path) {
    using textcodec::Encoding;
    const Encoding e = textcodec::sniff(bytes);
    // UTF-16 text needs an even byte count; an odd one means the last character is cut.
    if ((e == Encoding::Utf16Le || e == Encoding::Utf16Be) && bytes.size() % 2 != 0)
        throw notIndicators(path, QStringLiteral("it ends in the middle of a character"));
    const QString text = textcodec::decode(bytes);
    if (text.contains(QChar(0)))
        throw notIndicators(path, QStringLiteral("it holds binary data"));
    QStringList lines = textcodec::splitLines(text);
    QStringList out;
    // Lines past the 28th are dropped; a shorter file gives fewer lines, which SetIndicators pads
    // with "n/a".
    for (int i = 0; i < Lines && i < lines.size(); ++i)
        out << textcodec::withoutControls(lines.at(i));
    return out;
}

std::optional<QStringList> read(const QString &path, QString *note, QString *readOnly) {
    finishInterruptedSave(setOf(path));
    const std::optional<QByteArray> bytes = readSmallFile(path, MaxBytes, [&](qint64) {
        throw notIndicators(path, QStringLiteral("it is larger than %1 bytes").arg(MaxBytes));
    });
    if (!bytes)
        return std::nullopt;
    QStringList lines = parse(*bytes, path);
    const RecordedFormats::ReadNote said = RecordedFormats::convertRecorded(
        recordFile(path), FormatRecord::IndicatorSection, QFileInfo(path).fileName(),
        [&](const FormatSettings &from) {
            QStringList kept;
            for (int i = 0; i < lines.size(); ++i) {
                const auto kind = lineKind(i);
                if (!kind)
                    continue;
                CarriedValue c = carryValueText(lines.at(i), *kind, from, formatSettings());
                if (c.outcome == CarriedValue::Rewritten)
                    lines[i] = std::move(c.text);
                else if (c.outcome == CarriedValue::Kept)
                    kept << QStringLiteral("%1, line %2 \"%3\"")
                                .arg(QFileInfo(path).fileName())
                                .arg(i + 1)
                                .arg(lines.at(i));
            }
            return kept;
        },
        [&](const std::function<void(QStringView, ValueKind)> &visit) {
            for (int i = 0; i < lines.size(); ++i)
                if (const auto kind = lineKind(i))
                    visit(lines.at(i), *kind);
        });
    if (note)
        *note = said.text;
    if (readOnly)
        *readOnly = said.readOnly;
    return lines;
}

QString recordFile(const QString &path) {
    return path.chopped(std::min<qsizetype>(4, path.size())) + QStringLiteral(".ini");
}

std::optional<ValueKind> lineKind(int line) {
    for (const IndicatorLines &l : indicatorLines) {
        if (line >= l.first && line <= l.next)
            return l.odometer ? ValueKind::Number : ValueKind::Date;
    }
    return std::nullopt;
}

QByteArray encode(const QStringList &lines) {
    QStringList out;
    // Always exactly 28 lines, missing ones as "n/a"; making each one line keeps a name holding a
    // line break from shifting the lines after it.
    for (int i = 0; i < Lines; ++i)
        out << textcodec::withoutControls(textcodec::oneLine(lines.value(i, NotAvailable)));
    return textcodec::utf16LeLines(out);
}

void write(const QString &path, const QStringList &lines) {
    const VehicleFileSet set = setOf(path);
    finishInterruptedSave(set);
    // Lines shown from a file whose record cannot tell how they read may be
    // misread: written back with the record of the formats in force, the
    // misreading would stand for good. A file that is no indicator file
    // has no record to follow and is replaced, as before.
    QString readOnly;
    try {
        read(path, nullptr, &readOnly);
    } catch (const EReadError &) {
    }
    if (!readOnly.isEmpty())
        throw EAbort(QStringLiteral("Nothing was written. ") + readOnly);
    FileSetWriter writer;
    writer.setJournal(set.journalFile(), {path, recordFile(path)});
    writer.markVehicleFile(path);
    writer.addBytes(encode(lines), path);
    RecordedFormats::stage(writer, recordFile(path), FormatRecord::IndicatorSection);
    writer.commit();
}

} // namespace IndicatorFile

Rgb barColour(BarColour c) {
    switch (c) {
    case BarColour::Lime:
        return {0, 255, 0};
    case BarColour::Yellow:
        return {255, 255, 0};
    case BarColour::Red:
        return {255, 0, 0};
    case BarColour::Black:
        // Black, and any value outside the enum, fall through to black.
        break;
    }
    return {0, 0, 0};
}

IndicatorBars::IndicatorBars() {
    static const char *const hints[8] = {"Oil change", "Cam belt / chain change",
                                         "MOT test",   "Assurance",
                                         "Oil change", "Oil change",
                                         "Oil change", "Oil change"};
    for (int i = 0; i < 8; ++i) {
        bars[size_t(i)].hint = QLatin1String(hints[i]);
        // Design colours only: bar 2 yellow, bar 3 red, the rest lime, until SetIndicators runs.
        bars[size_t(i)].colour = i == 1   ? BarColour::Yellow
                                 : i == 2 ? BarColour::Red
                                          : BarColour::Lime;
    }
}

namespace {

double limitSetting(const SettingKey &key, double def, Unreadable &unreadable) {
    const QString text = settingsIni().readString(key);
    const std::optional<double> v = formatSettings().parseNumber(text);
    // A text that does not parse, or parses to infinity or NaN, is reported under its settings
    // key, and the default is used.
    if (v && std::isfinite(*v))
        return *v;
    unreadable.addValue(QStringLiteral("[Settings] ") + QLatin1String(key.name), text);
    return def;
}

// The share of the span left, in percent; nullopt when a line does not read
// or the span is 0.
std::optional<double> spanLeft(const IndicatorLines &l, const QStringList &lines, double driven,
                               const QDate &today, bool &overdue) {
    const QString &lastText = lines.at(l.first);
    const QString &nextText = lines.at(l.next);
    if (l.odometer) {
        const auto last = formatSettings().parseNumber(lastText);
        const auto next = formatSettings().parseNumber(nextText);
        // Equal odometers would divide by zero.
        if (!last || !next || *next == *last)
            return std::nullopt;
        overdue = *next < driven;
        // Example: last 10000, next 25000, driven 19000 give 6000 / 15000 * 100 = 40; past the
        // next value the result is negative, and overdue takes over.
        return (*next - driven) / (*next - *last) * 100;
    }
    const auto last = formatSettings().parseDateTime(lastText);
    const auto next = formatSettings().parseDateTime(nextText);
    if (!last || !next)
        return std::nullopt;
    const qint64 span = std::abs(last->date().daysTo(next->date()));
    if (span == 0)
        return std::nullopt;
    overdue = today > next->date();
    // The days to the next date are taken without sign, so an overdue date also gives a positive
    // share, which overdue then overrides. Example: a span of 100 days with the next date 25 days
    // ahead gives 25.
    return double(std::abs(today.daysTo(next->date()))) / double(span) * 100;
}

} // namespace

void SetIndicators(IndicatorBars &bars, const std::optional<QStringList> &file,
                   double drivenDistance, const QDate &today, Unreadable &unreadable) {
    // Every run starts with no alarm and every position at 0, so a bar that is disabled or
    // unreadable stays at 0.
    bars.alarm = false;
    for (IndicatorBar &b : bars.bars)
        b.position = 0;
    if (!file) {
        // Without a file the lines are cleared, so a click shows "n/a", and every name reads
        // "n/a"; colours stay as they were.
        bars.savelist.clear();
        for (IndicatorBar &b : bars.bars)
            b.hint = IndicatorFile::NotAvailable;
        return;
    }
    bars.savelist = *file;
    while (bars.savelist.size() < IndicatorFile::Lines)
        bars.savelist << IndicatorFile::NotAvailable;
    const QStringList &lines = bars.savelist;
    for (const IndicatorLines &l : indicatorLines) {
        IndicatorBar &bar = bars.bars[size_t(l.indicator - 1)];
        // A first line of "n/a" marks the indicator as disabled.
        if (lines.at(l.first) == IndicatorFile::NotAvailable)
            continue;
        bool overdue = false;
        const std::optional<double> left = spanLeft(l, lines, drivenDistance, today, overdue);
        // A share that is infinite or NaN is reported like an unreadable line, with the first
        // line's index and both texts.
        if (!left || !std::isfinite(*left)) {
            unreadable.add(QStringLiteral("indicator %1").arg(l.indicator), l.first,
                           lines.at(l.first) + QStringLiteral(" / ") + lines.at(l.next));
            continue;
        }
        const double rounded = std::nearbyint(*left);
        // nearbyint rounds in the current rounding mode, a half to even by default; the clamp
        // keeps the conversion to int in range.
        bar.position = rounded < 0 ? 0 : rounded > 1e6 ? 1000000 : int(rounded);
        // The limits are read again for each enabled indicator, so an unreadable limit is reported
        // once per such indicator. With the defaults, a position of 40 is not above 50 but is
        // above 25, so the bar is yellow.
        const double green = limitSetting(Key::GreenLimit, 50, unreadable);
        const double yellow = limitSetting(Key::YellowLimit, 25, unreadable);
        bar.colour = bar.position > green    ? BarColour::Lime
                     : bar.position > yellow ? BarColour::Yellow
                                             : BarColour::Red;
        if (overdue) {
            bar.colour = BarColour::Black;
            bar.position = 100;
            bars.alarm = true;
        }
    }
    for (int i = 0; i < 8; ++i)
        bars.bars[size_t(i)].hint = lines.at(20 + i);
}

QString indicatorClickText(const IndicatorBars &bars, int indicator) {
    const IndicatorLines &l = indicatorLines[size_t(indicator - 1)];
    return bars.bars[size_t(indicator - 1)].hint + QStringLiteral(" - ") +
           bars.savelist.value(l.next, IndicatorFile::NotAvailable);
}

std::optional<QString> nextOdometerText(const QString &last, const QString &interval) {
    if (last.isEmpty() || interval.isEmpty())
        return std::nullopt;
    auto number = [](const QString &text) {
        const std::optional<double> v = formatSettings().parseNumber(text);
        if (!v || !std::isfinite(*v))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return *v;
    };
    // Example: "0.5" and "2" sum to 2.5, which nearbyint brings to 2 under the default rounding.
    const double sum = std::nearbyint(number(last) + number(interval));
    // 9e15 lies below 2^53, so any sum that passes this check is a whole number that a double
    // holds exactly and that qint64 can take.
    if (!std::isfinite(sum) || std::abs(sum) > 9e15)
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return QString::number(qint64(sum));
}
