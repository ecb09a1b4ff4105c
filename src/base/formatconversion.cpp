#include "base/formatconversion.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <array>

#include "base/settingsini.h"

namespace {

// The values a record holds, in the order of FormatRecord::Key.
std::array<QString, FormatRecord::KeyCount> recordValues(const FormatSettings &f) {
    return {f.shortDateFormat(),          QString(f.dateSeparator()), QString(f.timeSeparator()),
            f.longTimeFormat(),           f.timeAMString(),           f.timePMString(),
            QString(f.decimalSeparator())};
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The count of runs of digits in `text`: a full date has three.
int digitRuns(QStringView text) {
    int runs = 0;
    bool inRun = false;
    for (const QChar c : text) {
        const bool digit = isDigit(c);
        if (digit && !inRun)
            ++runs;
        inRun = digit;
    }
    return runs;
}

// The date of `text` and the time that follows it, when there is one.
struct DateAndTime {
    QDate date;
    bool withYear = true; // false: two numbers, the current year
    std::optional<QTime> time;
};
// The time `f` writes as `text`, found by writing: its numbers are the
// hours, minutes, seconds and milliseconds in turn, and the time must come
// back as the very text (of the two halves of the day, exactly one). So a
// long time format whose texts parseTime does not take ("13:05:07 ()",
// "13時05分07秒", "오후 1시 5분 7초", as earlier versions wrote them from
// the locale) still reads as what it says.
std::optional<QTime> timeByWriting(QStringView text, const FormatSettings &f) {
    const QStringView t = text.trimmed();
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    for (qsizetype i = 0; i < t.size();) {
        if (!isDigit(t.at(i))) {
            ++i;
            continue;
        }
        if (count == 4)
            return std::nullopt;
        int value = 0;
        const qsizetype start = i;
        while (i < t.size() && isDigit(t.at(i)) && i - start < 3)
            value = value * 10 + (t.at(i++).unicode() - '0');
        parts[count++] = value;
    }
    if (count == 0)
        return std::nullopt;
    std::optional<QTime> found;
    for (const int hour : {parts[0], parts[0] + 12, parts[0] - 12}) {
        const QTime time(hour, parts[1], parts[2], parts[3]);
        if (!time.isValid() || f.formatTime(time) != t)
            continue;
        if (found && *found != time)
            return std::nullopt; // both halves of the day write alike
        found = time;
    }
    return found;
}

std::optional<DateAndTime> readDate(QStringView text, const FormatSettings &f) {
    if (const auto d = f.parseDate(text))
        return DateAndTime{*d, digitRuns(text) == 3, std::nullopt};
    const auto dt = f.parseDateAndTime(text);
    // The date part is the text up to the blank the time follows.
    const QStringView t = text.trimmed();
    for (qsizetype split = t.indexOf(u' '); split >= 0; split = t.indexOf(u' ', split + 1)) {
        const QStringView datePart = t.left(split);
        const auto date = f.parseDate(datePart);
        if (!date)
            continue;
        if (dt) {
            if (*date == dt->first)
                return DateAndTime{dt->first, digitRuns(datePart) == 3, dt->second};
        } else if (const auto time = timeByWriting(t.mid(split + 1), f)) {
            return DateAndTime{*date, digitRuns(datePart) == 3, *time};
        }
    }
    return std::nullopt;
}

// The span [from, to) of the year's letters in a short date pattern, outside
// its quoted texts; from < 0 when it has none.
std::pair<qsizetype, qsizetype> yearRun(const QString &pattern) {
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch.toLower() == u'y') {
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end).toLower() == u'y')
                ++end;
            return {i, end};
        }
    }
    return {-1, -1};
}

// The short date pattern with the year as four digits.
QString withFullYear(QString pattern) {
    const auto [from, to] = yearRun(pattern);
    if (from >= 0)
        pattern.replace(from, to - from, QStringLiteral("yyyy"));
    return pattern;
}

// The short date pattern without its year and the separator beside it.
QString withoutYear(QString pattern) {
    auto [from, to] = yearRun(pattern);
    if (from < 0)
        return pattern;
    auto isSeparator = [&](qsizetype i) {
        const QChar c = pattern.at(i);
        return !c.isLetter() && c != u'"' && c != u'\'';
    };
    if (from > 0) {
        while (from > 0 && isSeparator(from - 1))
            --from;
    } else {
        while (to < pattern.size() && isSeparator(to))
            ++to;
    }
    pattern.remove(from, to - from);
    return pattern;
}

