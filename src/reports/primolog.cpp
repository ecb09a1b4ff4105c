/*
 * Reads a semicolon-separated navigation fuel log into five text columns, writing each line's
 * packed integer date in the short date format. loadPrimoLog reads the bytes and passes them to
 * loadPrimoLogBytes, which parses into a scratch grid, drops blank rows and lists rows with a bad
 * date, copies the rest into a second grid and only then moves it into the caller's grid.
 * primoFuelEntry reads one such row back as a refuelling.
 */
#include "reports/primolog.h"

#include "base/formatsettings.h"
#include "grid/columntable.h"
#include "reports/importtext.h"
#include "storage/gridtextfile.h"

QVector<GridColumn> primoColumns() {
    return columnsFrom({
        {"NxTextColumn1", "Date", ColumnKind::Text, FooterKind::None, false, 150},
        {"NxTextColumn2", "Previous Odo", ColumnKind::Text, FooterKind::None, false, 120},
        {"NxTextColumn3", "Actual Odo", ColumnKind::Text, FooterKind::None, false, 120},
        {"NxTextColumn4", "Quantity", ColumnKind::Text, FooterKind::None, false, 100},
        {"NxTextColumn5", "Unit Price", ColumnKind::Text, FooterKind::None, false, 100},
    });
}

std::optional<QDate> decodePrimoDate(QStringView field) {
    bool ok = false;
    const qlonglong d = field.trimmed().toLongLong(&ok);
    // Worked example: 132,383,503 is year 2020 (÷65536), month 3 ((÷256) mod 256), day 15 (mod
    // 256). The upper bound keeps the year at most 32767.
    if (!ok || d <= 0 || d > 0x7FFFFFFF)
        return std::nullopt;
    const int year = int(d / 65536);
    const int month = int((d / 256) % 256);
    const int day = int(d % 256);
    // QDate accepts years outside 1 to 9999, so those are refused here.
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

PrimoLog loadPrimoLog(GridModel &grid, const QString &path) {
    return loadPrimoLogBytes(grid, readImportFile(path, kPrimoMaxBytes), path);
}

PrimoLog loadPrimoLogBytes(GridModel &grid, const QByteArray &bytes, const QString &path) {
    GridModel read(primoColumns());
    LoadGridFromFileBytes(read, gridReaderBytes(bytes), path, u';', ExtraFields::Drop);
    PrimoLog log;
    const FormatSettings &f = formatSettings();
    GridModel result(primoColumns());
    {
        GridRowBuilder rows(result);
        rows.reserve(read.rows());
        // The formatted date must outlive the view to it in `cells` until appendRow copies the
        // row.
        QString dates[1];
        QStringView cells[PrimoCol::Count];
        for (int r = 0; r < read.rows(); ++r) {
            bool blank = true;
            for (int c = 0; c < PrimoCol::Count && blank; ++c)
                blank = read.cellView(r, c).trimmed().isEmpty();
            if (blank)
                continue;
            const std::optional<QDate> date = decodePrimoDate(read.cellView(r, PrimoCol::Date));
            if (!date) {
                // The row's index counted from 1.
                log.skippedLines << r + 1;
                continue;
            }
            dates[0] = f.formatDate(*date);
            cells[PrimoCol::Date] = dates[0];
            for (int c = 1; c < PrimoCol::Count; ++c)
                cells[c] = read.cellView(r, c);
            rows.appendRow(cells, PrimoCol::Count);
        }
    }
    // Rows are handed over only once all are built, so an exception while reading leaves `grid` as
    // it was.
    grid.takeRows(result);
    return log;
}

FuelEntry primoFuelEntry(const GridModel &grid, int row) {
    FuelEntry e;
    // A date that does not parse in the current short format becomes an invalid QDate.
    e.date = formatSettings().parseDate(grid.cell(row, PrimoCol::Date)).value_or(QDate());
    e.lastOdometer = grid.cell(row, PrimoCol::PreviousOdometer);
    e.odometer = grid.cell(row, PrimoCol::ActualOdometer);
    e.quantity = grid.cell(row, PrimoCol::Quantity);
    e.unitPrice = grid.cell(row, PrimoCol::UnitPrice);
    return e;
}
