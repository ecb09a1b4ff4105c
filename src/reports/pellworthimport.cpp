/*
 * Maps a comma-separated export of fuel, maintenance or payment records into new rows of the
 * matching grid. readPellworthFile streams the file through a staging grid shaped by the kind's
 * columns, and each batch's rows go through pellworthFuelCells, pellworthMaintenanceCells or
 * pellworthPaymentCells into a separate records grid. A field that does not convert aborts the
 * whole file, and a failed pass may be run again with the text read as 8-bit.
 * appendPellworthRecords then moves the records into the workspace grid and runs the kind's step
 * chain.
 */
#include "reports/pellworthimport.h"

#include <QFileInfo>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "grid/columntable.h"
#include "reports/importtext.h"
#include "storage/gridtextfile.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"

// The entries are in field order: staging cells are read by position, so each PellworthFuelCol
// index (Odometer 1, LastOdometer 25) must land on its entry here, 28 in all; blank headers only
// hold a place.
QVector<GridColumn> pellworthFuelColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxDateColumn3", "Date", K::Date},
        {"NxTextColumn49", "Odometer"},
        {"NxTextColumn50", "Quantity"},
        {"NxTextColumn51", "Fuel Type"},
        {"NxTextColumn52", "Fuel Station"},
        {"NxTextColumn53", "Unit Price"},
        {"NxCheckBoxColumn3", "Full Fillup", K::CheckBox},
        {"NxTextColumn54", "Average"},
        {"NxTextColumn55", ""},
        {"NxTextColumn56", ""},
        {"NxTextColumn57", ""},
        {"NxTextColumn58", "Total Price"},
        {"NxTextColumn59", ""},
        {"NxTextColumn60", ""},
        {"NxTextColumn61", ""},
        {"NxTextColumn62", ""},
        {"NxTextColumn63", ""},
        {"NxTextColumn64", ""},
        {"NxTextColumn65", "Distance", K::Text, F::None},
        {"NxTextColumn66", ""},
        {"NxTextColumn67", ""},
        {"NxTextColumn68", ""},
        {"NxTextColumn69", ""},
        {"NxTextColumn70", ""},
        {"NxTextColumn71", ""},
        {"NxTextColumn72", "Last Odometer"},
        {"NxTextColumn73", ""},
        {"NxTextColumn74", "Invoice"},
    });
}

namespace {
// Text columns without headers, named after the grid and the field.
QVector<GridColumn> plainColumns(const char *grid, int count) {
    // Only the name is set on each default column, e.g. ("NextGrid4", 2) gives "NextGrid4Field0"
    // and "NextGrid4Field1".
    QVector<GridColumn> cols(count);
    for (int c = 0; c < count; ++c)
        cols[c].name = QStringLiteral("%1Field%2").arg(QLatin1String(grid)).arg(c);
    return cols;
}
} // namespace

QVector<GridColumn> pellworthMaintenanceColumns() {
    return plainColumns("NextGrid4", PellworthMaintenanceCol::Count);
}

QVector<GridColumn> pellworthPaymentColumns() {
    return plainColumns("NextGrid5", PellworthPaymentCol::Count);
}

QVector<GridColumn> pellworthColumns(PellworthKind kind) {
    switch (kind) {
    case PellworthKind::Fuel:
        return pellworthFuelColumns();
    case PellworthKind::Maintenance:
        return pellworthMaintenanceColumns();
    case PellworthKind::Payment:
        // Payment falls out of the switch, so any kind value outside the three also gets the
        // payment columns.
        break;
    }
    return pellworthPaymentColumns();
}

Module pellworthTarget(PellworthKind kind) {
    switch (kind) {
    case PellworthKind::Fuel:
        return Module::Fuel;
    case PellworthKind::Maintenance:
        return Module::Maintenance;
    case PellworthKind::Payment:
        break;
    }
    // As in pellworthColumns, every kind not matched above goes to Payments.
    return Module::Payments;
}