// The date as `f` writes it so that it reads back as that day: two numbers
// for a date read from two, and four digits for a year that two cannot
// hold. Empty when no such text is found.
QString writeDate(const DateAndTime &v, const FormatSettings &f) {
    if (!v.withYear) {
        QString text = f.format(withoutYear(f.shortDateFormat()), v.date);
        if (f.parseDate(text) == v.date)
            return text;
    }
    QString text = f.formatDate(v.date);
    if (f.parseDate(text) == v.date)
        return text;
    text = f.format(withFullYear(f.shortDateFormat()), v.date);
    return f.parseDate(text) == v.date ? text : QString();
}

CarriedValue carryDate(QStringView text, const FormatSettings &from, const FormatSettings &to) {
    const auto v = readDate(text, from);
    if (!v)
        return {readDate(text, to) ? CarriedValue::Kept : CarriedValue::Same, {}};
    QString out = writeDate(*v, to);
    if (out.isEmpty())
        return {CarriedValue::Kept, {}};
    if (v->time) {
        const QString time = to.formatTime(*v->time);
        out += u' ' + time;
        // The day must come back, and a time that writes alike (a format
        // without seconds drops them).
        const auto back = to.parseDateAndTime(out);
        if (!back || back->first != v->date || to.formatTime(back->second) != time)
            return {CarriedValue::Kept, {}};
    }
    if (out == text)
        return {};
    return {CarriedValue::Rewritten, out};
}

CarriedValue carryNumber(QStringView text, const FormatSettings &from, const FormatSettings &to) {
    const auto v = from.parseNumber(text);
    if (!v)
        return {to.parseNumber(text) ? CarriedValue::Kept : CarriedValue::Same, {}};
    // The digits stay as typed ("12.50" keeps its zero); only the separator
    // changes.
    QString out = text.toString();
    out.replace(from.decimalSeparator(), to.decimalSeparator());
    if (to.parseNumber(out) != v)
        return {CarriedValue::Kept, {}};
    if (out == text)
        return {};
    return {CarriedValue::Rewritten, out};
}

// Days and times whose texts show every field of a format: a two-digit day
// and month, a year past the two-digit window, a morning and an afternoon.
const QDate kProbeDays[] = {QDate(2031, 12, 24), QDate(1999, 1, 5), QDate(1905, 11, 3)};
const QTime kProbeTimes[] = {QTime(0, 0, 0), QTime(1, 2, 3), QTime(13, 5, 7), QTime(12, 30, 45)};
const double kProbeNumbers[] = {-1234.5, 0.25, 1e20};

// A control character, a line or paragraph break, or none at all: the
// settings files hold each value on one line. Marks that set the direction
// of the text (Arabic formats carry them) are text.
bool hasControl(const QString &s) {
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph || c.isNull())
            return true;
    return false;
}

// True when the long time format shows the morning or afternoon text in force.
bool showsMarker(const QString &longTime) {
    return longTime.contains(QStringLiteral("ampm"), Qt::CaseInsensitive);
}

// The field of a record that holds the value at `field` of the overrides.
FormatRecord::Key keyOfField(int field) {
    using F = FormatSettings;
    switch (field) {
    case F::DecimalSeparatorField:
        return FormatRecord::DecimalSeparator;
    case F::DateSeparatorField:
        return FormatRecord::DateSeparator;
    case F::TimeSeparatorField:
        return FormatRecord::TimeSeparator;
    case F::ShortDateField:
        return FormatRecord::ShortDateFormat;
    case F::AmField:
        return FormatRecord::TimeAMString;
    case F::PmField:
        return FormatRecord::TimePMString;
    default:
        return FormatRecord::LongTimeFormat;
    }
}

// A value as a message may show it: short, and printable.
QString shown(const QString &s) {
    QString out;
    for (const QChar c : s.left(24))
        out += c.isPrint() ? c : QChar(u'?');
    return s.size() > 24 ? out + QStringLiteral("...") : out;
}

} // namespace

bool sameValueFormats(const FormatSettings &a, const FormatSettings &b) {
    if (a.decimalSeparator() != b.decimalSeparator())
        return false;
    for (const QDate &d : kProbeDays)
        if (a.formatDate(d) != b.formatDate(d))
            return false;
    for (const QTime &t : kProbeTimes)
        if (a.formatTime(t) != b.formatTime(t))
            return false;
    return true;
}

