#include "base/formatsettings.h"

#include <atomic>

#include "base/formatconversion.h"
#include "base/settingsini.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Dates used to prove that a short date format can read back what it writes.
const QDate kProbeDates[] = {QDate(2031, 12, 24), QDate(1999, 1, 5)};

// Converts a pattern of the locale (Qt's letters) into the program's own.
QString fromLocalePattern(const QString &qt, QChar dateSep, QChar timeSep) {
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt.at(i);
        if (c == u'\'') {
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const QString lit = qt.mid(i + 1, (end < 0 ? qt.size() : end) - i - 1);
            if (!lit.isEmpty())
                out += u'"' + lit + u'"';
            i = end < 0 ? qt.size() : end;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            out += u'd';
            break;
        case 'M':
            out += u'm';
            break;
        case 'y':
            out += u'y';
            break;
        case 'h':
        case 'H':
            out += u'h';
            break;
        case 'm':
            out += u'n';
            break;
        case 's':
            out += u's';
            break;
        case 'z':
            out += u'z';
            break;
        case 'A':
        case 'a':
            out += QStringLiteral("ampm");
            if (i + 1 < qt.size() && (qt.at(i + 1) == u'P' || qt.at(i + 1) == u'p'))
                ++i;
            break;
        case 't':
            break; // time zone: not shown by the program
        default:
            if (c == dateSep)
                out += u'/';
            else if (c == timeSep)
                out += u':';
            else if (c.isLetter())
                out += u'"' + QString(c) + u'"';
            else
                out += c;
        }
    }
    return out.trimmed();
}

QChar firstSeparator(const QString &qtPattern, QChar fallback) {
    bool quoted = false;
    for (const QChar c : qtPattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Calls fn for every character of a pattern outside its quoted texts.
template <typename Fn> void forEachUnquoted(const QString &pattern, Fn fn) {
    QChar quote;
    for (const QChar ch : pattern) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else {
            fn(ch);
        }
    }
}

// The order of day, month and year in a short date format, e.g. "DMY".
QString dateOrder(const QString &pattern) {
    QString order;
    forEachUnquoted(pattern, [&](QChar ch) {
        const QChar c = ch.toLower();
        const QChar key = c == u'd' ? u'D' : c == u'm' ? u'M' : c == u'y' ? u'Y' : QChar();
        if (!key.isNull() && !order.contains(key))
            order += key;
    });
    return order.size() == 3 ? order : QStringLiteral("MDY");
}

// The separators a short date format shows besides "/": its unquoted
// characters that are neither letters nor digits nor blanks.
QString literalSeparators(const QString &pattern) {
    QString seps;
    forEachUnquoted(pattern, [&](QChar ch) {
        if (!ch.isLetterOrNumber() && !ch.isSpace() && ch != u'/')
            seps += ch;
    });
    return seps;
}

// A value that is no finite number, as the formatters write it.
QString nonFiniteText(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString pad(int v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// 15 significant digits of |v| and the decimal exponent of the first one:
// the same digits as printf's "%.14e", without the C library's locale
// machinery, and on the stack: numbers are formatted by the thousand.
struct Digits {
    char digits[16]; // `count` of them, with room for one carried in front
    int count = 0;
    int exponent = 0;
};

Digits digits15(double v) {
    char buf[64];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    Digits d;
    const char *p = buf;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.count < int(sizeof d.digits) - 1)
            d.digits[d.count++] = *p;
    if (p + 1 < written.ptr)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, written.ptr, d.exponent);
    return d;
}

} // namespace

FormatSettings::FormatSettings() {
    initFromLocale(QLocale::system());
}

void FormatSettings::touch() {
    static std::atomic<quint64> generations{0};
    generation_ = ++generations;
}

void FormatSettings::setTimeAMString(const QString &s) {
    timeAMString_ = s;
    touch();
}

void FormatSettings::setTimePMString(const QString &s) {
    timePMString_ = s;
    touch();
}

