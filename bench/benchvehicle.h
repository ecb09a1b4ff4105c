#pragma once
// A big vehicle for the benchmarks, and a prompter that answers without a user.
#include "benchdata.h"
#include "benchsmoke.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "base/prompter.h"
#include "modules/fuel/fuelfigures.h"
#include "platform/platform.h"
#include "storage/vehiclefiles.h"
#include "storage/vehiclefileset.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/workspace.h"

// Answers the open dialog with one fixed file and every question with Yes.
class FixedPrompter : public Prompter {
public:
    QString file;
    Button message(Icon, const QString &, Buttons, const QString &) override { return Yes; }
    QString openFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString folderName(const QString &, const QString &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

// A vehicle's records: `refuellings` in the fuel grid and `otherRows` in
// every other module.
inline void fillVehicle(Workspace &ws, int refuellings, int otherRows) {
    for (Module m : VehicleModules) {
        GridModel &g = ws.grid(m);
        if (m == Module::Fuel)
            fillFuelRows(g, refuellings);
        else
            fillRowsByKind(g, otherRows);
    }
    // The reminder and due cells, and the dates the part and tyre dialogs
    // write, are text cells holding dates or odometers; every third row has one.
    const struct {
        Module module;
        int col;
        bool odometer;
    } dueCells[] = {{Module::Events, EventCol::Reminder, false},
                    {Module::Payments, PaymentCol::Reminder, false},
                    {Module::Parts, PartCol::Reminder, false},
                    {Module::Parts, PartCol::Date, false},
                    {Module::Tyres, TireCol::DateFrom, false},
                    {Module::Tyres, TireCol::DateTo, false},
                    {Module::Drivers, DriverCol::DocumentExpiration, false},
                    {Module::Maintenance, MaintenanceCol::DueOdometer, true}};
    for (const auto &d : dueCells) {
        GridModel &g = ws.grid(d.module);
        std::vector<std::pair<int, QString>> cells;
        for (int r = 0; r < g.rows(); ++r)
            cells.emplace_back(
                r, r % 3        ? QString()
                   : d.odometer ? QString::number(1000 + r * 10)
                                : formatSettings().formatDate(QDate(2005, 1, 1).addDays(r % 7000)));
        g.setColumnCells(d.col, cells);
    }
}

// A vehicle "Big" of `refuellings` and `otherRows` the program has saved, its
// averages as the program keeps them, in `folder` or else a temporary folder
// of its own. For the object's life that folder is the program folder and
// a prompter that opens the vehicle is in force; the vehicle stays open in
// `files`.
struct SavedVehicle {
    QTemporaryDir temporary;
    QString folder;
    FixedPrompter prompts;
    Workspace ws;
    std::unique_ptr<VehicleFiles> files;
    QString fuelFile;

    SavedVehicle(int refuellings, int otherRows, const QString &inFolder = {},
                 const QString &userName = QStringLiteral("bench"))
        : folder(inFolder.isEmpty() ? temporary.path() : inFolder) {
        platform::setProgramFolder(folder);
        setPrompter(&prompts);
        files = std::make_unique<VehicleFiles>(ws, userName);
        fillVehicle(ws, refuellings, otherRows);
        // Drivers built in bulk stand for no database: a save would only keep
        // them pending. The vehicle goes with the database as it is (none).
        files->loadSharedDrivers();
        // Computed whenever a refuelling was entered, so an open finds them
        // in place.
        SharedFuelChartPoints points;
        calculateAverages(ws.grid(Module::Fuel), 0, points);
        prompts.file = folder + QStringLiteral("/Big");
        files->save();
        fuelFile = folder + QStringLiteral("/Big.fqf");
        prompts.file = fuelFile;
    }
    ~SavedVehicle() {
        setPrompter(nullptr);
        platform::setProgramFolder({});
    }
    SavedVehicle(const SavedVehicle &) = delete;
    SavedVehicle &operator=(const SavedVehicle &) = delete;
};
