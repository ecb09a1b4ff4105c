#include "storage/recordedformats.h"

#include <QDir>
#include <algorithm>

#include "base/applogs.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "platform/filewriting.h"
#include "storage/filesetwriter.h"
#include "storage/readonlyset.h"
#include "vehicle/workspace.h"

namespace RecordedFormats {

namespace {

// The formats the data beside `record` was written in, as differing() says.
struct Resolved {
    std::optional<FormatSettings> from;
    QString damage;   // the damage of the record and what became of it
    QString readOnly; // the box, when part of the data cannot be known
    QString mend;     // then the record's lines to mend
};
Resolved resolve(const IniFile::Snapshot &record, const QString &section,
                 const FormatRecord::CellVisitor &cells, const QString &what,
                 CellsProve prove = CellsProve::AgainstAnyField) {
    Resolved out;
    FormatRecord::Read read = FormatRecord::read(record, formatSettings(), section);
    // A file without a record of its own reads in the formats recorded for
    // such files, whatever the formats in force have become since.
    if (!read.recorded)
        read = FormatRecord::assume(
            std::move(read),
            UnrecordedFormats::read(settingsIni(), formatSettings()).value_or(formatSettings()));
    // Either is taken only as far as the file's own cells bear it out.
    if (prove == CellsProve::AgainstAnyField || !read.recorded)
        read = FormatRecord::believe(std::move(read), formatSettings(), cells);
    if (read.formats) {
        out.from = read.formats;
    } else {
        const FormatRecord::WorkedOut worked = FormatRecord::workOut(read, formatSettings(), cells);
        out.from = worked.formats;
        out.damage = worked.note;
        appLogs().appendApplog(appLogs().traceLine(worked.note));
        out.mend = worked.mend;
        if (!worked.mend.isEmpty())
            out.readOnly =
                QStringLiteral("Read-only: %1. Nothing is saved over it, for %2. To read it "
                               "fully, %3, giving the formats it was written in.")
                    .arg(what, worked.note.left(1).toLower() + worked.note.mid(1), worked.mend);
    }
    if (out.from && sameValueFormats(*out.from, formatSettings()))
        out.from.reset();
    return out;
}

} // namespace

std::optional<FormatSettings> differing(const QString &iniFile, QString *damage,
                                        const QString &section,
                                        const FormatRecord::CellVisitor &cells,
                                        QString *readOnly, QString *mend) {
    return differing(IniFile::Snapshot(IniFile(iniFile)), damage, section, cells, readOnly, mend);
}

std::optional<FormatSettings> differing(const IniFile::Snapshot &record, QString *damage,
                                        const QString &section,
                                        const FormatRecord::CellVisitor &cells, QString *readOnly,
                                        QString *mend, CellsProve prove) {
    Resolved r =
        resolve(record, section, cells, QDir::toNativeSeparators(record.fileName()), prove);
    if (damage)
        *damage = r.damage;
    if (readOnly)
        *readOnly = r.readOnly;
    if (mend)
        *mend = r.mend;
    return r.from;
}

FormatRecord::CellVisitor gridCells(const GridModel &grid, std::span<const ValueColumn> columns) {
    // Rows spread evenly over the grid, its first and last among them: a
    // record its cells contradict is contradicted all through, and the
    // check stays a small part of reading a file of any size.
    static constexpr int SampledRows = 512;
    return [&grid, columns](const std::function<void(QStringView, ValueKind)> &visit) {
        const int rows = grid.rows();
        const int sampled = std::min(rows, SampledRows);
        for (const ValueColumn &c : columns) {
            // Free text proves nothing about the formats it was typed in.
            if (c.freeText || c.column >= grid.columns())
                continue;
            for (int i = 0; i < sampled; ++i) {
                const int r = sampled < 2 ? i : int(qint64(i) * (rows - 1) / (sampled - 1));
                visit(grid.cellView(r, c.column), c.kind);
            }
        }
    };
}

void stage(FileSetWriter &writer, const QString &iniFile, const QString &section,
           const std::vector<Carried> &carried,
           const std::function<void(IniFile::Batch &)> &alsoWrite) {
    // The file staged replaces a link standing there: nothing read through
    // it goes into the folder with the record.
    IniFile ini(iniFile);
    ini.setLinkUnread();
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, formatSettings(), section);
    for (const Carried &c : carried)
        FormatRecord::write(batch, c.formats, c.section);
    if (alsoWrite)
        alsoWrite(batch);
    writer.addBytes(batch.bytes(), iniFile);
}

void recordWhereMissing(const QString &iniFile, const FormatSettings &written,
                        const QString &section) {
    // A vehicle open read-only is not written; its data without a record
    // still reads in the formats recorded for such files.
    if (!ReadOnlySet::refusal(iniFile).isEmpty())
        return;
    // Nor is a file this account may not write (a database shared read-only):
    // it reads in the formats the settings record for files without a record
    // of their own, which the caller recorded first.
    if (!platform::mayReplace(iniFile))
        return;
    IniFile ini(iniFile);
    ini.setLinkUnread();
    const FormatRecord::Read read = FormatRecord::read(ini, written, section);
    if (read.formats || !read.damage.isEmpty())
        return; // a record stands for the data already
    IniFile::Batch batch(ini);
    FormatRecord::write(batch, written, section);
    batch.commit();
}

ReadNote convertRecorded(const QString &iniFile, const QString &section, const QString &what,
                         const std::function<QStringList(const FormatSettings &from)> &convert,
                         const FormatRecord::CellVisitor &cells) {
    ReadNote note;
    const Resolved r = resolve(IniFile::Snapshot(IniFile(iniFile)), section, cells, what);
    note.text = r.damage; // logged where it was found
    note.readOnly = r.readOnly;
    if (!r.from)
        return note;
    const QStringList kept = convert(*r.from);
    note.converted = true;
    QString said = FormatRecord::conversionNote(what, *r.from, formatSettings());
    if (!kept.isEmpty())
        said += QStringLiteral("; cells that could not be carried over and are kept as "
                               "written (see the application log): %1")
                    .arg(kept.size());
    appLogs().appendApplog(appLogs().traceLine(said));
    for (const QString &place : kept)
        appLogs().appendApplog(appLogs().traceLine(QStringLiteral("Kept as written: ") + place));
    note.text = note.text.isEmpty() ? said : note.text + QStringLiteral("; ") + said;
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
                    const QString &what, bool *converted, QString *readOnly) {
    const ReadNote note = convertRecorded(
        iniFile, FormatRecord::Section, what,
        [&](const FormatSettings &from) {
            std::vector<GridCell> kept;
            convertGridValues(grid, columns, from, formatSettings(), &kept);
            return keptPlaces(what, grid, kept);
        },
        gridCells(grid, columns));
    if (converted)
        *converted = note.converted;
    if (readOnly)
        *readOnly = note.readOnly;
    return note.text;
}

} // namespace RecordedFormats
