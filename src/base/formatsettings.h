#pragma once
// The date, time and number formats in force for the whole process: every
// conversion of a date, time or number to or from text goes through here, the
// cells of the record files included. Patterns are the program's own
// (Delphi-style): "dd.mm.yyyy", "hh:nn:ss", "/" and ":" standing for the date
// and time separators, quoted text copied as it stands.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <optional>
#include <utility>

class SettingsIni;
struct SettingKey;

class FormatSettings {
public:
    FormatSettings(); // from the system locale
    // The locale's own formats. Where the record files could not read back
    // what they write as they are, the nearest that can: `mended` then
    // says what was changed, one line per value.
    static FormatSettings fromLocale(const QLocale &locale, QStringList *mended = nullptr);

    QChar decimalSeparator() const { return decimalSeparator_; }
    QChar dateSeparator() const { return dateSeparator_; }
    QChar timeSeparator() const { return timeSeparator_; }
    QString shortDateFormat() const { return shortDateFormat_; }
    QString longDateFormat() const { return longDateFormat_; }
    QString shortTimeFormat() const { return shortTimeFormat_; }
    QString longTimeFormat() const { return longTimeFormat_; }
    QString timeAMString() const { return timeAMString_; }
    QString timePMString() const { return timePMString_; }

    // The setters refuse what would make stored dates or numbers unreadable:
    // they return an empty text when the value was taken, else the reason,
    // and then keep the value in force.
    QString setDecimalSeparator(QChar c);
    QString setDateSeparator(QChar c);
    QString setTimeSeparator(QChar c);
    QString setShortDateFormat(const QString &pattern);
    void setLongDateFormat(const QString &pattern) { longDateFormat_ = pattern; }
    void setShortTimeFormat(const QString &pattern) { shortTimeFormat_ = pattern; }
    void setLongTimeFormat(const QString &pattern);
    void setTimeAMString(const QString &s);
    void setTimePMString(const QString &s);

    // Moves on whenever a value that reading dates, times or numbers depends
    // on may have changed, so that values read from texts can be kept for as
    // long as it stays the same. A copy keeps the generation of its source.
    quint64 generation() const { return generation_; }

    // The reason a separator or short date format would be refused, or empty.
    static QString checkSeparator(QChar c);
    QString checkShortDateFormat(const QString &pattern) const;

    // The nine values the settings file and the settings dialog override, in
    // their fixed order: the decimal, date and time separators, the short and
    // long date formats, the short and long time formats, the AM and PM texts.
    static constexpr int OverrideCount = 9;
    // Their places in that order.
    enum OverrideField : int {
        DecimalSeparatorField,
        DateSeparatorField,
        TimeSeparatorField,
        ShortDateField,
        LongDateField,
        ShortTimeField,
        LongTimeField,
        AmField,
        PmField,
    };
    using Overrides = std::array<QString, OverrideCount>;
    // Their keys in the settings file, in the same order.
    static const std::array<const SettingKey *, OverrideCount> &overrideKeys();
    Overrides overrides() const; // the values in force

    // Applies the nine values in their order. A separator counts by its first
    // character, and an empty one keeps the separator in force. Returns for
    // each value the reason it was refused, or an empty text.
    Overrides applyOverrides(const Overrides &values);
    // Reads the nine override keys of the settings file, each with the value
    // in force as its default, and applies them. Returns one line per refused
    // value.
    QStringList applyOverrides(const SettingsIni &ini);

    QString formatDate(const QDate &d) const;          // short date format
    QString formatLongDate(const QDate &d) const;      // long date format
    QString formatTime(const QTime &t) const;          // long time format
    QString formatShortTime(const QTime &t) const;     // short time format
    QString formatDateTime(const QDateTime &dt) const; // short date, blank, long time
    // Any pattern of the program's own kind. A year a two-digit field would
    // not read back (writtenWithTwoDigits) is written with four digits.
    QString format(const QString &pattern, const QDate &d, const QTime &t = QTime(0, 0)) const;

    // Numbers in the order of the short date format, separated by the date
    // separator (or a separator the format itself shows); two-digit years fall
    // within fifty years of now (twoDigitYearsFrom); two numbers mean the
    // current year.
    std::optional<QDate> parseDate(const QString &text) const;
    std::optional<QDate> parseDate(QStringView text) const;
    // Hours, then optional minutes, seconds and milliseconds ("13:05",
    // "1:05:07 PM", "07:08:09.045"), with the morning/afternoon marker in
    // force or "AM"/"PM".
    std::optional<QTime> parseTime(const QString &text) const;
    std::optional<QTime> parseTime(QStringView text) const;
    // A date, optionally followed by a blank and a time (midnight when absent).
    std::optional<QDateTime> parseDateTime(const QString &text) const;
    // The date and time parseDateTime reads, apart: no local date-time is
    // built, which would ask the time zone at every call (records are read
    // by the hundred thousand).
    std::optional<std::pair<QDate, QTime>> parseDateAndTime(const QString &text) const;
    std::optional<std::pair<QDate, QTime>> parseDateAndTime(QStringView text) const;

