#pragma once
// The formats each data file was written in, kept in an ini file beside it
// (the "[Formats]" section, see base/formatconversion.h), and the carrying
// over of what such a file holds into the formats in force as it is read.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/formatconversion.h"
#include "base/inifile.h"
#include "grid/valueconversion.h"

class FileSetWriter;
class GridModel;

namespace RecordedFormats {

// The formats `iniFile` records, when they differ from those in force; a
// file that records none was written in the formats the settings file
// records for such files (base/unrecordedformats.h). Nullopt when those are
// the formats in force, or when neither is recorded. A damaged record is
// told once in the application log and by `damage`; its damaged fields are
// worked out from its sound ones and the data's `cells` where given (see
// FormatRecord::workOut), and what stays unknown is read in the formats in
// force and named in `readOnly`: the data is then not to be written over.
// `mend`, when given, then says which of the record's lines to mend.
std::optional<FormatSettings> differing(const QString &iniFile, QString *damage = nullptr,
                                        const QString &section = FormatRecord::Section,
                                        const FormatRecord::CellVisitor &cells = {},
                                        QString *readOnly = nullptr, QString *mend = nullptr);

// What the data's cells may prove against a record: the many cells of a
// file bear out each of its fields; a few texts typed as the user liked (a
// report's operands), written together with the record, prove nothing
// against its sound fields and only work out the damaged ones. Formats
// assumed for a file without a record are borne out by the cells either way.
enum class CellsProve { AgainstAnyField, OnlyDamagedFields };

// The same for a record read already (the lines a file keeps after its own).
std::optional<FormatSettings> differing(const IniFile::Snapshot &record, QString *damage = nullptr,
                                        const QString &section = FormatRecord::Section,
                                        const FormatRecord::CellVisitor &cells = {},
                                        QString *readOnly = nullptr, QString *mend = nullptr,
                                        CellsProve prove = CellsProve::AgainstAnyField);

// The value cells of a grid, for FormatRecord::workOut.
FormatRecord::CellVisitor gridCells(const GridModel &grid, std::span<const ValueColumn> columns);

// Stages `iniFile` with the record of the formats in force, so that the
// record changes in the same commit as the files written in them. A file
// the writer creates takes the access rights of its permission model.
// `carried` are records of other sections to be written with it, and
// `alsoWrite` writes other keys of the file in the same commit.
struct Carried {
    QString section;
    FormatSettings formats;
};
void stage(FileSetWriter &writer, const QString &iniFile,
           const QString &section = FormatRecord::Section,
           const std::vector<Carried> &carried = {},
           const std::function<void(IniFile::Batch &)> &alsoWrite = {});

// Records `written` in `iniFile` when it records no formats yet: the data
// beside it was written in them, and the formats in force are about to
// change. The settings file of a vehicle open read-only is left as it is.
// Throws FqException when the file cannot be written.
void recordWhereMissing(const QString &iniFile, const FormatSettings &written,
                        const QString &section = FormatRecord::Section);

// What reading data under its record came to.
struct ReadNote {
    QString text;           // for the user; empty when there was nothing to say
    bool converted = false; // the data was carried over (and is to be written again)
    // The record is damaged and neither it nor the data tells how part of
    // the data reads: the box that says so, naming the file, the field and
    // the line to mend. Empty otherwise. Nothing is to be saved over the data.
    QString readOnly;
};

// The one way data is read under its record: when the record of `section`
// in `iniFile` names other formats than those in force, `convert` carries
// the data over from them and returns the places of the cells it kept as
// written. The note ("Dates and numbers of <what> were converted from ...
// to ...", with the count of cells kept), or the damage of the record, is
// written to the application log, the kept cells listed there one by one.
// `cells` are the data's value cells as read, for working out a damaged record.
ReadNote convertRecorded(const QString &iniFile, const QString &section, const QString &what,
                         const std::function<QStringList(const FormatSettings &from)> &convert,
                         const FormatRecord::CellVisitor &cells = {});

// The places of the grid's `kept` cells, named after `gridName`, with their texts.
QStringList keptPlaces(const QString &gridName, const GridModel &grid,
                       const std::vector<GridCell> &kept);

// A grid read from `iniFile`'s data file, carried over as convertRecorded
// does; returns the note, empty when nothing was to be done.
QString convertRead(GridModel &grid, std::span<const ValueColumn> columns, const QString &iniFile,
                    const QString &what, bool *converted = nullptr, QString *readOnly = nullptr);

} // namespace RecordedFormats
