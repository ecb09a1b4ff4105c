#pragma once
// The open vehicle: its module grids, where its files lie, whether it has
// unsaved changes, and the figures the modules share. The main window owns
// one and shows it; core flows and tests work on one without any window.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "grid/gridmodel.h"
#include "vehicle/steps.h"
#include "vehicle/vehicleevents.h"

enum class Module {
    Fuel,
    Maintenance,
    VehicleData,
    Events,
    Trips,
    Drivers,
    Parts,
    Payments,
    Tyres
};
inline constexpr std::array<Module, 9> allModules{
    Module::Fuel,    Module::Maintenance, Module::VehicleData, Module::Events, Module::Trips,
    Module::Drivers, Module::Parts,       Module::Payments,    Module::Tyres};

// A fuel file's path without its four-character extension (".fqf"); a path
// without one is taken whole rather than cut in the middle of its name, which
// could reach into its folder.
QString vehicleBasePath(const QString &fuelFile);

// The columns of the module's grid, as its column table declares them.
QVector<GridColumn> columnsOf(Module m);

// The grid's component name ("NextGrid1" for fuel ...), as layout files,
// traces and translations know it.
QString gridName(Module m);

// Where a cell is, as a report of a value that does not read names it:
// "NextGrid1, row 4, Quantity" (rows counted from 1).
QString cellPlace(const QString &gridName, const GridModel &grid, int row, int col);
// A footer: "NextGrid1, the Quantity total".
QString footerPlace(const QString &gridName, const GridModel &grid, int col);
// The cell the footer of `col` left out because it does not read, named as
// cellPlace does; the footer itself when no cell holds that text any more.
QString footerCellPlace(const QString &gridName, const GridModel &grid, int col);

// The open vehicle's pending row of the all-vehicle table.
struct VehicleSummaryValues {
    QString VehicleName, Distance, FuelQuantity, TotalCost, AverageCost, FuelConsumption, FuelCost,
        MaintenanceCost, PaymentCost, PartCost, VehicleHealthIndex, NextDueDate, NextDueOdometer;
};

class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject *parent = nullptr);
    ~Workspace() override;

    GridModel &grid(Module m);
    const GridModel &grid(Module m) const;
    GridModel &calendarGrid() { return *calendar_; }
    // The recompute steps every subsystem registers and every command runs.
    StepRegistry &steps() { return steps_; }
    const StepRegistry &steps() const { return steps_; }
    // The vehicle's open, close, save and picture events.
    VehicleEvents &events() { return events_; }
    GridModel &messageGrid() { return *messages_; }

    // The dirty flag: every cell written into a module grid sets it.
    bool changed() const { return changed_; }
    void setChanged(bool changed);

    // True while the grids' dates and numbers are being carried over to
    // other formats: the same records shown otherwise, no edit of anyone's.
    bool carryingOver() const { return carryingOver_; }
    void setCarryingOver(bool on) { carryingOver_ = on; }

    // The online-database row of this vehicle waits for an upload.
    bool needUpload() const { return needUpload_; }
    void setNeedUpload(bool need);

    // Full path of the open vehicle's fuel file; empty when none is open.
    QString fuelFilePath() const { return fuelFilePath_; }
    void setFuelFilePath(const QString &path);
    // The fuel file's name without its extension; empty when none is open.
    QString vehicleName() const;
    bool isOpen() const { return !vehicleName().isEmpty(); }
    // The fuel file's path without its four-character extension; every other
    // file of the vehicle is this plus an extension.
    QString basePath() const;
    QString vehicleFile(const QString &extension) const { return basePath() + extension; }

    // The highest odometer of the refuellings ("0" when there are none).
    double currentOdometer() const;

    // Names of inactive vehicles, one per entry.
    QStringList disabledList;
    // Lines of the "Databases" page: the files the open vehicle uses.
    QStringList dblist() const { return dblist_; }
    void setDbList(const QStringList &lines);
    void addDbLine(const QString &line);

    VehicleSummaryValues summary;
    double averageConsumption = 0;        // in the consumption method's unit, unrounded
    double averageConsumptionRounded = 0; // as shown
    double drivenDistance = 0;
    double maintenanceCostPerDistance = 0;
    QDate fuelEntryDate;           // date of the last OK in the fuel dialog
    int fuelEntrySameDayCount = 0; // fuel rows dated on that day

signals:
    void changedChanged(bool changed);
    void needUploadChanged(bool need);
    void fuelFilePathChanged(const QString &path);
    void dbListChanged(const QStringList &lines);

private:
    VehicleEvents events_;
    std::array<std::unique_ptr<GridModel>, allModules.size()> grids_;
    std::unique_ptr<GridModel> calendar_;
    std::unique_ptr<GridModel> messages_;
    bool changed_ = false;
    bool carryingOver_ = false;
    bool needUpload_ = false;
    QString fuelFilePath_;
    QStringList dblist_;
    StepRegistry steps_;
};
