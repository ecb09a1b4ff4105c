#pragma once
// Dates, times and numbers stay in the record files as the texts the user
// sees, so a file means what it says only together with the formats it was
// written in. Each file therefore records them (a "[Formats]" section of an
// ini file beside it), and a text written under one set of formats is carried
// over to another here: read under the first, written under the second. A
// text that does not read as its column's kind is kept as it stands, and one
// that cannot be carried over is told to the caller, who refuses the change
// or says so: no text is left to read as another value.
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

#include "base/formatsettings.h"
#include "base/inifile.h"

// What a column of a record grid holds.
enum class ValueKind {
    Date,   // a date of two or three numbers; a time of day may follow it
    Number, // a number with the decimal separator in force
};

// One column of a grid that holds dates or numbers. A free-text column
// (Tax, Net, Tread, Air, Workload ...) keeps what the user typed: nothing
// reads it as a value, a form takes any text in it, its cells prove
// nothing about the formats a file was written in, and no change of formats
// touches them: they are kept byte for byte, never counted as kept and never
// a reason to refuse a change.
struct ValueColumn {
    int column;
    ValueKind kind;
    bool freeText = false;
};

// True when `a` and `b` write every date, time and number alike, however
// they spell it ("dd/mm/yyyy" with "." is "dd.mm.yyyy"; the AM and PM texts
// of a 24-hour format show nowhere): the data of one reads in the other.
bool sameValueFormats(const FormatSettings &a, const FormatSettings &b);

// The longest value of a format the record files take.
inline constexpr int MaxFormatLength = 64;

// A value of a set of formats under which the record files would not read
// back what they hold: its place among FormatSettings::Overrides, and why.
struct FormatFault {
    int field = -1;
    QString why;
};
// The first such value of `f`, or nullopt when it writes and reads back
// every date, date with time, time and number as the same value (a time
// keeps its hours, minutes and seconds), no separator is one the record
// files use themselves (a digit, a letter, a blank, ";", "|", '"'), no
// value holds a control character or is absurdly long, and a time that
// shows the AM or PM text tells them apart. Separators may coincide across
// kinds: each cell is read as its column's kind. What the files record (the
// separators, the short date and long time formats, the AM and PM texts)
// is checked. Times must read back everywhere the program reads them (the
// formats in force), or, for the record of a file, as its cells are
// carried over out of it: a time an earlier version wrote with texts
// between its numbers ("13時05分07秒") is then read by writing it.
enum class TimesReadBack { Everywhere, WhenCarriedOver };
std::optional<FormatFault> checkValueFormats(const FormatSettings &f,
                                             TimesReadBack readBack = TimesReadBack::Everywhere);

// Mends formats that checkValueFormats refuses (a system locale's that the
// program cannot read back as they are, or those of the settings file of an
// earlier version) to the nearest that pass: a long time format of hours,
// minutes, seconds and the marker after them, a date of its numbers in
// their order, distinct AM and PM texts. Returns what was mended, one line
// per value.
QStringList mendValueFormats(FormatSettings &f);

// What becomes of a cell's text when its formats change.
struct CarriedValue {
    enum Outcome {
        Same,      // nothing to carry: empty, free text, or written alike under both
        Rewritten, // `text` says under the new formats what the old one said
        Kept,      // not carried over: the text stays, and would read otherwise
    };
    Outcome outcome = Same;
    QString text;
};

// The text `to` writes for what `from` reads in `text` as `kind`. A date
// read from two numbers (the current year) keeps two; a year the new format
// writes with two digits but cannot read back from them keeps four. The
// text is kept when what `to` writes does not read back as the same value,
// and when a text no value under `from` reads as one under `to`.
CarriedValue carryValueText(QStringView text, ValueKind kind, const FormatSettings &from,
                            const FormatSettings &to);

// The text of carryValueText when it is rewritten; nullopt otherwise.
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

