/*
 * Holds the open vehicle's state. The constructor creates one GridModel per module from that
 * module's column table, gives it its grid component name, and ties its changed signal to the
 * dirty flag. It then adds the calendar and message grids, which are not tied to that flag. The
 * flag, upload and path setters emit only on a real change, while the db list setters emit on
 * every call. The free functions name grids, cells and footers for reports of values that do not
 * read.
 */
#include "vehicle/workspace.h"

#include <QFileInfo>

#include "vehicle/calendarcolumns.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/messagecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/vehicledatacolumns.h"

// Every Module is listed, so the empty vector comes only from a value outside the enum.
QVector<GridColumn> columnsOf(Module m) {
    switch (m) {
    case Module::Fuel:
        return fuelColumns();
    case Module::Maintenance:
        return maintenanceColumns();
    case Module::VehicleData:
        return vehicleDataColumns();
    case Module::Events:
        return eventColumns();
    case Module::Trips:
        return tripColumns();
    case Module::Drivers:
        return driverColumns();
    case Module::Parts:
        return partColumns();
    case Module::Payments:
        return paymentColumns();
    case Module::Tyres:
        return tireColumns();
    }
    return {};
}
QString cellPlace(const QString &gridName, const GridModel &grid, int row, int col) {
    // The row is zero-based and shown one-based, so row index 3 is reported as "row 4".
    return QStringLiteral("%1, row %2, %3").arg(gridName).arg(row + 1).arg(grid.column(col).header);
}

QString footerCellPlace(const QString &gridName, const GridModel &grid, int col) {
    // Looked for only when a report is made, so the footers keep no row.
    const QString text = grid.footerUnreadableText(col);
    // The condition ends the loop at once when the footer has no unreadable text, so no empty cell
    // is matched. Otherwise the first row whose shown text equals it is named. For example, a
    // match at row index 2 gives "NextGrid1, row 3, <header>".
    for (int row = 0, n = grid.rows(); row < n && !text.isEmpty(); ++row)
        if (grid.cellView(row, col) == text)
            return cellPlace(gridName, grid, row, col);
    return footerPlace(gridName, grid, col);
}

QString footerPlace(const QString &gridName, const GridModel &grid, int col) {
    return QStringLiteral("%1, the %2 total").arg(gridName, grid.column(col).header);
}

QString gridName(Module m) {
    switch (m) {
    case Module::Fuel:
        return QStringLiteral("NextGrid1");
    case Module::Maintenance:
        return QStringLiteral("NextGrid2");
    case Module::VehicleData:
        return QStringLiteral("NextGrid6");
    case Module::Events:
        return QStringLiteral("NextGrid7");
    case Module::Trips:
        return QStringLiteral("NextGrid8");
    case Module::Drivers:
        return QStringLiteral("NextGrid9");
    case Module::Parts:
        return QStringLiteral("NextGrid10");
    case Module::Payments:
        return QStringLiteral("NextGrid11");
    case Module::Tyres:
        return QStringLiteral("NextGrid12");
    }
    return {};
}

Workspace::Workspace(QObject *parent) : QObject(parent) {
    for (Module m : allModules) {
        auto &g = grids_[size_t(m)];
        g = std::make_unique<GridModel>(columnsOf(m));
        g->setObjectName(gridName(m));
        // Any write to any module grid marks the vehicle changed. convertWorkspaceValues resets
        // the flag afterwards to keep a format carry-over from counting as an edit.
        connect(g.get(), &GridModel::changed, this, [this] { setChanged(true); });
    }
    calendar_ = std::make_unique<GridModel>(calendarColumns());
    calendar_->setObjectName(QStringLiteral("NextGrid13"));
    messages_ = std::make_unique<GridModel>(messageColumns());
    messages_->setObjectName(QStringLiteral("NextGrid14"));
}

Workspace::~Workspace() = default;

GridModel &Workspace::grid(Module m) {
    return *grids_[size_t(m)];
}
const GridModel &Workspace::grid(Module m) const {
    return *grids_[size_t(m)];
}

void Workspace::setChanged(bool changed) {
    // The early return makes changedChanged fire only on a transition, not on every cell written.
    if (changed_ == changed)
        return;
    changed_ = changed;
    emit changedChanged(changed);
}

void Workspace::setNeedUpload(bool need) {
    if (needUpload_ == need)
        return;
    needUpload_ = need;
    emit needUploadChanged(need);
}

void Workspace::setFuelFilePath(const QString &path) {
    if (fuelFilePath_ == path)
        return;
    fuelFilePath_ = path;
    emit fuelFilePathChanged(path);
}

QString Workspace::vehicleName() const {
    if (fuelFilePath_.isEmpty())
        return {};
    // A path "/v/Car.fqf" gives the base "/v/Car" and the name "Car". isOpen depends on this being
    // non-empty.
    return QFileInfo(basePath()).fileName();
}

QString vehicleBasePath(const QString &fuelFile) {
    // The cut point is four characters from the end: "Car.fqf" (size 7) gives 3, which is the '.',
    // so "Car" is kept. "Car" (size 3) gives -1 and is returned whole.
    const qsizetype dot = fuelFile.size() - 4;
    if (dot >= 0 && fuelFile.at(dot) == u'.')
        return fuelFile.left(dot);
    return fuelFile;
}

QString Workspace::basePath() const {
    return vehicleBasePath(fuelFilePath_);
}

double Workspace::currentOdometer() const {
    // Takes the value from the fuel grid's footer for the odometer column.
    return grid(Module::Fuel).footerValue(FuelCol::Odometer);
}

void Workspace::setDbList(const QStringList &lines) {
    // Emits even when the lines are unchanged, so listeners always get the full list.
    dblist_ = lines;
    emit dbListChanged(dblist_);
}

void Workspace::addDbLine(const QString &line) {
    dblist_.append(line);
    emit dbListChanged(dblist_);
}
