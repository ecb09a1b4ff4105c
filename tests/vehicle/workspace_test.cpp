/*
 * Checks that a fresh Workspace builds each vehicle module grid with the expected column count,
 * probe column name, header, footers and editability, plus the separate calendar and message
 * grids. It also checks the dirty flag. Only cell writes to module grids raise it, and
 * changedChanged fires once per transition. The remaining tests check that the vehicle name and
 * base path are derived from the fuel file path, that the current odometer is the numerically
 * largest fuel reading, and that the upload and database-list setters emit their signals.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "testsupport.h"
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
#include "vehicle/workspace.h"

namespace {
// One row per vehicle module, tying its enum value to the grid name, the column-count constant and
// one column that must resolve both by internal name and by visible header.
struct ModuleCase {
    Module module;
    const char *grid;
    int count;
    int probe; // a column checked by name and header
    const char *name;
    const char *header;
};

// Column counts and a few columns the rest of the program finds by name.
const ModuleCase moduleCases[] = {
    {Module::Fuel, "NextGrid1", FuelCol::Count, FuelCol::Odometer, "NxTextColumn3", "Odometer"},
    {Module::Maintenance, "NextGrid2", MaintenanceCol::Count, MaintenanceCol::Parts,
     "NxMemoColumn3", "Parts"},
    {Module::VehicleData, "NextGrid6", VehicleDataCol::Count, VehicleDataCol::Data,
     "NxTextColumn93", "Data"},
    {Module::Events, "NextGrid7", EventCol::Count, EventCol::Reminder, "NxDateColumn8", "Reminder"},
    {Module::Trips, "NextGrid8", TripCol::Count, TripCol::From, "NxTextColumn170", "From"},
    {Module::Drivers, "NextGrid9", DriverCol::Count, DriverCol::DocumentExpiration,
     "NxTextColumn104", "Document Expiration"},
    {Module::Parts, "NextGrid10", PartCol::Count, PartCol::TotalUsedUpPrice, "NxTextColumn113",
     "Total Used Up Part Price"},
    {Module::Payments, "NextGrid11", PaymentCol::Count, PaymentCol::InvoiceNo, "NxTextColumn171",
     "Invoice no."},
    {Module::Tyres, "NextGrid12", TireCol::Count, TireCol::Status, "NxCheckBoxColumn4", "Status"},
};
} // namespace

TEST(Workspace, ModuleGridsCarryTheirRecordLayouts) {
    Workspace ws;
    // Literal counts in moduleCases order, so changing a Count constant in a column header without
    // updating this array fails the test.
    const int expected[] = {20, 22, 2, 6, 12, 17, 15, 10, 15};
    int i = 0;
    for (const ModuleCase &c : moduleCases) {
        SCOPED_TRACE(c.grid);
        GridModel &g = ws.grid(c.module);
        EXPECT_EQ(gridName(c.module), QLatin1String(c.grid));
        EXPECT_EQ(g.columns(), c.count);
        EXPECT_EQ(g.columns(), expected[i++]);
        EXPECT_EQ(g.columnByName(QLatin1String(c.name)), c.probe);
        EXPECT_EQ(g.column(c.probe).header, QLatin1String(c.header));
    }
    // Calendar and message grids have no Module value and are reached through their own accessors.
    EXPECT_EQ(ws.calendarGrid().columns(), CalendarCol::Count);
    EXPECT_EQ(ws.calendarGrid().column(CalendarCol::Action).header, "Action");
    EXPECT_EQ(ws.messageGrid().columns(), MessageCol::Count);
    EXPECT_EQ(ws.messageGrid().column(MessageCol::UserID).header, "UserID");
}

TEST(Workspace, FuelFootersAndKinds) {
    Workspace ws;
    GridModel &fuel = ws.grid(Module::Fuel);
    EXPECT_EQ(fuel.column(FuelCol::Date).footer, FooterKind::Count);
    EXPECT_EQ(fuel.column(FuelCol::Date).footerCaption, "Count=");
    EXPECT_EQ(fuel.column(FuelCol::LastOdometer).footer, FooterKind::Min);
    EXPECT_EQ(fuel.column(FuelCol::Odometer).footer, FooterKind::Max);
    EXPECT_EQ(fuel.column(FuelCol::UnitPrice).footer, FooterKind::None);
    EXPECT_EQ(fuel.column(FuelCol::TotalPrice).footer, FooterKind::Sum);
    EXPECT_EQ(fuel.column(FuelCol::FullFillup).kind, ColumnKind::CheckBox);
    // A fresh fuel grid starts sorted by odometer.
    EXPECT_EQ(fuel.sortedColumn(), int(FuelCol::Odometer));
    EXPECT_TRUE(fuel.column(FuelCol::FuelType).editable);
    EXPECT_FALSE(fuel.column(FuelCol::Comment).editable);
    EXPECT_EQ(ws.grid(Module::Maintenance).column(MaintenanceCol::Cost).footer, FooterKind::Sum);
    EXPECT_EQ(ws.grid(Module::Payments).column(PaymentCol::Cost).footer, FooterKind::Sum);
    EXPECT_EQ(ws.grid(Module::Events).column(EventCol::Comment).width, 300);
}

// A new Workspace per case keeps one module's dirty flag and spy count from leaking into the next.
TEST(Workspace, CellWritesOfModuleGridsSetTheDirtyFlag) {
    for (const ModuleCase &c : moduleCases) {
        SCOPED_TRACE(c.grid);
        Workspace ws;
        QSignalSpy spy(&ws, &Workspace::changedChanged);
        GridModel &g = ws.grid(c.module);
        const int row = g.addRow();
        // addRow leaves the flag clear, so only setCell must mark the workspace changed.
        EXPECT_FALSE(ws.changed()); // appending a row is not a cell write
        g.setCell(row, 0, QStringLiteral("x"));
        EXPECT_TRUE(ws.changed());
        ws.setChanged(false);
        // Two emissions, false to true on setCell and true to false on setChanged, show the signal
        // fires on transitions only.
        EXPECT_EQ(spy.count(), 2);
    }
}

// Writes to the calendar and message grids must not mark the vehicle as needing a save.
TEST(Workspace, CalendarAndMessageGridsAreNotVehicleData) {
    Workspace ws;
    ws.calendarGrid().setCell(ws.calendarGrid().addRow(), 0, QStringLiteral("FUEL"));
    ws.messageGrid().setCell(ws.messageGrid().addRow(), 0, QStringLiteral("0"));
    EXPECT_FALSE(ws.changed());
}

TEST(Workspace, VehicleNameAndBasePathFollowTheFuelFile) {
    Workspace ws;
    EXPECT_FALSE(ws.isOpen());
    EXPECT_EQ(ws.basePath(), QString());
    QSignalSpy spy(&ws, &Workspace::fuelFilePathChanged);
    // Setting a fuel file is what makes isOpen true.
    ws.setFuelFilePath(QStringLiteral("/data/cars/Blue Golf.fqf"));
    EXPECT_TRUE(ws.isOpen());
    EXPECT_EQ(ws.vehicleName(), "Blue Golf");
    // The base path drops the four-character ".fqf" suffix, and vehicleFile appends a different
    // suffix to that base.
    EXPECT_EQ(ws.basePath(), "/data/cars/Blue Golf");
    EXPECT_EQ(ws.vehicleFile(QStringLiteral(".ind")), "/data/cars/Blue Golf.ind");
    ws.setFuelFilePath(QStringLiteral("/data/cars/Blue Golf.fqf"));
    // Setting the same path a second time emits nothing.
    EXPECT_EQ(spy.count(), 1);
    // A path without a four-character extension is not cut inside its name.
    ws.setFuelFilePath(QStringLiteral("/data/cars/bus"));
    // With no four-character extension the whole path is kept, so "bus" is not shortened.
    EXPECT_EQ(ws.basePath(), "/data/cars/bus");
    EXPECT_EQ(ws.vehicleName(), "bus");
}

TEST(Workspace, CurrentOdometerIsTheHighestRefuelling) {
    Workspace ws;
    // An empty fuel grid yields 0.
    EXPECT_EQ(ws.currentOdometer(), 0.0);
    GridModel &fuel = ws.grid(Module::Fuel);
    for (const char *odo : {"15230", "9800", "15010"})
        fuel.setCell(fuel.addRow(), FuelCol::Odometer, QLatin1String(odo));
    // As strings, "9800" would sort above "15230", so getting 15230 proves the readings are
    // compared as numbers.
    EXPECT_EQ(ws.currentOdometer(), 15230.0);
}

TEST(Workspace, NeedUploadAndDatabaseLinesSignal) {
    Workspace ws;
    QSignalSpy upload(&ws, &Workspace::needUploadChanged);
    ws.setNeedUpload(true);
    ws.setNeedUpload(true);
    // The second identical setNeedUpload call emits no signal.
    EXPECT_EQ(upload.count(), 1);
    QSignalSpy lines(&ws, &Workspace::dbListChanged);
    ws.addDbLine(QStringLiteral("INDICATORS: /x.ind"));
    EXPECT_EQ(ws.dblist(), QStringList{QStringLiteral("INDICATORS: /x.ind")});
    // Each addDbLine appends one entry and emits dbListChanged once.
    EXPECT_EQ(lines.count(), 1);
}
