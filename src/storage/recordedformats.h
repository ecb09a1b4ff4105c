#pragma once
// The formats each data file was written in, kept in an ini file beside it
// (the "[Formats]" section, see base/formatconversion.h), and the carrying
// over of what such a file holds into the formats in force as it is read.
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "base/formatconversion.h"

class FileSetWriter;
class GridModel;

namespace RecordedFormats {

// The formats `iniFile` records, when they differ from those in force; a
// file that records none was written in the formats the settings file
// records for such files (base/unrecordedformats.h). Nullopt when those are
// the formats in force, when neither is recorded, or for a record that does
// not read: that is told once in the application log and by `damage` (the
// data is then read in the formats in force).
std::optional<FormatSettings> differing(const QString &iniFile, QString *damage = nullptr,
                                        const QString &section = FormatRecord::Section);

// Stages `iniFile` with the record of the formats in force, so that the
// record changes in the same commit as the files written in them. A file
// the writer creates takes the access rights of its permission model.
// `carried` are records of other sections to be written with it.
struct Carried {
    QString section;
    FormatSettings formats;
};
void stage(FileSetWriter &writer, const QString &iniFile,
           const QString &section = FormatRecord::Section,
           const std::vector<Carried> &carried = {});

// Records `written` in `iniFile` when it records no formats yet: the data
// beside it was written in them, and the formats in force are about to
// change. Throws FqException when the file cannot be written.
void recordWhereMissing(const QString &iniFile, const FormatSettings &written,
                        const QString &section = FormatRecord::Section);

// The grid read from a file whose ini file records other formats, carried
// over into the formats in force. Returns the note for the user ("Dates and
// numbers of <what> were converted from ... to ..."), also written to the
// application log, or the damage of the record; empty when nothing was to
// be done.
QString convertRead(GridModel &grid, std::span<const ValueColumn> columns, const QString &iniFile,
                    const QString &what, bool *converted = nullptr);

} // namespace RecordedFormats
