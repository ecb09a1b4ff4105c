#include "base/formatconversion.h"

#include <array>

namespace {

// The values a record holds, in the order of FormatRecord::Key.
std::array<QString, FormatRecord::KeyCount> recordValues(const FormatSettings &f) {
    return {f.shortDateFormat(),          QString(f.dateSeparator()), QString(f.timeSeparator()),
            f.longTimeFormat(),           f.timeAMString(),           f.timePMString(),
            QString(f.decimalSeparator())};
}

// The count of runs of digits in `text`: a full date has three.
int digitRuns(QStringView text) {
    int runs = 0;
    bool inRun = false;
    for (const QChar c : text) {
        const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
        if (digit && !inRun)
            ++runs;
        inRun = digit;
    }
    return runs;
}

// The date of `text` and the time that follows it, when there is one.
struct DateAndTime {
    QDate date;
    std::optional<QTime> time;
};
std::optional<DateAndTime> readDate(QStringView text, const FormatSettings &f) {
    if (const auto d = f.parseDate(text)) {
        if (digitRuns(text) != 3)
            return std::nullopt;
        return DateAndTime{*d, std::nullopt};
    }
    const auto dt = f.parseDateAndTime(text);
    if (!dt)
        return std::nullopt;
    // The date part is the text up to the blank the time follows.
    const QStringView t = text.trimmed();
    for (qsizetype split = t.indexOf(u' '); split >= 0; split = t.indexOf(u' ', split + 1)) {
        const QStringView datePart = t.left(split);
        if (f.parseDate(datePart) == dt->first)
            return digitRuns(datePart) == 3 ? std::optional(DateAndTime{dt->first, dt->second})
                                            : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool sameValueFormats(const FormatSettings &a, const FormatSettings &b) {
    return recordValues(a) == recordValues(b);
}

std::optional<QString> convertValueText(QStringView text, ValueKind kind,
                                        const FormatSettings &from, const FormatSettings &to) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QString out;
    switch (kind) {
    case ValueKind::Date:
    case ValueKind::DateTime: {
        const auto v = readDate(text, from);
        if (!v)
            return std::nullopt;
        out = to.formatDate(v->date);
        if (v->time)
            out += u' ' + to.formatTime(*v->time);
        // The day must come back; a time format without seconds may round.
        const auto back = to.parseDateAndTime(out);
        if (!back || back->first != v->date)
            return std::nullopt;
        break;
    }
    case ValueKind::Time: {
        const auto t = from.parseTime(text.toString());
        if (!t)
            return std::nullopt;
        out = to.formatTime(*t);
        const auto back = to.parseTime(out);
        if (!back || back->hour() != t->hour() || back->minute() != t->minute())
            return std::nullopt;
        break;
    }
    case ValueKind::Number: {
        const auto v = from.parseNumber(text);
        if (!v)
            return std::nullopt;
        // The digits stay as typed ("12.50" keeps its zero); only the
        // separator changes.
        out = text.toString();
        out.replace(from.decimalSeparator(), to.decimalSeparator());
        if (to.parseNumber(out) != v)
            return std::nullopt;
        break;
    }
    }
    if (out == text)
        return std::nullopt;
    return out;
}

namespace FormatRecord {

QString keyName(Key k) {
    static const char *const names[KeyCount] = {"ShortDateFormat", "DateSeparator", "TimeSeparator",
                                                "LongTimeFormat",  "TimeAMString",  "TimePMString",
                                                "DecimalSeparator"};
    return QLatin1String(names[k]);
}

void write(IniFile::Batch &batch, const FormatSettings &formats, const QString &section) {
    const auto values = recordValues(formats);
    for (int k = 0; k < KeyCount; ++k)
        batch.writeString(section, keyName(Key(k)), values[size_t(k)]);
}

Read read(const IniFile &ini, const FormatSettings &inForce, const QString &section) {
    Read result;
    const IniFile::Snapshot snap(ini);
    const QString none(1, QChar(0)); // no value of a settings file
    std::array<QString, KeyCount> v;
    QStringList damaged;
    int missing = 0;
    for (int k = 0; k < KeyCount; ++k) {
        const QString name = keyName(Key(k));
        v[size_t(k)] = snap.readString(section, name, none);
        if (v[size_t(k)] == none) {
            damaged << QStringLiteral("%1 is missing").arg(name);
            ++missing;
            continue;
        }
        const bool separator = k == DateSeparator || k == TimeSeparator || k == DecimalSeparator;
        if (separator && v[size_t(k)].size() != 1)
            damaged << QStringLiteral("%1 \"%2\" is no single character").arg(name, v[size_t(k)]);
    }
    if (missing == KeyCount)
        return result; // no record
    if (damaged.isEmpty()) {
        FormatSettings::Overrides o = inForce.overrides();
        o[0] = v[DecimalSeparator];
        o[1] = v[DateSeparator];
        o[2] = v[TimeSeparator];
        o[3] = v[ShortDateFormat];
        o[6] = v[LongTimeFormat];
        o[7] = v[TimeAMString];
        o[8] = v[TimePMString];
        FormatSettings f = inForce;
        // A separator is checked against the date format in force: the
        // second round checks each value against the recorded others.
        f.applyOverrides(o);
        const FormatSettings::Overrides refused = f.applyOverrides(o);
        for (size_t i = 0; i < refused.size(); ++i)
            if (!refused[i].isEmpty())
                damaged << refused[i];
        if (damaged.isEmpty() && recordValues(f) != v)
            damaged << QStringLiteral("the values do not fit together");
        if (damaged.isEmpty())
            result.formats = f;
    }
    if (!damaged.isEmpty())
        result.damage = QStringLiteral("The recorded formats [%1] of %2 do not read (%3); the "
                                       "data is read in the formats in force")
                            .arg(section, ini.fileName(), damaged.join(QStringLiteral(", ")));
    return result;
}

QString describe(const FormatSettings &formats, const FormatSettings &other) {
    auto written = [](QString pattern, const FormatSettings &f) {
        pattern.replace(u'/', f.dateSeparator());
        pattern.replace(u':', f.timeSeparator());
        return pattern;
    };
    QString text = written(formats.shortDateFormat(), formats);
    if (formats.longTimeFormat() != other.longTimeFormat() ||
        formats.timeSeparator() != other.timeSeparator() ||
        formats.timeAMString() != other.timeAMString() ||
        formats.timePMString() != other.timePMString())
        text += u' ' + written(formats.longTimeFormat(), formats);
    if (formats.decimalSeparator() != other.decimalSeparator())
        text += QStringLiteral(" with \"%1\"").arg(formats.decimalSeparator());
    return text;
}

QString conversionNote(const QString &what, const FormatSettings &from, const FormatSettings &to) {
    return QStringLiteral("Dates and numbers of %1 were converted from %2 to %3")
        .arg(what, describe(from, to), describe(to, from));
}

} // namespace FormatRecord