FormatSettings FormatSettings::fromLocale(const QLocale &locale) {
    FormatSettings f;
    f.initFromLocale(locale);
    return f;
}

void FormatSettings::initFromLocale(const QLocale &locale) {
    touch();
    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtLongTime = locale.timeFormat(QLocale::LongFormat);
    decimalSeparator_ = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    if (!checkSeparator(decimalSeparator_).isEmpty())
        decimalSeparator_ = u'.';
    dateSeparator_ = firstSeparator(qtShortDate, u'/');
    if (!checkSeparator(dateSeparator_).isEmpty())
        dateSeparator_ = u'/';
    timeSeparator_ = firstSeparator(qtLongTime, u':');

    shortDayNames_.clear();
    longDayNames_.clear();
    shortMonthNames_.clear();
    longMonthNames_.clear();
    for (int i = 1; i <= 7; ++i) {
        shortDayNames_ << locale.dayName(i, QLocale::ShortFormat);
        longDayNames_ << locale.dayName(i, QLocale::LongFormat);
    }
    for (int i = 1; i <= 12; ++i) {
        shortMonthNames_ << locale.monthName(i, QLocale::ShortFormat);
        longMonthNames_ << locale.monthName(i, QLocale::LongFormat);
    }
    timeAMString_ = locale.amText();
    timePMString_ = locale.pmText();

    // Records keep their dates as text for years: always four-digit years, and
    // a numeric short date even where the locale spells the month.
    QString shortDate = fromLocalePattern(qtShortDate, dateSeparator_, timeSeparator_);
    if (!shortDate.contains(QStringLiteral("yyy"), Qt::CaseInsensitive))
        shortDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"), Qt::CaseInsensitive);
    if (!checkShortDateFormat(shortDate).isEmpty()) {
        const QString order = dateOrder(shortDate);
        QStringList parts;
        for (const QChar c : order)
            parts << (c == u'D'   ? QStringLiteral("dd")
                      : c == u'M' ? QStringLiteral("mm")
                                  : QStringLiteral("yyyy"));
        shortDate = parts.join(u'/');
    }
    shortDateFormat_ = shortDate;
    longDateFormat_ =
        fromLocalePattern(locale.dateFormat(QLocale::LongFormat), dateSeparator_, timeSeparator_);
    shortTimeFormat_ =
        fromLocalePattern(locale.timeFormat(QLocale::ShortFormat), dateSeparator_, timeSeparator_);
    longTimeFormat_ = fromLocalePattern(qtLongTime, dateSeparator_, timeSeparator_);
    mendValueFormats(*this);
}

QString FormatSettings::checkSeparator(QChar c) {
    if (c.isNull() || c.isSpace() || c.isLetterOrNumber() || c == u';' || c == u'|' || c == u'"')
        return QStringLiteral("\"%1\" cannot be a separator: the record files use it").arg(c);
    return {};
}

QString FormatSettings::checkShortDateFormat(const QString &pattern) const {
    FormatSettings probe = *this;
    probe.shortDateFormat_ = pattern;
    for (const QDate &d : kProbeDates) {
        const QString text = probe.formatDate(d);
        if (probe.parseDate(text) != d)
            return QStringLiteral("The date format \"%1\" cannot read back the dates it writes ("
                                  "%2)")
                .arg(pattern, text);
    }
    return {};
}

QString FormatSettings::setDecimalSeparator(QChar c) {
    QString why = checkSeparator(c);
    if (why.isEmpty() && (c == u'-' || c == u'+'))
        why = QStringLiteral("\"%1\" cannot be the decimal separator").arg(c);
    if (why.isEmpty()) {
        decimalSeparator_ = c;
        touch();
    }
    return why;
}

QString FormatSettings::setDateSeparator(QChar c) {
    QString why = checkSeparator(c);
    if (why.isEmpty()) {
        FormatSettings probe = *this;
        probe.dateSeparator_ = c;
        why = probe.checkShortDateFormat(shortDateFormat_);
    }
    if (why.isEmpty()) {
        dateSeparator_ = c;
        touch();
    }
    return why;
}