    // The shortest text with up to 15 significant digits ("12.5", "750",
    // "1E20"), no thousands separators.
    QString formatNumber(double v) const;
    // Fixed-point with exactly `decimals` digits (printf "%*.*f" with width 1),
    // halves rounded away from zero (2.25 -> "2.3", -2.25 -> "-2.3").
    QString formatFixed(double v, int decimals) const;
    // The same text in `buf`, for a caller that compares many of them and
    // keeps few; the view lasts until `buf` is used again.
    using FixedText = QVarLengthArray<char16_t, 64>;
    QStringView formatFixed(double v, int decimals, FixedText &buf) const;
    // Sign, digits with at most one decimal separator (the one in force) and an
    // optional exponent; blanks around are ignored.
    std::optional<double> parseNumber(const QString &text) const;
    std::optional<double> parseNumber(QStringView text) const;

    // formatDate and formatTime, appended to `out`: no text is allocated.
    void appendDate(FixedText &out, const QDate &d) const;
    void appendTime(FixedText &out, const QTime &t) const;
    // The date parseDate reads at once: three numbers with a full year and
    // one separator between them, no blank anywhere. Nullopt for any other
    // text, which parseDate may still read.
    std::optional<QDate> parseFullDate(QStringView text) const;
    // True when the short date format writes every date so: day, month and
    // a four-digit year in the order parseDate reads them, one separator
    // between them.
    bool writesFullDates() const;

    // parseDate and parseNumber read the common texts by a short cut, and
    // formatFixed writes the usual figures so; these are the general readings
    // and formatting they fall back on, giving the same results for every
    // text and figure (the tests hold the short cuts to them).
    QStringView formatFixedWithoutShortCut(double v, int decimals, FixedText &buf) const;
    std::optional<QDate> parseDateWithoutShortCut(QStringView text) const;
    std::optional<double> parseNumberWithoutShortCut(QStringView text) const;

private:
    explicit FormatSettings(const QLocale &locale, QStringList *mended = nullptr);
    void initFromLocale(const QLocale &locale, QStringList *mended);
    void refreshParsedFormat() const;
    // True when `t` has the form parseFullDate reads, `date` then set to
    // the day it names, or nullopt when there is no such day.
    bool readFullDate(QStringView t, std::optional<QDate> &date) const;
    QString formatPattern(const QString &pattern, const QDate &d, const QTime &t, int depth) const;
    // A pattern worked out into its steps once (see formatsettings.cpp).
    struct PatternPlan;
    struct PlanSlot {
        QString pattern;
        std::shared_ptr<const PatternPlan> plan;
    };
    void refreshPlans(); // after the short date or long time format or a separator changed
    void appendPlanned(FixedText &out, const PlanSlot &slot, const QString &pattern, const QDate &d,
                       const QTime &t, int depth) const;
    void appendPattern(FixedText &out, const PatternPlan &plan, const QDate &d, const QTime &t,
                       int depth) const;

    void touch(); // a new generation
    quint64 generation_ = 0;
    QChar decimalSeparator_ = u'.';
    QChar dateSeparator_ = u'/';
    QChar timeSeparator_ = u':';
    QString shortDateFormat_ = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat_ = QStringLiteral("dddd, d mmmm yyyy");
    QString shortTimeFormat_ = QStringLiteral("hh:nn");
    QString longTimeFormat_ = QStringLiteral("hh:nn:ss");
    QString timeAMString_ = QStringLiteral("AM");
    QString timePMString_ = QStringLiteral("PM");
    QStringList shortDayNames_, longDayNames_, shortMonthNames_, longMonthNames_;
    // What parseDate worked out of the short date format last time.
    mutable QString parsedFormat_, parsedOrder_, parsedSeparators_;
    mutable int parsedDayAt_ = 0, parsedMonthAt_ = 1, parsedYearAt_ = 2; // in parsedOrder_
    // The plans of the short date and the long time format, and the
    // separators parseTime takes between a time's fields, made whenever
    // those change.
    PlanSlot datePlan_, timePlan_;
    QString timeSeps_;
    // The texts the long time format shows before its first field and after
    // its last ("kl." in "kl. 14:05:07"), which parseTime passes over.
    QString timePrefix_, timeSuffix_;
};

// Two-digit years read as the year within fifty years before or after now:
// from this year on, for a hundred years.
int twoDigitYearsFrom();
// True when a year is written with two digits where a format shows two:
// those read back as the same year, now and for twenty years to come.
// Every other year is written with four.
bool writtenWithTwoDigits(int year);

// A mark that sets the direction of the text around it (Arabic dates carry
// one beside each separator): written as part of a date, skipped in reading.
bool isDirectionMark(QChar c);

// The text as a left-to-right line shows it in the order it is written. The
// right-to-left marks a locale writes beside the separators of its dates
// ("13\u200f/12\u200f/2026") would otherwise turn the numbers after them
// around ("132026/12/"): beside a digit they become left-to-right marks.
// For showing only: what is stored keeps its marks (they are skipped in
// reading either way). A text without such marks comes back as it is.
QString shownInOrder(const QString &text);

// The separators a date or time format shows besides "/": its unquoted
// characters that are neither letters nor digits nor blanks nor direction
// marks.
QString literalSeparators(const QString &pattern);

// The settings in force for the process.
FormatSettings &formatSettings();
