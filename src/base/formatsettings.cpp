#include "base/formatsettings.h"

#include <atomic>

#include "base/formatconversion.h"
#include "base/settingsini.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Dates used to prove that a short date format can read back what it writes.
const QDate kProbeDates[] = {QDate(2031, 12, 24), QDate(1999, 1, 5)};

// Converts a pattern of the locale (Qt's letters) into the program's own:
// `sep` (the date separator in a date pattern, the time separator in a time
// one) becomes the program's "/" or ":" (`placeholder`); any other text,
// quoted in Qt's pattern or not, stays text. The time zone is not shown,
// and the brackets or comma it stood in go with it; the day period ("B")
// is shown as the morning/afternoon marker.
QString fromLocalePattern(const QString &qt, QChar sep, QChar placeholder) {
    QString out;
    auto literal = [&out](const QString &text) {
        QString quoted; // a run of characters the program's patterns would read
        auto flush = [&] {
            if (!quoted.isEmpty())
                out += u'"' + quoted + u'"';
            quoted.clear();
        };
        for (const QChar c : text) {
            if (c == u'"') {
                flush();
                out += QStringLiteral("'\"'");
            } else if (c.isLetter() || c == u'/' || c == u':' || c == u'\'') {
                quoted += c;
            } else {
                flush();
                out += c;
            }
        }
        flush();
    };
    bool zone = false;
    // Whether the pattern shows the morning/afternoon marker itself.
    bool marker = false;
    for (qsizetype i = 0, quoted = 0; i < qt.size(); ++i) {
        if (qt.at(i) == u'\'')
            quoted ^= 1;
        else if (!quoted && (qt.at(i) == u'a' || qt.at(i) == u'A'))
            marker = true;
    }
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt.at(i);
        if (c == u'\'') {
            if (i + 1 < qt.size() && qt.at(i + 1) == u'\'') { // '' is a quote
                literal(QStringLiteral("'"));
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            QString lit;
            for (; end < qt.size(); ++end) {
                if (qt.at(end) != u'\'')
                    lit += qt.at(end);
                else if (end + 1 < qt.size() && qt.at(end + 1) == u'\'')
                    lit += qt.at(++end);
                else
                    break;
            }
            literal(lit);
            i = end;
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
            zone = true;
            break;
        case 'B':
            // The day period ("Bh:mm:ss"), which the locale's own library
            // leaves as a letter: the marker of the half of the day where
            // the pattern shows none, else nothing.
            if (!marker) {
                out += QStringLiteral("ampm");
                marker = true;
            }
            break;
        default:
            if (c == sep)
                out += placeholder;
            else
                literal(QString(c));
        }
    }
    if (zone) {
        out.remove(QStringLiteral("()"));
        out.remove(QStringLiteral("[]"));
        while (!out.isEmpty() && (out.back() == u',' || out.back().isSpace()))
            out.chop(1);
    }
    return out.trimmed();
}