QString FormatSettings::setTimeSeparator(QChar c) {
    // Times stand in date cells of the record files too: a "|" there would
    // come back as a line break.
    const QString why = checkSeparator(c);
    if (why.isEmpty()) {
        timeSeparator_ = c;
        touch();
    }
    return why;
}

QString FormatSettings::setShortDateFormat(const QString &pattern) {
    const QString why = checkShortDateFormat(pattern);
    if (why.isEmpty()) {
        shortDateFormat_ = pattern;
        touch();
    }
    return why;
}

const std::array<const SettingKey *, FormatSettings::OverrideCount> &
FormatSettings::overrideKeys() {
    static const std::array<const SettingKey *, OverrideCount> keys = {
        &Key::Separator,      &Key::DateSeparator,  &Key::TimeSeparator,
        &Key::DateFormat,     &Key::LongDateFormat, &Key::ShortTimeFormat,
        &Key::LongTimeFormat, &Key::TimeAMString,   &Key::TimePMString,
    };
    return keys;
}

FormatSettings::Overrides FormatSettings::overrides() const {
    return {QString(decimalSeparator_),
            QString(dateSeparator_),
            QString(timeSeparator_),
            shortDateFormat_,
            longDateFormat_,
            shortTimeFormat_,
            longTimeFormat_,
            timeAMString_,
            timePMString_};
}

FormatSettings::Overrides FormatSettings::applyOverrides(const Overrides &values) {
    Overrides refused;
    if (!values[0].isEmpty())
        refused[0] = setDecimalSeparator(values[0].at(0));
    if (!values[1].isEmpty())
        refused[1] = setDateSeparator(values[1].at(0));
    if (!values[2].isEmpty())
        refused[2] = setTimeSeparator(values[2].at(0));
    refused[3] = setShortDateFormat(values[3]);
    setLongDateFormat(values[4]);
    setShortTimeFormat(values[5]);
    setLongTimeFormat(values[6]);
    setTimeAMString(values[7]);
    setTimePMString(values[8]);
    return refused;
}

QStringList FormatSettings::applyOverrides(const SettingsIni &ini) {
    const auto &keys = overrideKeys();
    Overrides values = overrides();
    for (size_t i = 0; i < keys.size(); ++i)
        values[i] = ini.readString(*keys[i], values[i]);
    const Overrides why = applyOverrides(values);
    QStringList refused;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!why[i].isEmpty())
            refused << QStringLiteral("%1: %2").arg(QLatin1String(keys[i]->name), why[i]);
    return refused;
}

QString FormatSettings::formatDate(const QDate &d) const {
    return formatPattern(shortDateFormat_, d, QTime(0, 0), 0);
}
QString FormatSettings::formatLongDate(const QDate &d) const {
    return formatPattern(longDateFormat_, d, QTime(0, 0), 0);
}
QString FormatSettings::formatTime(const QTime &t) const {
    return formatPattern(longTimeFormat_, QDate(), t, 0);
}
QString FormatSettings::formatShortTime(const QTime &t) const {
    return formatPattern(shortTimeFormat_, QDate(), t, 0);
}
QString FormatSettings::formatDateTime(const QDateTime &dt) const {
    return formatDate(dt.date()) + u' ' + formatTime(dt.time());
}
QString FormatSettings::format(const QString &pattern, const QDate &d, const QTime &t) const {
    return formatPattern(pattern, d, t, 0);
}