namespace {
[[noreturn]] void fieldError(int line, int col, const QString &text, const char *what) {
    throw EConvertError(QStringLiteral("line %1, field %2: '%3' is not a valid %4.")
                            .arg(line)
                            .arg(col + 1)
                            .arg(text, QLatin1String(what)));
}

// A date cell: the date in the short date format, with its time when it has
// one; an empty field is today.
QString dateCell(const GridModel &staging, int row, int line, int col, const QDate &today) {
    const QString text = staging.cell(row, col);
    const FormatSettings &f = formatSettings();
    if (text.isEmpty())
        return f.formatDate(today);
    const auto dt = f.parseDateAndTime(text.trimmed());
    if (!dt || !dt->first.isValid())
        fieldError(line, col, text, "date");
    // A time of exactly midnight is dropped, so "3/4/2020 00:00" and "3/4/2020" give the same
    // cell.
    if (dt->second == QTime(0, 0))
        return f.formatDate(dt->first);
    return f.formatDate(dt->first) + u' ' + f.formatTime(dt->second);
}

QString orZero(const QString &text) {
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// True for "True" in any case and any number but zero, false for "False" in
// any case and zero.
bool booleanField(const GridModel &staging, int row, int line, int col) {
    const QString text = staging.cell(row, col);
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    // Any other number counts: "2" and "-1" are true, "0" is false.
    if (const auto n = formatSettings().parseNumber(t))
        return *n != 0;
    fieldError(line, col, text, "boolean value");
}
} // namespace

QStringList pellworthFuelCells(const GridModel &staging, int row, int line,
                               const QString &previousOdometer, const QDate &today,
                               QString *odometer) {
    namespace P = PellworthFuelCol;
    const QString odo = staging.cell(row, P::Odometer);
    // The odometer is checked first, so a bad odometer is reported before a bad date on the same
    // line.
    const auto value = formatSettings().parseNumber(odo);
    if (!value)
        fieldError(line, P::Odometer, odo, "number");
    // The caller gets the number reformatted, which becomes the next row's previousOdometer; the
    // record's own cell keeps the raw text.
    if (odometer)
        *odometer = formatSettings().formatNumber(*value);
    QStringList cells(FuelCol::Count);
    cells[FuelCol::Date] = dateCell(staging, row, line, P::Date, today);
    const QString last = staging.cell(row, P::LastOdometer);
    // An empty Last Odometer takes the previous record's odometer, so a run of rows chains one to
    // the next.
    cells[FuelCol::LastOdometer] = last.isEmpty() ? previousOdometer : last;
    cells[FuelCol::Odometer] = odo;
    cells[FuelCol::Distance] = staging.cell(row, P::Distance);
    cells[FuelCol::Quantity] = staging.cell(row, P::Quantity);
    cells[FuelCol::UnitPrice] = staging.cell(row, P::UnitPrice);
    cells[FuelCol::TotalPrice] = staging.cell(row, P::TotalPrice);
    cells[FuelCol::FuelType] = staging.cell(row, P::FuelType);
    cells[FuelCol::FullFillup] =
        staging.checked(row, P::FullFillup) ? QStringLiteral("True") : QStringLiteral("False");
    // Station name and place are joined with ", " even when either is empty.
    cells[FuelCol::FuelStation] = staging.cell(row, P::StationName) + QStringLiteral(", ") +
                                  staging.cell(row, P::FuelStation);
    cells[FuelCol::Average] = staging.cell(row, P::Average);
    // The export has no air-condition field, so every imported refuelling gets "False".
    cells[FuelCol::AirCondition] = QStringLiteral("False");
    return cells;
}

QStringList pellworthMaintenanceCells(const GridModel &staging, int row, int line,
                                      const QDate &today) {
    namespace P = PellworthMaintenanceCol;
    QStringList cells(MaintenanceCol::Count);
    cells[MaintenanceCol::Date] = dateCell(staging, row, line, P::Date, today);
    cells[MaintenanceCol::Odometer] = staging.cell(row, P::Odometer);
    cells[MaintenanceCol::TaskType] = staging.cell(row, P::TaskType);
    cells[MaintenanceCol::TaskName] = staging.cell(row, P::TaskName);
    // An empty cost is stored as "0".
    cells[MaintenanceCol::Cost] = orZero(staging.cell(row, P::Cost));
    // An empty Done means not done without parsing; anything else must be a boolean or the import
    // stops.
    const bool done =
        !staging.cell(row, P::Done).isEmpty() && booleanField(staging, row, line, P::Done);
    cells[MaintenanceCol::Done] = done ? QStringLiteral("True") : QStringLiteral("False");
    // Only the exact text "Y" marks a recurring task.
    cells[MaintenanceCol::Recurring] =
        staging.cell(row, P::Recurring) == u"Y" ? QStringLiteral("True") : QStringLiteral("False");
    cells[MaintenanceCol::Comment] = staging.cell(row, P::Comment);
    return cells;
}

QStringList pellworthPaymentCells(const GridModel &staging, int row, int line,
                                  const QDate &today) {
    namespace P = PellworthPaymentCol;
    QStringList cells(PaymentCol::Count);
    cells[PaymentCol::Date] = dateCell(staging, row, line, P::Date, today);
    cells[PaymentCol::Group] = staging.cell(row, P::Group);
    cells[PaymentCol::Item] = staging.cell(row, P::Item);
    // An empty cost is stored as "0", as for maintenance.
    cells[PaymentCol::Cost] = orZero(staging.cell(row, P::Cost));
    cells[PaymentCol::Comment] = staging.cell(row, P::Comment);
    return cells;
}

namespace {
// Lines read into the staging grid at a time: enough to keep the reader's
// per-batch work small, few enough that the staging rows cost next to
// nothing beside the records.
constexpr int kBatchLines = 1024;
} // namespace

PellworthFile readPellworthFile(GridModel &staging, PellworthKind kind, const QString &path,
                                const QDate &today, const ImportProgress &progress) {
    const auto report = [&](double done) {
        if (progress)
            progress(done);
    };
    report(0);
    ImportTextDevice text(path, kPellworthMaxBytes);
    // Columns are compared by count only; the three kinds have 28, 29 and 23, so a change of kind
    // always resets them.
    if (staging.columns() != int(pellworthColumns(kind).size()))
        staging.setColumns(pellworthColumns(kind));
    const QString name = QFileInfo(path).fileName();
    PellworthFile file;
    // Each pass starts a fresh records grid, so rows from a pass that failed never reach the
    // result.
    for (;;) {
        file.records = std::make_unique<GridModel>(columnsOf(pellworthTarget(kind)));
        int lines = 0;
        try {
            GridRowBuilder records(*file.records);
            qsizetype reserved = 0;
            QString previous = QStringLiteral("0");
            std::vector<QStringView> views;
            LoadGridInBatches(staging, text, path, u',', ExtraFields::Drop, kBatchLines,
                              [&](int line) {
                // The first line is the header.
                for (int r = line == 1 ? 1 : 0; r < staging.rows(); ++r) {
                    QStringList cells;
                    try {
                        switch (kind) {
                        case PellworthKind::Fuel: {
                            QString odometer;
                            // `previous` is declared outside the batch callback, so the odometer
                            // chain carries across batches, restarting at "0" on each pass.
                            cells = pellworthFuelCells(staging, r, line + r, previous, today,
                                                       &odometer);
                            previous = odometer;
                            break;
                        }
                        case PellworthKind::Maintenance:
                            cells = pellworthMaintenanceCells(staging, r, line + r, today);
                            break;
                        case PellworthKind::Payment:
                            cells = pellworthPaymentCells(staging, r, line + r, today);
                            break;
                        }
                    } catch (const FqException &e) {
                        // The message gains the file name and keeps the original class name; this
                        // exception also reaches the handler below, so it can start an 8-bit pass.
                        throw FqException(
                            QStringLiteral("%1, %2 Nothing was imported.").arg(name, e.message()),
                            e.className());
                    }
                    // `views` is reused across rows; its views point into `cells`, which lives
                    // until appendRow has copied them.
                    views.assign(cells.begin(), cells.end());
                    records.appendRow(views.data(), int(views.size()));
                }
                lines = line - 1 + staging.rows();
                // The row table is sized ahead for the lines the rest of the
                // file is likely to hold, so that it is not copied as it grows.
                if (const int rows = file.records->rows();
                    rows + 2 * kBatchLines > reserved && text.done() > 0) {
                    // Projects the total from the fraction read, with 10% slack: 10,000 rows at
                    // 0.25 done gives 44,064, well above 10,000 + 4,096; growing again only within
                    // two batches of the last size keeps reallocations rare.
                    reserved = std::max(qsizetype(double(rows) / text.done() * 1.1) + 64,
                                        qsizetype(rows) + 4 * kBatchLines);
                    records.reserve(reserved);
                }
                report(text.done());
            });
        } catch (const FqException &) {
            // Cleared on every failure so that `staging` is left empty, as it is after success.
            staging.clearRows();
            if (text.startAgainAsEightBit())
                continue;
            throw;
        } catch (...) {
            staging.clearRows();
            throw;
        }
        file.empty = lines == 0;
        break;
    }
    report(1);
    return file;
}

namespace {
// Fuel shares its recalculation chain with the fuel module; the other two list theirs here.
constexpr std::array<Step, 9> kFuelChain = FuelRecalcChain;
constexpr std::array<Step, 3> kMaintenanceChain{Step::summaryupdate, Step::Makestat,
                                                Step::Healthindex};
constexpr std::array<Step, 4> kPaymentChain{Step::Calcpaymentcost, Step::CheckPaymentReminder,
                                            Step::summaryupdate, Step::Makestat};
} // namespace

std::span<const Step> pellworthChain(PellworthKind kind) {
    switch (kind) {
    case PellworthKind::Fuel:
        return kFuelChain;
    case PellworthKind::Maintenance:
        return kMaintenanceChain;
    case PellworthKind::Payment:
        break;
    }
    return kPaymentChain;
}

void appendPellworthRecords(Workspace &ws, PellworthKind kind, GridModel &records) {
    ws.grid(pellworthTarget(kind)).appendRowsFrom(records);
    // The rows go in before the chain runs, so its steps see the imported records.
    ws.steps().run(pellworthChain(kind));
}
