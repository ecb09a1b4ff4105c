#include "storage/recordedformats.h"

#include "base/applogs.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "storage/filesetwriter.h"
#include "vehicle/workspace.h"

namespace RecordedFormats {

std::optional<FormatSettings> differing(const QString &iniFile, QString *damage,
                                        const QString &section) {
    return differing(IniFile::Snapshot(IniFile(iniFile)), damage, section);
}

std::optional<FormatSettings> differing(const IniFile::Snapshot &record, QString *damage,
                                        const QString &section) {
    const FormatRecord::Read read = FormatRecord::read(record, formatSettings(), section);
    if (!read.damage.isEmpty()) {
        appLogs().appendApplog(appLogs().traceLine(read.damage));
        if (damage)
            *damage = read.damage;
    }
    std::optional<FormatSettings> from = read.formats;
    // A file without a record of its own reads in the formats recorded for
    // such files, whatever the formats in force have become since.
    if (!from && read.damage.isEmpty())
        from = UnrecordedFormats::read(settingsIni(), formatSettings());
    if (!from || sameValueFormats(*from, formatSettings()))
        return std::nullopt;
    return from;
}

void stage(FileSetWriter &writer, const QString &iniFile, const QString &section,
           const std::vector<Carried> &carried) {
    IniFile ini(iniFile);
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, formatSettings(), section);
    for (const Carried &c : carried)
        FormatRecord::write(batch, c.formats, c.section);
    writer.addBytes(batch.bytes(), iniFile);
}

void recordWhereMissing(const QString &iniFile, const FormatSettings &written,
                        const QString &section) {
    IniFile ini(iniFile);
    const FormatRecord::Read read = FormatRecord::read(ini, written, section);
    if (read.formats || !read.damage.isEmpty())
        return; // a record stands for the data already
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, written, section);
    batch.commit();
}

ReadNote convertRecorded(const QString &iniFile, const QString &section, const QString &what,
                         const std::function<QStringList(const FormatSettings &from)> &convert) {
    ReadNote note;
    const auto from = differing(iniFile, &note.text, section);
    if (!from)
        return note; // the damage was logged where it was found
    const QStringList kept = convert(*from);
    note.converted = true;
    note.text = FormatRecord::conversionNote(what, *from, formatSettings());
    if (!kept.isEmpty())
        note.text += QStringLiteral("; cells that could not be carried over and are kept as "
                                    "written (see the application log): %1")
                         .arg(kept.size());
    appLogs().appendApplog(appLogs().traceLine(note.text));
    for (const QString &place : kept)
        appLogs().appendApplog(appLogs().traceLine(QStringLiteral("Kept as written: ") + place));
    return note;
}

QStringList keptPlaces(const QString &gridName, const GridModel &grid,
                       const std::vector<GridCell> &kept) {
    QStringList places;
    for (const GridCell &c : kept)
        places << QStringLiteral("%1 \"%2\"")
                      .arg(cellPlace(gridName, grid, c.row, c.column), grid.cell(c.row, c.column));
    return places;
}

QString convertRead(GridModel &grid, std::span<const ValueColumn> columns, const QString &iniFile,
                    const QString &what, bool *converted) {
    const ReadNote note =
        convertRecorded(iniFile, FormatRecord::Section, what, [&](const FormatSettings &from) {
            std::vector<GridCell> kept;
            convertGridValues(grid, columns, from, formatSettings(), &kept);
            return keptPlaces(what, grid, kept);
        });
    if (converted)
        *converted = note.converted;
    return note.text;
}

} // namespace RecordedFormats