QString FormatSettings::formatPattern(const QString &pattern, const QDate &d, const QTime &t,
                                      int depth) const {
    QString out;
    if (depth > 2) // a format that names itself ("ddddd" inside the short date format)
        return out;
    const QTime time = t.isValid() ? t : QTime(0, 0);
    // A pattern showing a morning/afternoon marker shows 12-hour hours.
    const QString lower = pattern.toLower();
    const bool twelve = lower.contains(QStringLiteral("am/pm")) ||
                        lower.contains(QStringLiteral("a/p")) ||
                        lower.contains(QStringLiteral("ampm"));
    QChar lastToken;
    const qsizetype n = pattern.size();
    auto run = [&](qsizetype i, QChar c, int max) {
        int k = 1;
        while (i + k < n && pattern.at(i + k).toLower() == c && k < max)
            ++k;
        return k;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar ch = pattern.at(i);
        const QChar c = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = pattern.indexOf(ch, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        int k = 1;
        switch (c.unicode()) {
        case 'c':
            out += formatPattern(shortDateFormat_, d, time, depth + 1);
            if (time != QTime(0, 0))
                out += u' ' + formatPattern(longTimeFormat_, d, time, depth + 1);
            break;
        case 'd':
            k = run(i, c, 6);
            switch (k) {
            case 1:
                out += QString::number(d.day());
                break;
            case 2:
                out += pad(d.day(), 2);
                break;
            case 3:
                out += shortDayNames_.value(d.dayOfWeek() - 1);
                break;
            case 4:
                out += longDayNames_.value(d.dayOfWeek() - 1);
                break;
            case 5:
                out += formatPattern(shortDateFormat_, d, time, depth + 1);
                break;
            default:
                out += formatPattern(longDateFormat_, d, time, depth + 1);
            }
            break;
        case 'm':
            k = run(i, c, 4);
            if (lastToken == u'h' && k <= 2)
                out += k == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            else if (k == 1)
                out += QString::number(d.month());
            else if (k == 2)
                out += pad(d.month(), 2);
            else
                out += (k == 3 ? shortMonthNames_ : longMonthNames_).value(d.month() - 1);
            break;
        case 'y':
            k = run(i, c, 4);
            out += k <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            break;
        case 'h': {
            k = run(i, c, 2);
            int h = time.hour();
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += k == 1 ? QString::number(h) : pad(h, 2);
            break;
        }
        case 'n':
            k = run(i, c, 2);
            out += k == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            break;
        case 's':
            k = run(i, c, 2);
            out += k == 1 ? QString::number(time.second()) : pad(time.second(), 2);
            break;
        case 'z':
            k = run(i, c, 3);
            out += k < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
            break;
        case 't':
            k = run(i, c, 2);
            out += formatPattern(k == 1 ? shortTimeFormat_ : longTimeFormat_, d, time, depth + 1);
            break;
        case 'a': {
            const bool pm = time.hour() >= 12;
            const QString rest = pattern.mid(i);
            if (rest.startsWith(QStringLiteral("am/pm"), Qt::CaseInsensitive)) {
                const QString mark = pattern.mid(i + (pm ? 3 : 0), 2);
                out += mark;
                k = 5;
            } else if (rest.startsWith(QStringLiteral("a/p"), Qt::CaseInsensitive)) {
                out += pattern.at(i + (pm ? 2 : 0));
                k = 3;
            } else if (rest.startsWith(QStringLiteral("ampm"), Qt::CaseInsensitive)) {
                out += pm ? timePMString_ : timeAMString_;
                k = 4;
            } else {
                out += ch;
            }
            break;
        }
        case '/':
            out += dateSeparator_;
            break;
        case ':':
            out += timeSeparator_;
            break;
        default:
            out += ch;
        }
        if (ch.isLetter())
            lastToken = c;
        i += k;
    }
    return out;
}

std::optional<QDate> FormatSettings::parseDate(const QString &text) const {
    return parseDate(QStringView(text));
}

namespace {

// The text without blanks around, as QStringView::trimmed gives it, without a
// call when it starts and ends with a printable ASCII character.
QStringView trimmedQuickly(QStringView t) {
    auto printable = [](char16_t c) { return c > u' ' && c < 0x7f; };
    if (!t.isEmpty() && printable(t.front().unicode()) && printable(t.back().unicode()))
        return t;
    return t.trimmed();
}

// The date, as QDate(year, month, day) gives it, for a year from 1 on.
std::optional<QDate> gregorianDate(int year, int month, int day) {
    static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDaysIn[month - 1] + (month == 2 && leap))
        return std::nullopt;
    const qint64 a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 -
                                32045);
}

} // namespace