// A record is read field by field: a field that is missing or does not
// read is damaged on its own, and the others stand as they are written
// (separators that coincide across kinds included: every cell is read as
// its column's kind).
struct Read {
    // The formats the file was written in: those in force with the
    // recorded values put over them. Empty when there is no record, or
    // when a field of it is damaged.
    std::optional<FormatSettings> formats;
    QString damage; // why the record was not taken whole; empty when it was or there is none
    bool recorded = false; // the section, or a key of it, is there
    std::array<QString, KeyCount> values; // as written
    std::array<QString, KeyCount> faults; // why each field does not read; empty when it does
    std::array<int, KeyCount> lines{};    // each key's line in the file (the section's when missing)
    QString section, fileName;
    // No record: the values are those assumed for a file without one (see assume).
    bool assumed = false;
    // The cells contradict every reading of that kind worked out from them.
    bool datesDoubtful = false, numbersDoubtful = false;
};
// The record in `ini`, read against `inForce` (the values a record does not
// hold, such as the day and month names, are taken from there).
Read read(const IniFile &ini, const FormatSettings &inForce, const QString &section = Section);
Read read(const IniFile::Snapshot &ini, const FormatSettings &inForce,
          const QString &section = Section);

// Visits the value texts of the data a record is for, each with its
// column's kind; every call visits the same ones. The texts of free-text
// columns are left out, and a large file may be visited by a bounded
// sample of each column: what is visited is what a record is checked by.
using CellVisitor =
    std::function<void(const std::function<void(QStringView text, ValueKind kind)> &)>;

// `none`, the reading of a file without a record, holding `assumed` as if
// they were recorded: the formats assumed for such a file, to be borne out
// by its cells as a record is (see believe).
Read assume(Read none, const FormatSettings &assumed);

// Why the record (or what was assumed for a file without one) is not taken
// whole, as Read::damage says it: the damaged fields and why.
QString damageOf(const Read &read);

// The record as far as the file's own cells bear it out. Where cells of a
// kind (dates, numbers) do not read in it but read another way (in the
// formats in force, or a way worked out from the cells alone) and those
// cells outweigh the ones the record alone reads or reads as other values,
// the record is not believed: the fewest of its fields that, worked out
// from the cells, read them without contradiction count as damaged ("the
// file's own cells do not read in it"), to be worked out by workOut; where
// none do, the kind stays unknown. A few cells that read only another way
// among many the record reads as well are free text, and the record stands;
// but where more than one date reads only in another order of day and
// month, too few to prove it, the order is unknown (datesDoubtful): read
// neither way. Cells of free-text columns are no evidence (the visitor
// leaves them out), nor is a number grouped in thousands (tellsFormats).
Read believe(Read read, const FormatSettings &inForce, const CellVisitor &cells);

// The formats of a damaged record, its damaged fields worked out from what
// is sound: the record's other fields (a short date that shows its
// separator) and the file's own cells (the separator they all use, the
// date order only they can read in). Never from the formats in force: a
// field the cells leave open stays unknown.
struct WorkedOut {
    // The formats the data reads in; where `datesUnknown` or
    // `numbersUnknown`, those of that kind are the ones in force, so that
    // nothing of that kind is carried over on a guess.
    FormatSettings formats;
    bool datesUnknown = false;   // the date order (or what else dates need) is not known
    bool numbersUnknown = false; // the decimal separator is not known
    QString note;                // what was worked out, or what is not known, and why
    // The line to mend: which field, where, and how (for the box).
    QString mend;
};
WorkedOut workOut(const Read &read, const FormatSettings &inForce, const CellVisitor &cells);

// The value of a cell as `f` reads it as `kind`, in a form that compares
// across formats; nullopt when it does not read.
std::optional<QString> readValue(QStringView text, ValueKind kind, const FormatSettings &f);
// True when readValue would give a value: no text is made, for checking
// cells by the thousand.
bool reads(QStringView text, ValueKind kind, const FormatSettings &f);
// The value readValue gives, without its text: two compare equal where
// their texts do.
struct CellValue {
    double number = 0;
    qint64 day = 0; // the Julian day of a date
    int msecs = -1; // its time of day; -1: none
    bool withYear = true;
    bool operator==(const CellValue &) const = default;
};
std::optional<CellValue> valueOf(QStringView text, ValueKind kind, const FormatSettings &f);

// True when a cell of `kind` may tell the formats its file was written in:
// it is not empty, and it is no number grouped in thousands ("1.250",
// "12.500"), which one decimal separator reads as a fraction and the other
// as a whole number with its groups.
bool tellsFormats(QStringView text, ValueKind kind);

// The formats as a user recognises them: the short date as it is written
// ("dd.mm.yyyy"), with the time and the decimal separator added where they
// differ from `other`.
QString describe(const FormatSettings &formats, const FormatSettings &other);

// "Dates and numbers of <what> were converted from <from> to <to>".
QString conversionNote(const QString &what, const FormatSettings &from, const FormatSettings &to);

} // namespace FormatRecord
