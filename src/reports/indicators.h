#pragma once
// The vehicle's indicator file (<base>.ind) and the eight indicator bars
// drawn from it. The file holds 28 lines: the last/interval/next odometers
// of the odometer indicators and the last/next dates of the date
// indicators, "n/a" on each line of one that is disabled, then the eight
// names. UTF-16LE with the mark FF FE and CR LF after every line.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "base/formatconversion.h"

struct Unreadable;

namespace IndicatorFile {

inline constexpr int Lines = 28;
inline constexpr int OldLines = 10; // the older form: indicators 1 to 4, no names
// Larger files are no indicator file and are refused unread.
inline constexpr qint64 MaxBytes = 64 * 1024;
inline const QString NotAvailable = QStringLiteral("n/a");

// The file's lines, at most 28 (lines past the 28th are ignored); readers
// take a missing line as "n/a". nullopt when there is no file. Throws EReadError for a
// file that is too large, binary or cut in the middle of a character.
// Lines written in other formats than those in force (as the vehicle's
// settings file records) are carried over into them; `note` receives what
// the user is to be told of it, or of a damaged record, and `readOnly` the
// box that says the file cannot be read fully (as the vehicle's files say
// it), empty when it can.
std::optional<QStringList> read(const QString &path, QString *note = nullptr,
                                QString *readOnly = nullptr);
QStringList parse(const QByteArray &bytes, const QString &path);

QByteArray encode(const QStringList &lines);
// Writes through a temporary file renamed into place, with the record of
// the formats in force in the vehicle's settings file; throws FqException
// and leaves the old files as they were. A file that reads only read-only
// (see read) is refused with EAbort saying why, as is any file of a
// vehicle open read-only.
void write(const QString &path, const QStringList &lines);

// The vehicle's settings file beside the indicator file at `path`; its
// "[IndicatorFormats]" section records the formats the file was written in.
QString recordFile(const QString &path);
// What each line of the file holds: the odometers are numbers, the dates
// dates, the names free text.
std::optional<ValueKind> lineKind(int line);

} // namespace IndicatorFile

// Indicator n (1..8): bar order and file lines.
struct IndicatorLines {
    int indicator; // 1..8
    bool odometer;
    int first; // last value; also tells whether it is enabled
    int next;  // next value, shown by a click
};
inline constexpr std::array<IndicatorLines, 8> indicatorLines{{{1, true, 0, 2},
                                                               {2, true, 3, 5},
                                                               {3, false, 6, 7},
                                                               {4, false, 8, 9},
                                                               {5, true, 10, 12},
                                                               {6, true, 13, 15},
                                                               {7, false, 16, 17},
                                                               {8, false, 18, 19}}};
// The bars from left to right: ind1 ind2 ind5 ind6 ind3 ind4 ind7 ind8.
inline constexpr std::array<int, 8> indicatorBarOrder{1, 2, 5, 6, 3, 4, 7, 8};

enum class BarColour { Lime, Yellow, Red, Black };
struct Rgb {
    int r, g, b;
};
// The end colour of the filled part: lime, yellow, red, black.
Rgb barColour(BarColour c);

struct IndicatorBar {
    int position = 0; // may exceed 100; the bar draws it clamped
    BarColour colour = BarColour::Lime;
    QString hint;
};

// The bars as the last run left them, indexed by indicator - 1, with the
// design hints and end colours.
struct IndicatorBars {
    std::array<IndicatorBar, 8> bars;
    bool alarm = false;   // alarmbtn shows: an indicator is overdue
    QStringList savelist; // the lines the clicks read
    IndicatorBars();
};

// SetIndicators: draws every bar from `file` (nullopt: no file), the driven
// distance and today. A line that is no number or date, or a span of 0,
// leaves its bar at 0 and is reported; a limit that is no number uses its
// default. Every position starts at 0.
void SetIndicators(IndicatorBars &bars, const std::optional<QStringList> &file,
                   double drivenDistance, const QDate &today, Unreadable &unreadable);

// What a click on the bar of `indicator` shows: its hint, " - " and its next
// value ("n/a" when the lines hold none).
QString indicatorClickText(const IndicatorBars &bars, int indicator);

// The "=" button: last + interval brought to the nearest whole number (a
// half to the even one); nullopt when either is empty. Throws EConvertError
// for a text that is no number.
std::optional<QString> nextOdometerText(const QString &last, const QString &interval);