void FormatSettings::refreshParsedFormat() const {
    // The order and separators of the format are worked out once per format:
    // a grid reads many dates. The copy shares the format's text until the
    // latter changes.
    if (parsedFormat_.constData() == shortDateFormat_.constData() &&
        parsedFormat_.size() == shortDateFormat_.size())
        return;
    if (parsedFormat_ == shortDateFormat_) {
        parsedFormat_ = shortDateFormat_;
        return;
    }
    parsedFormat_ = shortDateFormat_;
    parsedOrder_ = dateOrder(shortDateFormat_);
    parsedSeparators_ = literalSeparators(shortDateFormat_);
    for (int f = 0; f < 3; ++f) {
        switch (parsedOrder_.at(f).unicode()) {
        case 'D':
            parsedDayAt_ = f;
            break;
        case 'M':
            parsedMonthAt_ = f;
            break;
        default:
            parsedYearAt_ = f;
        }
    }
}

std::optional<QDate> FormatSettings::parseDate(QStringView text) const {
    refreshParsedFormat();
    const QStringView t = trimmedQuickly(text);
    // Most dates are three numbers with a full year and one separator
    // between them ("24.12.2031"): read at once. Blanks, two numbers and
    // two-digit years are left to the general reading.
    const char16_t *p = t.utf16();
    const char16_t *const end = p + t.size();
    int numbers[3];
    int count = 0;
    while (count < 3) {
        const char16_t *const start = p;
        int value = 0;
        while (p != end && *p >= u'0' && *p <= u'9' && p - start < 5)
            value = value * 10 + (*p++ - u'0');
        if (p == start || p - start > 4)
            break;
        if (count == parsedYearAt_ && p - start < 3)
            break;
        numbers[count++] = value;
        if (p == end || count == 3)
            break;
        if (*p == u' ' ||
            (*p != dateSeparator_.unicode() && !parsedSeparators_.contains(QChar(*p))))
            break;
        ++p;
    }
    if (count == 3 && p == end)
        return gregorianDate(numbers[parsedYearAt_], numbers[parsedMonthAt_],
                             numbers[parsedDayAt_]);
    return parseDateWithoutShortCut(t);
}

std::optional<QDate> FormatSettings::parseDateWithoutShortCut(QStringView text) const {
    refreshParsedFormat();
    const QStringView t = text.trimmed();
    int numbers[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        if (count > 0) {
            // exactly one separator between numbers, blanks around it allowed
            while (i < t.size() && t.at(i) == u' ')
                ++i;
            if (i >= t.size() ||
                (t.at(i) != dateSeparator_ && !parsedSeparators_.contains(t.at(i))))
                return std::nullopt;
            ++i;
            while (i < t.size() && t.at(i) == u' ')
                ++i;
        }
        if (count == 3)
            return std::nullopt;
        const qsizetype start = i;
        int value = 0;
        while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9' &&
               i - start < 9)
            value = value * 10 + (t.at(i++).unicode() - '0');
        if (i == start)
            return std::nullopt;
        numbers[count] = value;
        widths[count] = int(i - start);
        ++count;
    }
    if (count < 2)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    bool twoDigitYear = false;
    QString fields = parsedOrder_;
    bool hasYear = false;
    if (count == 2)
        fields.remove(u'Y');
    for (int f = 0; f < count; ++f) {
        switch (fields.at(f).unicode()) {
        case 'D':
            day = numbers[f];
            break;
        case 'M':
            month = numbers[f];
            break;
        default:
            year = numbers[f];
            hasYear = true;
            twoDigitYear = widths[f] <= 2;
        }
    }
    // Asked only when needed: the clock reads the time zone every time.
    if (!hasYear)
        year = QDate::currentDate().year();
    if (twoDigitYear) {
        // within fifty years before or after now
        const int base = QDate::currentDate().year() - 50;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1)
        return std::nullopt;
    return d;
}