std::optional<FormatFault> checkValueFormats(const FormatSettings &f, TimesReadBack readBack) {
    using F = FormatSettings;
    const std::pair<int, QString> values[] = {
        {F::DecimalSeparatorField, QString(f.decimalSeparator())},
        {F::DateSeparatorField, QString(f.dateSeparator())},
        {F::TimeSeparatorField, QString(f.timeSeparator())},
        {F::ShortDateField, f.shortDateFormat()},
        {F::LongTimeField, f.longTimeFormat()},
        {F::AmField, f.timeAMString()},
        {F::PmField, f.timePMString()}};
    for (const auto &[field, value] : values) {
        if (value.size() > MaxFormatLength)
            return FormatFault{
                field, QStringLiteral("it is longer than %1 characters").arg(MaxFormatLength)};
        if (hasControl(value))
            return FormatFault{field, QStringLiteral("it holds a control character")};
    }
    // The marker is looked for at the end of every time, shown or not: one
    // with a digit would take the last digit off the seconds.
    for (const auto &[field, marker] :
         {std::pair{F::AmField, f.timeAMString()}, std::pair{F::PmField, f.timePMString()}})
        if (std::any_of(marker.begin(), marker.end(), isDigit))
            return FormatFault{field, QStringLiteral("it holds a digit")};
    // A digit a format writes as text reads as part of the number beside
    // it: "hh:nn:s5" writes 00:30:01 as "00:30:15", what a plain time
    // writes for a quarter past.
    for (const auto &[field, pattern] : {std::pair{F::ShortDateField, f.shortDateFormat()},
                                         std::pair{F::LongTimeField, f.longTimeFormat()}})
        if (std::any_of(pattern.begin(), pattern.end(), isDigit))
            return FormatFault{field, QStringLiteral("it writes a digit as text")};
    // Separators may be the same for dates, times and numbers (Swiss dates
    // with "." and decimals with "."; Finnish times with "." as their dates):
    // every cell is read as its column's kind. What the record files use
    // themselves, digits, letters and blanks cannot stand between fields.
    for (const auto &[field, c] : {std::pair{F::DecimalSeparatorField, f.decimalSeparator()},
                                   std::pair{F::DateSeparatorField, f.dateSeparator()},
                                   std::pair{F::TimeSeparatorField, f.timeSeparator()}}) {
        const QString why = FormatSettings::checkSeparator(c);
        if (!why.isEmpty())
            return FormatFault{field, why};
    }
    if (f.decimalSeparator() == u'-' || f.decimalSeparator() == u'+')
        return FormatFault{F::DecimalSeparatorField, QStringLiteral("it is a sign")};
    if (showsMarker(f.longTimeFormat()) &&
        f.timeAMString().compare(f.timePMString(), Qt::CaseInsensitive) == 0)
        return FormatFault{F::PmField, QStringLiteral("it is the AM text, and times show it")};
    for (const QDate &d : kProbeDays) {
        // A year two digits cannot hold is written with four where it matters.
        const QString date = writeDate({d, true, std::nullopt}, f);
        if (date.isEmpty())
            return FormatFault{F::ShortDateField,
                               QStringLiteral("it cannot read back the dates it writes (%1)")
                                   .arg(shown(f.formatDate(d)))};
        // Every time comes back whole, hours, minutes and seconds, alone and
        // after a date: the records hold them so.
        for (const QTime &t : kProbeTimes) {
            const QString time = f.formatTime(t);
            bool whole;
            if (readBack == TimesReadBack::Everywhere) {
                const auto back = f.parseDateAndTime(date + u' ' + time);
                const auto alone = f.parseTime(time);
                whole = back && back->first == d && back->second == t && alone && *alone == t;
            } else {
                const auto back = readDate(QString(date + u' ' + time), f);
                whole = back && back->date == d && back->time == t;
            }
            if (!whole)
                return FormatFault{
                    F::LongTimeField,
                    QStringLiteral("it cannot read back the times it writes (%1 is written "
                                   "\"%2\")")
                        .arg(t.toString(QStringLiteral("HH:mm:ss")), shown(time))};
        }
    }
    for (const double v : kProbeNumbers)
        if (f.parseNumber(f.formatNumber(v)) != v)
            return FormatFault{
                F::DecimalSeparatorField,
                QStringLiteral("numbers do not read back (%1)").arg(shown(f.formatNumber(v)))};
    return std::nullopt;
}