// The separator of a locale's pattern: the first character after a field
// (one of `fields`) that is no letter, digit, blank or direction mark,
// outside quoted texts ("'kl'. HH:mm:ss" has ":").
QChar fieldSeparator(const QString &qtPattern, QStringView fields, QChar fallback) {
    bool quoted = false, afterField = false;
    for (const QChar c : qtPattern) {
        if (c == u'\'') {
            quoted = !quoted;
            afterField = false;
        } else if (quoted) {
            continue;
        } else if (fields.contains(c)) {
            afterField = true;
        } else if (afterField && !c.isLetterOrNumber() && !c.isSpace() && !isDirectionMark(c)) {
            return c;
        } else if (!isDirectionMark(c)) {
            afterField = false;
        }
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

// A value that is no finite number, as the formatters write it.
QString nonFiniteText(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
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

namespace {
// The current year, asked of the clock at most once a second: the clock
// reads the time zone at every call (microseconds each), and a read or
// format run takes dates by the hundred thousand.
int currentYear() {
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point askedAt;
    thread_local int year = 0;
    const Clock::time_point now = Clock::now();
    if (year == 0 || now - askedAt >= std::chrono::seconds(1)) {
        year = QDate::currentDate().year();
        askedAt = now;
    }
    return year;
}
} // namespace

int twoDigitYearsFrom() {
    return currentYear() - 50;
}

bool writtenWithTwoDigits(int year) {
    // The reader's window moves on with the years: a year at its early end
    // would read in the next century within a year or two. Files are kept
    // for decades, so that end is left to four digits.
    constexpr int kYearsKept = 20;
    const int from = twoDigitYearsFrom();
    return year >= from + kYearsKept && year < from + 100;
}

bool isDirectionMark(QChar c) {
    return c == QChar(0x200e) || c == QChar(0x200f) || c == QChar(0x061c);
}

QString shownInOrder(const QString &text) {
    auto rightToLeft = [](QChar c) { return c == QChar(0x200f) || c == QChar(0x061c); };
    if (std::none_of(text.begin(), text.end(), rightToLeft))
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (rightToLeft(out.at(i)) &&
            ((i > 0 && out.at(i - 1).isDigit()) || (i + 1 < out.size() && out.at(i + 1).isDigit())))
            out[i] = QChar(0x200e);
    return out;
}

QString literalSeparators(const QString &pattern) {
    QString seps;
    forEachUnquoted(pattern, [&](QChar ch) {
        if (!ch.isLetterOrNumber() && !ch.isSpace() && ch != u'/' && !isDirectionMark(ch))
            seps += ch;
    });
    return seps;
}

FormatSettings::FormatSettings() : FormatSettings(QLocale::system()) {}

FormatSettings::FormatSettings(const QLocale &locale, QStringList *mended) {
    initFromLocale(locale, mended);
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

FormatSettings FormatSettings::fromLocale(const QLocale &locale, QStringList *mended) {
    return FormatSettings(locale, mended);
}

void FormatSettings::initFromLocale(const QLocale &locale, QStringList *mended) {
    touch();
    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtLongTime = locale.timeFormat(QLocale::LongFormat);
    decimalSeparator_ = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    if (!checkSeparator(decimalSeparator_).isEmpty())
        decimalSeparator_ = u'.';
    dateSeparator_ = fieldSeparator(qtShortDate, u"dMy", u'/');
    if (!checkSeparator(dateSeparator_).isEmpty())
        dateSeparator_ = u'/';
    timeSeparator_ = fieldSeparator(qtLongTime, u"hHms", u':');
    if (!checkSeparator(timeSeparator_).isEmpty())
        timeSeparator_ = u':';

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
    QString shortDate = fromLocalePattern(qtShortDate, dateSeparator_, u'/');
    if (!shortDate.contains(QStringLiteral("yyy"), Qt::CaseInsensitive))
        shortDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"), Qt::CaseInsensitive);
    QStringList changed;
    if (const QString why = checkShortDateFormat(shortDate); !why.isEmpty()) {
        changed << QStringLiteral("DateFormat: ") + why;
        // The nearest that reads back: the day, month and year in their
        // order, the separator alone between them.
        QStringList parts;
        for (const QChar c : dateOrder(shortDate))
            parts << (c == u'D'   ? QStringLiteral("dd")
                      : c == u'M' ? QStringLiteral("mm")
                                  : QStringLiteral("yyyy"));
        shortDate = parts.join(u'/');
    }
    shortDateFormat_ = shortDate;
    longDateFormat_ = fromLocalePattern(locale.dateFormat(QLocale::LongFormat), dateSeparator_, u'/');
    shortTimeFormat_ =
        fromLocalePattern(locale.timeFormat(QLocale::ShortFormat), timeSeparator_, u':');
    longTimeFormat_ = fromLocalePattern(qtLongTime, timeSeparator_, u':');
    refreshPlans();
    changed << mendValueFormats(*this);
    if (mended)
        *mended = changed;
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
        refreshPlans();
        touch();
    }
    return why;
}

QString FormatSettings::setShortDateFormat(const QString &pattern) {
    const QString why = checkShortDateFormat(pattern);
    if (why.isEmpty()) {
        shortDateFormat_ = pattern;
        refreshPlans();
        touch();
    }
    return why;
}

void FormatSettings::setLongTimeFormat(const QString &pattern) {
    longTimeFormat_ = pattern;
    refreshPlans();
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

// A pattern as steps: the pattern is read once, and a date or time is then
// written by running through the steps into a buffer, without a text per
// field. The short date and the long time format keep their plans while
// they stay the same: records write and read them by the hundred thousand.
struct FormatSettings::PatternPlan {
    enum class Op : quint8 {
        Text,          // `text` as it stands
        DateSeparator, // "/"
        TimeSeparator, // ":"
        Day,           // d, dd (`width`)
        DayName,       // ddd, dddd (`longName`)
        Month,         // m, mm
        MonthName,     // mmm, mmmm
        Year,          // yy (`width` 2), yyyy
        Hour,          // h, hh, on the 12-hour clock where the pattern shows a marker
        Minute,
        Second,
        Msec,          // z, zz unpadded (`width` 0), zzz
        Marker,        // `text` in the morning, `other` in the afternoon
        MarkerInForce, // the morning or afternoon text in force
        DateAndTime,   // c: the short date, and the long time unless midnight
        ShortDate,     // ddddd
        LongDate,      // dddddd
        ShortTime,     // t
        LongTime,      // tt
    };
    struct Step {
        Op op;
        int width = 0;
        bool longName = false;
        QString text, other;
    };
    std::vector<Step> steps;
    bool twelve = false;

    explicit PatternPlan(const QString &pattern) {
        // A pattern showing a morning/afternoon marker shows 12-hour hours.
        const QString lower = pattern.toLower();
        twelve = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p")) ||
                 lower.contains(QStringLiteral("ampm"));
        QChar lastToken;
        const qsizetype n = pattern.size();
        auto run = [&](qsizetype i, QChar c, int max) {
            int k = 1;
            while (i + k < n && pattern.at(i + k).toLower() == c && k < max)
                ++k;
            return k;
        };
        auto text = [&](QStringView t) {
            if (t.isEmpty())
                return;
            if (!steps.empty() && steps.back().op == Op::Text)
                steps.back().text += t;
            else
                steps.push_back({Op::Text, 0, false, t.toString(), {}});
        };
        auto add = [&](Op op, int width = 0, bool longName = false) {
            steps.push_back({op, width, longName, {}, {}});
        };
        for (qsizetype i = 0; i < n;) {
            const QChar ch = pattern.at(i);
            const QChar c = ch.toLower();
            if (ch == u'"' || ch == u'\'') {
                const qsizetype end = pattern.indexOf(ch, i + 1);
                text(QStringView(pattern).mid(i + 1, (end < 0 ? n : end) - i - 1));
                i = end < 0 ? n : end + 1;
                continue;
            }
            int k = 1;
            switch (c.unicode()) {
            case 'c':
                add(Op::DateAndTime);
                break;
            case 'd':
                k = run(i, c, 6);
                if (k <= 2)
                    add(Op::Day, k);
                else if (k <= 4)
                    add(Op::DayName, 0, k == 4);
                else
                    add(k == 5 ? Op::ShortDate : Op::LongDate);
                break;
            case 'm':
                k = run(i, c, 4);
                if (lastToken == u'h' && k <= 2)
                    add(Op::Minute, k);
                else if (k <= 2)
                    add(Op::Month, k);
                else
                    add(Op::MonthName, 0, k == 4);
                break;
            case 'y':
                k = run(i, c, 4);
                add(Op::Year, k <= 2 ? 2 : 4);
                break;
            case 'h':
                k = run(i, c, 2);
                add(Op::Hour, k);
                break;
            case 'n':
                k = run(i, c, 2);
                add(Op::Minute, k);
                break;
            case 's':
                k = run(i, c, 2);
                add(Op::Second, k);
                break;
            case 'z':
                k = run(i, c, 3);
                add(Op::Msec, k < 3 ? 0 : 3);
                break;
            case 't':
                k = run(i, c, 2);
                add(k == 1 ? Op::ShortTime : Op::LongTime);
                break;
            case 'a': {
                const QStringView rest = QStringView(pattern).mid(i);
                if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                    steps.push_back({Op::Marker, 0, false, pattern.mid(i, 2), pattern.mid(i + 3, 2)});
                    k = 5;
                } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                    steps.push_back(
                        {Op::Marker, 0, false, QString(pattern.at(i)), QString(pattern.at(i + 2))});
                    k = 3;
                } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                    add(Op::MarkerInForce);
                    k = 4;
                } else {
                    text(QStringView(&ch, 1));
                }
                break;
            }
            case '/':
                add(Op::DateSeparator);
                break;
            case ':':
                add(Op::TimeSeparator);
                break;
            default:
                text(QStringView(&ch, 1));
            }
            if (ch.isLetter())
                lastToken = c;
            i += k;
        }
    }
};

namespace {

// The year, month and day of `d`, as QDate::getDate gives them, worked out
// directly for the years from 1 on (dates are written by the hundred
// thousand); zeros for an invalid date.
void civilDate(const QDate &d, int &year, int &month, int &day) {
    constexpr qint64 kFirstOfYearOne = 1721426; // the julian day of 1 January 1
    const qint64 jd = d.isValid() ? d.toJulianDay() : -1;
    if (jd < kFirstOfYearOne) {
        d.getDate(&year, &month, &day);
        return;
    }
    // Days from 1 March of year 0 in 400-year eras of 146,097 days.
    const qint64 z = jd - 1721120;
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void appendText(FormatSettings::FixedText &out, QStringView t) {
    out.append(t.utf16(), t.size());
}

// `v` in decimal, with leading zeros up to `width` digits.
void appendNumber(FormatSettings::FixedText &out, int v, int width) {
    if (v < 0) {
        appendText(out, QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')));
        return;
    }
    char16_t reversed[12];
    int length = 0;
    do {
        reversed[length++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = length; i < width; ++i)
        out.append(u'0');
    while (length > 0)
        out.append(reversed[--length]);
}

QString fromBuffer(const FormatSettings::FixedText &buf) {
    return QString(reinterpret_cast<const QChar *>(buf.constData()), buf.size());
}

} // namespace

void FormatSettings::refreshPlans() {
    if (!datePlan_.plan || datePlan_.pattern != shortDateFormat_)
        datePlan_.plan = std::make_shared<const PatternPlan>(shortDateFormat_);
    datePlan_.pattern = shortDateFormat_;
    if (!timePlan_.plan || timePlan_.pattern != longTimeFormat_)
        timePlan_.plan = std::make_shared<const PatternPlan>(longTimeFormat_);
    timePlan_.pattern = longTimeFormat_;
    // A time's fields stand between the time separators, ":" and what
    // else the long time format shows ("." is the milliseconds' own).
    timeSeps_ = QString(timeSeparator_) + QStringLiteral(":") +
                literalSeparators(longTimeFormat_).remove(u'.');
    using Op = PatternPlan::Op;
    const auto &steps = timePlan_.plan->steps;
    auto affix = [](auto from, auto to, bool before) {
        QString text;
        for (auto s = from; s != to && (s->op == Op::Text || s->op == Op::MarkerInForce ||
                                        s->op == Op::Marker);
             ++s)
            if (s->op == Op::Text)
                text = before ? text + s->text : s->text + text;
        return text.trimmed();
    };
    timePrefix_ = affix(steps.begin(), steps.end(), true);
    timeSuffix_ = affix(steps.rbegin(), steps.rend(), false);
}

void FormatSettings::appendPlanned(FixedText &out, const PlanSlot &slot, const QString &pattern,
                                   const QDate &d, const QTime &t, int depth) const {
    // The plan is kept for the text it was made of; a format set otherwise
    // (a probe) is worked out for the call.
    if (slot.plan && slot.pattern.constData() == pattern.constData() &&
        slot.pattern.size() == pattern.size())
        appendPattern(out, *slot.plan, d, t, depth);
    else
        appendPattern(out, PatternPlan(pattern), d, t, depth);
}

bool FormatSettings::writesFullDates() const {
    using Op = PatternPlan::Op;
    const PatternPlan plan(shortDateFormat_);
    if (plan.steps.size() != 5)
        return false;
    refreshParsedFormat();
    QString order;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const PatternPlan::Step &s = plan.steps[i];
        if (i % 2 == 1) {
            const bool separator =
                s.op == Op::DateSeparator ||
                (s.op == Op::Text && s.text.size() == 1 && s.text != u" " &&
                 (s.text.at(0) == dateSeparator_ || parsedSeparators_.contains(s.text.at(0))));
            if (!separator)
                return false;
        } else if (s.op == Op::Day || s.op == Op::Month || (s.op == Op::Year && s.width == 4)) {
            order += s.op == Op::Day ? u'D' : s.op == Op::Month ? u'M' : u'Y';
        } else {
            return false;
        }
    }
    return order == parsedOrder_;
}

void FormatSettings::appendDate(FixedText &out, const QDate &d) const {
    appendPlanned(out, datePlan_, shortDateFormat_, d, QTime::fromMSecsSinceStartOfDay(0), 0);
}

void FormatSettings::appendTime(FixedText &out, const QTime &t) const {
    appendPlanned(out, timePlan_, longTimeFormat_, QDate(), t.isValid() ? t : QTime(0, 0), 0);
}

QString FormatSettings::formatDate(const QDate &d) const {
    FixedText buf;
    appendDate(buf, d);
    return fromBuffer(buf);
}
QString FormatSettings::formatLongDate(const QDate &d) const {
    return formatPattern(longDateFormat_, d, QTime(0, 0), 0);
}
QString FormatSettings::formatTime(const QTime &t) const {
    FixedText buf;
    appendTime(buf, t);
    return fromBuffer(buf);
}
QString FormatSettings::formatShortTime(const QTime &t) const {
    return formatPattern(shortTimeFormat_, QDate(), t, 0);
}
QString FormatSettings::formatDateTime(const QDateTime &dt) const {
    FixedText buf;
    appendDate(buf, dt.date());
    buf.append(u' ');
    appendTime(buf, dt.time());
    return fromBuffer(buf);
}
QString FormatSettings::format(const QString &pattern, const QDate &d, const QTime &t) const {
    return formatPattern(pattern, d, t, 0);
}

QString FormatSettings::formatPattern(const QString &pattern, const QDate &d, const QTime &t,
                                      int depth) const {
    if (depth > 2) // a format that names itself ("ddddd" inside the short date format)
        return {};
    FixedText buf;
    const QTime time = t.isValid() ? t : QTime(0, 0);
    appendPlanned(buf, pattern.constData() == longTimeFormat_.constData() ? timePlan_ : datePlan_,
                  pattern, d, time, depth);
    return fromBuffer(buf);
}

void FormatSettings::appendPattern(FixedText &out, const PatternPlan &plan, const QDate &d,
                                   const QTime &time, int depth) const {
    using Op = PatternPlan::Op;
    auto nested = [&](const QString &pattern) {
        appendText(out, formatPattern(pattern, d, time, depth + 1));
    };
    // The day, month and year worked out of the date once (zeros for none).
    int year = 0, month = 0, day = 0;
    civilDate(d, year, month, day);
    for (const PatternPlan::Step &s : plan.steps) {
        switch (s.op) {
        case Op::Text:
            appendText(out, s.text);
            break;
        case Op::DateSeparator:
            out.append(dateSeparator_.unicode());
            break;
        case Op::TimeSeparator:
            out.append(timeSeparator_.unicode());
            break;
        case Op::Day:
            appendNumber(out, day, s.width);
            break;
        case Op::DayName:
            appendText(out, (s.longName ? longDayNames_ : shortDayNames_).value(d.dayOfWeek() - 1));
            break;
        case Op::Month:
            appendNumber(out, month, s.width);
            break;
        case Op::MonthName:
            appendText(out, (s.longName ? longMonthNames_ : shortMonthNames_).value(month - 1));
            break;
        case Op::Year:
            // A year two digits would read back in another century has four.
            if (s.width == 2 && (!d.isValid() || writtenWithTwoDigits(year)))
                appendNumber(out, year % 100, 2);
            else
                appendNumber(out, year, 4);
            break;
        case Op::Hour: {
            int h = time.hour();
            if (plan.twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendNumber(out, h, s.width);
            break;
        }
        case Op::Minute:
            appendNumber(out, time.minute(), s.width);
            break;
        case Op::Second:
            appendNumber(out, time.second(), s.width);
            break;
        case Op::Msec:
            appendNumber(out, time.msec(), s.width);
            break;
        case Op::Marker:
            appendText(out, time.hour() >= 12 ? s.other : s.text);
            break;
        case Op::MarkerInForce:
            appendText(out, time.hour() >= 12 ? timePMString_ : timeAMString_);
            break;
        case Op::DateAndTime:
            nested(shortDateFormat_);
            if (time != QTime(0, 0)) {
                out.append(u' ');
                nested(longTimeFormat_);
            }
            break;
        case Op::ShortDate:
            nested(shortDateFormat_);
            break;
        case Op::LongDate:
            nested(longDateFormat_);
            break;
        case Op::ShortTime:
            nested(shortTimeFormat_);
            break;
        case Op::LongTime:
            nested(longTimeFormat_);
            break;
        }
    }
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

bool FormatSettings::readFullDate(QStringView t, std::optional<QDate> &date) const {
    refreshParsedFormat();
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
    if (count != 3 || p != end)
        return false;
    date = gregorianDate(numbers[parsedYearAt_], numbers[parsedMonthAt_], numbers[parsedDayAt_]);
    return true;
}

std::optional<QDate> FormatSettings::parseFullDate(QStringView text) const {
    std::optional<QDate> date;
    readFullDate(text, date);
    return date;
}

std::optional<QDate> FormatSettings::parseDate(QStringView text) const {
    const QStringView t = trimmedQuickly(text);
    // Most dates are three numbers with a full year and one separator
    // between them ("24.12.2031"): read at once. Blanks, two numbers and
    // two-digit years are left to the general reading.
    std::optional<QDate> date;
    if (readFullDate(t, date))
        return date;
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
            // exactly one separator between numbers, blanks and direction
            // marks around it allowed
            auto skipBlanks = [&] {
                while (i < t.size() && (t.at(i) == u' ' || isDirectionMark(t.at(i))))
                    ++i;
            };
            skipBlanks();
            if (i >= t.size() ||
                (t.at(i) != dateSeparator_ && !parsedSeparators_.contains(t.at(i))))
                return std::nullopt;
            ++i;
            skipBlanks();
            // A separator may end the date too ("2026. 2. 10.").
            if (i == t.size() && count >= 2)
                break;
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
    // Two numbers: the current year.
    if (!hasYear)
        year = currentYear();
    if (twoDigitYear) {
        const int base = twoDigitYearsFrom();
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
    return parseTime(QStringView(text));
}

std::optional<QTime> FormatSettings::parseTime(QStringView text) const {
    QStringView t = text.trimmed();
    // The marker, if any, ends the text, or starts it where the format
    // shows it first; the format's own texts around the fields are passed
    // over.
    int shift = -1; // -1: 24-hour, 0: morning, 12: afternoon
    const std::pair<QStringView, int> markers[] = {{timeAMString_, 0}, {timePMString_, 12},
                                                   {u"AM", 0},         {u"PM", 12},
                                                   {u"A", 0},          {u"P", 12}};
    auto takeMarker = [&] {
        for (const auto &[marker, hours] : markers) {
            if (marker.isEmpty())
                continue;
            if (t.endsWith(marker, Qt::CaseInsensitive))
                t.chop(marker.size());
            else if (t.startsWith(marker, Qt::CaseInsensitive))
                t = t.mid(marker.size());
            else
                continue;
            t = t.trimmed();
            shift = hours;
            return;
        }
    };
    takeMarker();
    if (!timePrefix_.isEmpty() && t.startsWith(timePrefix_, Qt::CaseInsensitive))
        t = t.mid(timePrefix_.size()).trimmed();
    if (!timeSuffix_.isEmpty() && t.endsWith(timeSuffix_, Qt::CaseInsensitive))
        t = t.chopped(timeSuffix_.size()).trimmed();
    if (shift < 0)
        takeMarker();
    const QStringView seps = timeSeps_;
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
        int value = 0;
        while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9' &&
               i - start < 3)
            value = value * 10 + (t.at(i++).unicode() - '0');
        if (i == start)
            return std::nullopt;
        parts[count++] = value;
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
            if (auto time = parseTime(t.mid(split + 1)))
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