std::optional<QTime> FormatSettings::parseTime(const QString &text) const {
    QString t = text.trimmed();
    // the marker, if any, ends the text
    int shift = -1; // -1: 24-hour, 0: morning, 12: afternoon
    const std::pair<QString, int> markers[] = {
        {timeAMString_, 0},         {timePMString_, 12},      {QStringLiteral("AM"), 0},
        {QStringLiteral("PM"), 12}, {QStringLiteral("A"), 0}, {QStringLiteral("P"), 12}};
    for (const auto &[marker, hours] : markers) {
        if (!marker.isEmpty() && t.endsWith(marker, Qt::CaseInsensitive)) {
            t.chop(marker.size());
            t = t.trimmed();
            shift = hours;
            break;
        }
    }
    const QString seps = QString(timeSeparator_) + QStringLiteral(":") +
                         literalSeparators(longTimeFormat_).remove(u'.');
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    while (i < t.size() && count < 4) {
        if (count > 0) {
            const QChar sep = t.at(i);
            if (count == 3 ? sep != u'.' && sep != decimalSeparator_ : !seps.contains(sep))
                return std::nullopt;
            ++i;
        }
        const qsizetype start = i;
        while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9' &&
               i - start < 3)
            ++i;
        if (i == start)
            return std::nullopt;
        parts[count++] = t.mid(start, i - start).toInt();
    }
    if (count == 0 || i != t.size())
        return std::nullopt;
    int hour = parts[0];
    if (shift >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + shift;
    }
    const QTime time(hour, parts[1], parts[2], parts[3]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<std::pair<QDate, QTime>> FormatSettings::parseDateAndTime(const QString &text) const {
    return parseDateAndTime(QStringView(text));
}

std::optional<std::pair<QDate, QTime>> FormatSettings::parseDateAndTime(QStringView text) const {
    const QStringView t = trimmedQuickly(text);
    // The date holds no blank between its numbers other than around a
    // separator; the time starts after the last number of the date.
    auto blankFrom = [&](qsizetype from) {
        for (; from < t.size(); ++from)
            if (t[from] == u' ')
                return from;
        return qsizetype(-1);
    };
    for (qsizetype split = blankFrom(0); split >= 0; split = blankFrom(split + 1)) {
        if (auto date = parseDate(t.left(split))) {
            if (auto time = parseTime(t.mid(split + 1).toString()))
                return std::pair{*date, *time};
        }
    }
    if (auto date = parseDate(t))
        return std::pair{*date, QTime::fromMSecsSinceStartOfDay(0)}; // midnight
    return std::nullopt;
}

std::optional<QDateTime> FormatSettings::parseDateTime(const QString &text) const {
    if (const auto dt = parseDateAndTime(text))
        return QDateTime(dt->first, dt->second);
    return std::nullopt;
}

QString FormatSettings::formatNumber(double v) const {
    if (!std::isfinite(v))
        return nonFiniteText(v);
    if (v == 0)
        return QStringLiteral("0");
    Digits d = digits15(v);
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    QString out = v < 0 ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits, d.count);
    const int e = d.exponent;
    if (e >= 15 || e < -5) {
        out += digits.at(0);
        if (digits.size() > 1)
            out += decimalSeparator_ + digits.mid(1);
        out += u'E' + QString::number(e);
    } else if (e < 0) {
        out += u'0' + QString(decimalSeparator_) + QString(-e - 1, u'0') + digits;
    } else if (digits.size() <= e + 1) {
        out += digits + QString(e + 1 - digits.size(), u'0');
    } else {
        out += digits.left(e + 1) + decimalSeparator_ + digits.mid(e + 1);
    }
    return out;
}