QStringList mendValueFormats(FormatSettings &f) {
    QStringList mended;
    for (int round = 0; round < 8; ++round) {
        const auto fault = checkValueFormats(f);
        if (!fault)
            break;
        mended << QStringLiteral("%1: %2").arg(
            QLatin1String(FormatSettings::overrideKeys()[size_t(fault->field)]->name), fault->why);
        switch (fault->field) {
        case FormatSettings::DecimalSeparatorField:
            f.setDecimalSeparator(u'.');
            break;
        case FormatSettings::DateSeparatorField:
            f.setDateSeparator(f.decimalSeparator() == u'/' ? u'-' : u'/');
            break;
        case FormatSettings::TimeSeparatorField:
            f.setTimeSeparator(u':');
            break;
        case FormatSettings::ShortDateField: {
            // The numbers of the format in their order, nothing else.
            QStringList parts;
            for (const QChar c : f.shortDateFormat().toLower()) {
                const QString part = c == u'd'   ? QStringLiteral("dd")
                                     : c == u'm' ? QStringLiteral("mm")
                                     : c == u'y' ? QStringLiteral("yyyy")
                                                 : QString();
                if (!part.isEmpty() && !parts.contains(part))
                    parts << part;
            }
            if (parts.size() != 3 || !f.setShortDateFormat(parts.join(u'/')).isEmpty())
                f.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
            break;
        }
        case FormatSettings::AmField:
        case FormatSettings::PmField:
            f.setTimeAMString(QStringLiteral("AM"));
            f.setTimePMString(QStringLiteral("PM"));
            break;
        default: {
            const QString pattern = f.longTimeFormat().toLower();
            const QString plain =
                QStringLiteral("%1:nn:ss%2")
                    .arg(pattern.contains(QStringLiteral("hh")) ? QStringLiteral("hh")
                                                                : QStringLiteral("h"),
                         pattern.contains(QStringLiteral("ampm")) ? QStringLiteral(" AMPM")
                                                                  : QString());
            if (f.longTimeFormat() == plain) {
                f.setTimeAMString(QStringLiteral("AM"));
                f.setTimePMString(QStringLiteral("PM"));
            }
            f.setLongTimeFormat(plain);
        }
        }
    }
    return mended;
}

CarriedValue carryValueText(QStringView text, ValueKind kind, const FormatSettings &from,
                            const FormatSettings &to) {
    if (text.trimmed().isEmpty())
        return {};
    return kind == ValueKind::Date ? carryDate(text, from, to) : carryNumber(text, from, to);
}

std::optional<QString> FormatRecord::readValue(QStringView text, ValueKind kind,
                                              const FormatSettings &f) {
    if (kind == ValueKind::Number) {
        const auto v = f.parseNumber(text);
        return v ? std::optional(QString::number(*v, 'g', 17)) : std::nullopt;
    }
    const auto v = readDate(text, f);
    if (!v)
        return std::nullopt;
    QString out = v->date.toString(Qt::ISODate);
    if (!v->withYear)
        out += u'~';
    if (v->time)
        out += u'T' + v->time->toString(QStringLiteral("HH:mm:ss.zzz"));
    return out;
}

bool FormatRecord::reads(QStringView text, ValueKind kind, const FormatSettings &f) {
    return kind == ValueKind::Number ? f.parseNumber(text).has_value()
                                     : readDate(text, f).has_value();
}

std::optional<FormatRecord::CellValue> FormatRecord::valueOf(QStringView text, ValueKind kind,
                                                             const FormatSettings &f) {
    CellValue value;
    if (kind == ValueKind::Number) {
        const auto v = f.parseNumber(text);
        if (!v)
            return std::nullopt;
        value.number = *v;
        return value;
    }
    const auto v = readDate(text, f);
    if (!v)
        return std::nullopt;
    value.day = v->date.toJulianDay();
    value.withYear = v->withYear;
    if (v->time)
        value.msecs = v->time->msecsSinceStartOfDay();
    return value;
}

bool FormatRecord::tellsFormats(QStringView text, ValueKind kind) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (kind != ValueKind::Number)
        return true;
    // [sign] 1 to 3 digits not starting with 0, one separator, 3 digits.
    const QStringView n = t.front() == u'-' || t.front() == u'+' ? t.mid(1) : t;
    const qsizetype sep = n.size() - 4;
    if (sep < 1 || sep > 3 || isDigit(n.at(sep)) || n.at(sep).isLetter() || n.front() == u'0')
        return true;
    for (qsizetype i = 0; i < n.size(); ++i)
        if (i != sep && !isDigit(n.at(i)))
            return true;
    return false;
}

std::optional<QString> convertValueText(QStringView text, ValueKind kind,
                                        const FormatSettings &from, const FormatSettings &to) {
    CarriedValue c = carryValueText(text, kind, from, to);
    if (c.outcome != CarriedValue::Rewritten)
        return std::nullopt;
    return std::move(c.text);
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
    return read(IniFile::Snapshot(ini), inForce, section);
}

