/*
 * Defines the document table's columns and location and moves its entries in and out of a grid.
 * Load, save and the interrupted-write repair all pair the table with the layout file beside it as
 * its record file, and load and save also pass the two stamp columns as value columns.
 * writeDocument and documentFields carry one entry between DocumentFields and a row, stamping it
 * through the given clock, while the filter and look functions decide which rows show and how they
 * are drawn.
 */
#include "modules/upkeep/documenttable.h"

#include <QDir>
#include <QFileInfo>

#include "base/formatsettings.h"
#include "grid/columntable.h"
#include "modules/upkeep/maintenancerows.h"
#include "platform/platform.h"
#include "storage/wholetablefile.h"

QVector<GridColumn> documentColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    using S = SortKind;
    // Every column sorts as text but Active, so the stamps sort as text too.
    return columnsFrom({
        {"NxTextColumn1", "Document Type", K::Text, F::None, false, 140, S::Alphabetic},
        {"NxTextColumn2", "Vehicle", K::Text, F::None, false, 110, S::Alphabetic},
        {"NxTextColumn3", "Driver", K::Text, F::None, false, 120, S::Alphabetic},
        {"NxTextColumn4", "Identification", K::Text, F::None, false, 120, S::Alphabetic},
        {"NxTextColumn5", "Attachment", K::Text, F::None, false, 200, S::Alphabetic},
        {"NxCheckBoxColumn1", "Active", K::CheckBox, F::None, false, 60, S::Boolean},
        {"NxMemoColumn1", "Comment", K::Memo, F::None, false, 200, S::Alphabetic},
        {"NxTextColumn6", "AddDateTime", K::Text, F::None, false, 140, S::Alphabetic},
        {"NxTextColumn7", "ModifiedDateTime", K::Text, F::None, false, 140, S::Alphabetic},
    });
}

namespace DocumentTable {

QString path() {
    return platform::programFile(QStringLiteral("documents.dat"));
}

QString layoutPath() {
    return platform::programFile(QStringLiteral("document.ini"));
}

// Derived from the table file's own folder, not the program folder, so a table read from elsewhere
// pairs with the document.ini beside it.
QString recordFile(const QString &file) {
    return QFileInfo(file).dir().filePath(QStringLiteral("document.ini"));
}

void finishInterruptedWrite(const QString &file) {
    finishInterruptedTableWrite(file, recordFile(file));
}

bool load(GridModel &grid, const QString &file, QString *note) {
    const QString shown = QDir::toNativeSeparators(file);
    return loadWholeTable(
        grid, file, MaxFileSize,
        [&](const QString &reason) {
            // The message names the file with native separators and appends the reason
            // loadWholeTable gives.
            return QStringLiteral("The document table \"%1\" cannot be read: %2. No document is "
                                  "shown, and the table cannot be changed until the file reads.")
                .arg(shown, reason);
        },
        {recordFile(file), DocumentCol::ValueColumns}, note);
}

void save(const GridModel &grid, const QString &file) {
    saveWholeTable(grid, file, {recordFile(file), DocumentCol::ValueColumns});
}

} // namespace DocumentTable

QString documentStamp(const QDateTime &when) {
    const FormatSettings &f = formatSettings();
    QString text = f.formatDate(when.date());
    // Example: a stamp at exactly 00:00:00 gives the date alone, while 00:00:01 adds the time.
    if (when.time() != QTime(0, 0))
        text += u' ' + f.formatTime(when.time());
    return text;
}

int writeDocument(GridModel &grid, int row, const DocumentFields &fields,
                  const std::function<QDateTime()> &clock) {
    // A negative row means a new entry: appended here, and only then is AddDateTime set.
    const bool added = row < 0;
    if (added)
        row = grid.addRow();
    using namespace DocumentCol;
    grid.setCell(row, DocumentType, fields.documentType);
    grid.setCell(row, Vehicle, fields.vehicle);
    grid.setCell(row, Driver, fields.driver);
    grid.setCell(row, Identification, fields.identification);
    grid.setCell(row, Attachment, fields.attachment);
    grid.setChecked(row, Active, fields.active);
    grid.setCell(row, Comment, fields.comment);
    if (added)
        grid.setCell(row, AddDateTime, documentStamp(clock()));
    grid.setCell(row, ModifiedDateTime, documentStamp(clock()));
    return row;
}

DocumentFields documentFields(const GridModel &grid, int row) {
    using namespace DocumentCol;
    return {grid.cell(row, DocumentType),   grid.cell(row, Vehicle),    grid.cell(row, Driver),
            grid.cell(row, Identification), grid.cell(row, Attachment), grid.checked(row, Active),
            grid.cell(row, Comment)};
}

void filterDocumentsByVehicle(GridModel &grid, const QString &vehicleName) {
    // Example: a vehicle named "van" becomes "VAN" and shows a row whose Vehicle is "Blue Van 2",
    // since that upper-cases to contain it.
    const QString name = upperCaseAZ(vehicleName);
    for (int r = 0; r < grid.rows(); ++r) {
        const QStringView vehicle = grid.cellView(r, DocumentCol::Vehicle);
        grid.setRowVisible(r, name.isEmpty() ||
                                  (!vehicle.isEmpty() && upperCaseAZ(vehicle).contains(name)));
    }
}

DocumentLook documentLook(const GridModel &grid, int row, bool fileExists) {
    // Both flags are negations: an unchecked Active gives strikeOut, and a file that does not
    // exist gives missing.
    return {!grid.checked(row, DocumentCol::Active), !fileExists};
}