QString FormatSettings::formatFixed(double v, int decimals) const {
    FixedText text;
    return formatFixed(v, decimals, text).toString();
}

namespace {

// formatFixed for the usual figure: positive, below a billion units of its
// last decimal, at most six decimals, and not within a ten-thousandth of a
// tie between two units. Such a figure rounds to the nearest whole unit
// alike whether it is first cut to the 15 digits the user sees (off by at
// most some millionths of a unit here) or not, so the text is that number
// written out. False leaves every other figure to the general formatting.
bool formatUsualFixed(double v, int decimals, char16_t separator, FormatSettings::FixedText &buf) {
    static constexpr double kUnits[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (!(v > 0) || decimals < 0 || decimals > 6)
        return false;
    const double units = v * kUnits[decimals];
    if (!(units < 1e9))
        return false;
    const double whole = std::floor(units);
    const double fraction = units - whole;
    if (std::abs(fraction - 0.5) < 1e-4)
        return false;
    quint64 n = quint64(whole) + (fraction > 0.5 ? 1 : 0);
    char16_t reversed[24];
    int length = 0;
    for (int i = 0; i < decimals; ++i, n /= 10)
        reversed[length++] = char16_t(u'0' + n % 10);
    if (decimals > 0)
        reversed[length++] = separator;
    do {
        reversed[length++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    buf.clear();
    while (length > 0)
        buf.append(reversed[--length]);
    return true;
}

} // namespace

QStringView FormatSettings::formatFixed(double v, int decimals, FixedText &buf) const {
    if (formatUsualFixed(v, decimals, decimalSeparator_.unicode(), buf))
        return QStringView(buf.constData(), buf.size());
    return formatFixedWithoutShortCut(v, decimals, buf);
}

QStringView FormatSettings::formatFixedWithoutShortCut(double v, int decimals,
                                                       FixedText &buf) const {
    buf.clear();
    if (!std::isfinite(v)) {
        const QString text = nonFiniteText(v);
        buf.append(reinterpret_cast<const char16_t *>(text.constData()), text.size());
        return QStringView(buf.constData(), buf.size());
    }
    decimals = std::clamp(decimals, 0, 18);
    // Round the decimal digits the user sees (15 significant ones), so that
    // 1.005 with two decimals gives 1.01 as it reads, not 1.00 as it is stored.
    // Worked on the stack: quantities and prices are formatted by the thousand.
    Digits d = v != 0 ? digits15(v) : Digits{{'0'}, 1, 0};
    char *const digits = d.digits;
    int count = d.count;
    int pointPos = d.exponent + 1; // digits left of the point
    const int keep = pointPos + decimals;
    if (keep < 0) {
        digits[0] = '0';
        count = 1;
        pointPos = 1;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                std::memmove(digits + 1, digits, size_t(count));
                digits[0] = '1';
                ++count;
                ++pointPos;
            }
        }
        if (count == 0) {
            digits[0] = '0';
            count = 1;
            pointPos = 1;
        }
    }
    auto digitAt = [&](int i) { return (i >= 0 && i < count) ? char16_t(digits[i]) : u'0'; };
    buf.append(u'-'); // the sign's place, dropped below when there is none
    for (int i = 0; i < pointPos; ++i)
        buf.append(digitAt(i));
    if (buf.size() == 1)
        buf.append(u'0');
    if (decimals > 0) {
        buf.append(decimalSeparator_.unicode());
        for (int i = pointPos; i < pointPos + decimals; ++i)
            buf.append(digitAt(i));
    }
    // the integer part may carry leading zeros when the digits started left of the point
    qsizetype leading = 1;
    while (leading + 1 < buf.size() && buf[leading] == u'0' && buf[leading + 1] >= u'0' &&
           buf[leading + 1] <= u'9')
        ++leading;
    const bool zero = std::all_of(buf.begin() + leading, buf.end(), [&](char16_t c) {
        return c == u'0' || c == decimalSeparator_.unicode();
    });
    if (v < 0 && !zero)
        buf[--leading] = u'-';
    return QStringView(buf.constData() + leading, buf.size() - leading);
}

std::optional<double> FormatSettings::parseNumber(const QString &text) const {
    return parseNumber(QStringView(text));
}

namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal text ("-12.5", "0.001", "750") whose digits make an integer
// a double holds exactly and with at most 22 decimals: one division of two
// exact values, which rounds correctly as the general reading does. False
// leaves the text (exponents, long mantissas, anything odd) to the latter.
bool readPlainNumber(QStringView t, char16_t point, double &out) {
    const char16_t *p = t.utf16();
    const char16_t *const end = p + t.size();
    bool negative = false;
    if (p != end && (*p == u'-' || *p == u'+'))
        negative = *p++ == u'-';
    if (end - p > 20)
        return false; // more than 19 digits might not fit the integer
    const char16_t *pointAt = nullptr;
    std::uint64_t mantissa = 0;
    for (const char16_t *c = p; c != end; ++c) {
        const unsigned digit = unsigned(*c) - u'0';
        if (digit < 10)
            mantissa = mantissa * 10 + digit;
        else if (*c == point && !pointAt)
            pointAt = c;
        else
            return false;
    }
    const qsizetype digits = (end - p) - (pointAt ? 1 : 0);
    const qsizetype decimals = pointAt ? end - pointAt - 1 : 0;
    if (digits == 0 || digits > 19 || decimals > 22 || mantissa > (std::uint64_t(1) << 53))
        return false;
    const double whole = double(std::int64_t(mantissa));
    const double v = decimals == 0 ? whole : whole / kExactPowersOfTen[decimals];
    out = negative ? -v : v;
    return true;
}

} // namespace