Read read(const IniFile::Snapshot &snap, const FormatSettings &inForce, const QString &section) {
    Read result;
    result.section = section;
    result.fileName = snap.fileName();
    const QString none(1, QChar(0)); // no value of a settings file
    result.recorded = snap.lineOf(section) > 0;
    for (int k = 0; k < KeyCount; ++k) {
        const QString name = keyName(Key(k));
        const QString value = snap.readString(section, name, none);
        QString &why = result.faults[size_t(k)];
        result.lines[size_t(k)] = snap.lineOf(section, name);
        if (value == none) {
            why = QStringLiteral("it is missing");
            continue;
        }
        result.recorded = true;
        result.values[size_t(k)] = value;
        if (value.size() > MaxFormatLength)
            why = QStringLiteral("it is longer than %1 characters").arg(MaxFormatLength);
        else if (hasControl(value))
            why = QStringLiteral("it holds a control character");
        else if ((k == DateSeparator || k == TimeSeparator || k == DecimalSeparator) &&
                 value.size() != 1)
            why = QStringLiteral("\"%1\" is no single character").arg(shown(value));
    }
    if (!result.recorded)
        return result; // no record
    // Each field is put over a plain short date, so that no value in force
    // decides whether a recorded one reads.
    FormatSettings f = inForce;
    f.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    const auto take = [&](Key k, const std::function<QString(const QString &)> &set) {
        QString &why = result.faults[size_t(k)];
        if (why.isEmpty())
            why = set(result.values[size_t(k)]);
    };
    take(DecimalSeparator, [&](const QString &v) { return f.setDecimalSeparator(v.at(0)); });
    take(DateSeparator, [&](const QString &v) { return f.setDateSeparator(v.at(0)); });
    take(TimeSeparator, [&](const QString &v) { return f.setTimeSeparator(v.at(0)); });
    take(ShortDateFormat, [&](const QString &v) { return f.setShortDateFormat(v); });
    take(LongTimeFormat, [&](const QString &v) {
        f.setLongTimeFormat(v);
        return QString();
    });
    take(TimeAMString, [&](const QString &v) {
        f.setTimeAMString(v);
        return QString();
    });
    take(TimePMString, [&](const QString &v) {
        f.setTimePMString(v);
        return QString();
    });
    // The sound fields together pass the check of the settings dialog, or the
    // one it refuses is damaged: a long time format "hh:nn:s5" would take
    // the last digit off the seconds. Damaged fields stand there as plain
    // values, so that none of them decides over a sound one.
    const auto plain = [&](Key k) {
        switch (k) {
        case ShortDateFormat:
            f.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
            break;
        case DateSeparator:
            f.setDateSeparator(u'/');
            break;
        case TimeSeparator:
            f.setTimeSeparator(u':');
            break;
        case LongTimeFormat:
            f.setLongTimeFormat(QStringLiteral("hh:nn:ss"));
            break;
        case TimeAMString:
            f.setTimeAMString(QStringLiteral("AM"));
            break;
        case TimePMString:
            f.setTimePMString(QStringLiteral("PM"));
            break;
        default:
            f.setDecimalSeparator(u'.');
        }
    };
    for (int k = 0; k < KeyCount; ++k)
        if (!result.faults[size_t(k)].isEmpty())
            plain(Key(k));
    for (int round = 0; round < KeyCount; ++round) {
        const auto fault = checkValueFormats(f, TimesReadBack::WhenCarriedOver);
        if (!fault)
            break;
        const Key k = keyOfField(fault->field);
        if (!result.faults[size_t(k)].isEmpty())
            break; // a plain value stands there: the sound ones are not to blame
        result.faults[size_t(k)] = fault->why;
        plain(k);
    }
    result.damage = damageOf(result);
    if (result.damage.isEmpty())
        result.formats = f;
    return result;
}

QString damageOf(const Read &read) {
    QStringList damaged;
    for (int k = 0; k < KeyCount; ++k)
        if (!read.faults[size_t(k)].isEmpty())
            damaged << keyName(Key(k)) + QStringLiteral(": ") + read.faults[size_t(k)];
    if (damaged.isEmpty())
        return {};
    QString what = damaged.first();
    if (damaged.size() > 1)
        what += QStringLiteral(", and %1 more").arg(damaged.size() - 1);
    const QString file = QDir::toNativeSeparators(read.fileName);
    if (read.assumed)
        return QStringLiteral("The file with no record of formats [%1] in %2 does not read in "
                              "those assumed for such files (%3)")
            .arg(read.section, file, what);
    return QStringLiteral("The record of formats [%1] in %2 is damaged (%3)")
        .arg(read.section, file, what);
}

Read assume(Read none, const FormatSettings &assumed) {
    none.assumed = true;
    none.formats = assumed;
    none.values = recordValues(assumed);
    none.faults = {};
    none.damage.clear();
    return none;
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
