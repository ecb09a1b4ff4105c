#pragma once
// Dates, times and numbers stay in the record files as the texts the user
// sees, so a file means what it says only together with the formats it was
// written in. Each file therefore records them (a "[Formats]" section of an
// ini file beside it), and a text written under one set of formats is carried
// over to another here: read under the first, written under the second. A
// text that does not read as its column's kind is kept as it stands.
#include <QString>
#include <QStringView>
#include <optional>

#include "base/formatsettings.h"
#include "base/inifile.h"

// What a column of a record grid holds.
enum class ValueKind {
    Date,     // a date; a time may follow it
    DateTime, // a date and, mostly, a time of day
    Time,     // a time of day
    Number,   // a number with the decimal separator in force
};

// One column of a grid that holds dates, times or numbers.
struct ValueColumn {
    int column;
    ValueKind kind;
};

// True when `a` and `b` write and read every date, time and number alike.
bool sameValueFormats(const FormatSettings &a, const FormatSettings &b);

// The text `to` writes for what `from` reads in `text` as `kind`; nullopt
// when the text is to stay as it is: empty, not of the kind (free text, a
// day that does not exist), already the same, or not read back alike under
// `to`. A date is taken only with its three numbers (a short "12.05" could
// as well be a number); a time after it is carried over.
std::optional<QString> convertValueText(QStringView text, ValueKind kind,
                                        const FormatSettings &from, const FormatSettings &to);

// The record of the formats a file was written in.
namespace FormatRecord {

inline const QString Section = QStringLiteral("Formats");
// The record of a side file written at other times than the files of
// `Section` (a vehicle's indicator file), in the same ini file.
inline const QString IndicatorSection = QStringLiteral("IndicatorFormats");

// The keys of the record, in the order they are written.
enum Key : int {
    ShortDateFormat,
    DateSeparator,
    TimeSeparator,
    LongTimeFormat,
    TimeAMString,
    TimePMString,
    DecimalSeparator,
    KeyCount
};
QString keyName(Key k);

// Adds the record of `formats` to the batch.
void write(IniFile::Batch &batch, const FormatSettings &formats, const QString &section = Section);

struct Read {
    // The formats the file was written in: those in force with the
    // recorded values put over them. Empty when there is no record, or
    // when it is damaged.
    std::optional<FormatSettings> formats;
    QString damage; // why the record was not taken; empty when it was or there is none
};
// The record in `ini`, read against `inForce` (the values a record does not
// hold, such as the day and month names, are taken from there).
Read read(const IniFile &ini, const FormatSettings &inForce, const QString &section = Section);

// The formats as a user recognises them: the short date as it is written
// ("dd.mm.yyyy"), with the time and the decimal separator added where they
// differ from `other`.
QString describe(const FormatSettings &formats, const FormatSettings &other);

// "Dates and numbers of <what> were converted from <from> to <to>".
QString conversionNote(const QString &what, const FormatSettings &from, const FormatSettings &to);

} // namespace FormatRecord