std::optional<double> FormatSettings::parseNumber(QStringView text) const {
    const QStringView t = trimmedQuickly(text);
    double v;
    if (readPlainNumber(t, decimalSeparator_.unicode(), v))
        return v;
    return parseNumberWithoutShortCut(t);
}

std::optional<double> FormatSettings::parseNumberWithoutShortCut(QStringView text) const {
    // Grids read many numbers: the digits are gathered on the stack unless
    // the text is unusually long.
    const QStringView t = text.trimmed();
    char small[64];
    std::string large;
    char *c = small;
    if (t.size() >= qsizetype(sizeof small)) {
        large.resize(size_t(t.size()) + 1);
        c = large.data();
    }
    qsizetype n = 0;
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < t.size() ? t.at(k) : QChar(); };
    auto isDigit = [](QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; };
    if (at(i) == u'-')
        c[n++] = '-';
    if (at(i) == u'-' || at(i) == u'+')
        ++i; // from_chars takes no plus sign
    int mantissaDigits = 0;
    while (isDigit(at(i))) {
        c[n++] = char(t.at(i++).unicode());
        ++mantissaDigits;
    }
    if (at(i) == decimalSeparator_) {
        c[n++] = '.';
        ++i;
        while (isDigit(at(i))) {
            c[n++] = char(t.at(i++).unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        c[n++] = 'e';
        ++i;
        if (at(i) == u'-' || at(i) == u'+')
            c[n++] = char(t.at(i++).unicode());
        if (!isDigit(at(i)))
            return std::nullopt;
        while (isDigit(at(i)))
            c[n++] = char(t.at(i++).unicode());
    }
    if (i != t.size())
        return std::nullopt;
    // from_chars ignores the C library's locale, unlike strtod
    double v = 0;
    const auto [end, ec] = std::from_chars(c, c + n, v);
    if (ec != std::errc() || end != c + n || !std::isfinite(v))
        return std::nullopt;
    return v;
}

FormatSettings &formatSettings() {
    static FormatSettings settings;
    return settings;
}
