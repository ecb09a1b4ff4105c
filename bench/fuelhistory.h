#pragma once
// A long refuelling history for the fuel benchmarks: a full fill-up every
// 400 to 500 units of distance, one in five partial, dated a day apart.
#include <QDate>
#include <QStringList>
#include <QVector>

#include "base/formatsettings.h"
#include "benchsmoke.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

inline void fillFuelHistory(GridModel &fuel, int rows) {
    fuel.clearRows();
    GridRowBuilder b(fuel);
    b.reserve(rows);
    const FormatSettings &fmt = formatSettings();
    QStringList cells(FuelCol::Count);
    QVector<QStringView> views(FuelCol::Count);
    const QDate start(2000, 1, 1);
    long long odometer = 10000;
    for (int r = 0; r < rows; ++r) {
        const int distance = r == 0 ? 0 : 400 + r % 101;
        const long long last = odometer;
        odometer += distance;
        const double quantity = 30 + r % 17;
        cells[FuelCol::Date] = fmt.formatDate(start.addDays(r % 20000));
        cells[FuelCol::LastOdometer] = QString::number(last);
        cells[FuelCol::Odometer] = QString::number(odometer);
        cells[FuelCol::Distance] = QString::number(distance);
        cells[FuelCol::Quantity] = fmt.formatFixed(quantity, 1);
        cells[FuelCol::UnitPrice] = QStringLiteral("1.5");
        cells[FuelCol::TotalPrice] = fmt.formatFixed(quantity * 1.5, 1);
        cells[FuelCol::FullFillup] = r % 5 == 3 ? QStringLiteral("False") : QStringLiteral("True");
        cells[FuelCol::DrivingCondition] = QString::number(r % 3);
        for (int c = 0; c < FuelCol::Count; ++c)
            views[c] = cells[c];
        b.appendRow(views.data(), FuelCol::Count);
    }
}

// The history's size for one benchmark: 100 000 refuellings, 1 000 in the
// smoke run.
inline void fuelHistorySize(benchmark::internal::Benchmark *b) {
    addSizes(b, {100000}, 1000);
}

// A full fill-up 450 units of distance past the vehicle's last one.
inline FuelEntry oneMoreRefuelling(Workspace &ws) {
    FuelEntry e;
    e.date = QDate(2001, 1, 1);
    e.lastOdometer = ws.grid(Module::Fuel).footerText(FuelCol::Odometer);
    e.odometer = QString::number(ws.currentOdometer() + 450);
    e.quantity = QStringLiteral("40");
    e.unitPrice = QStringLiteral("1.5");
    e.totalPrice = QStringLiteral("60");
    e.fullFillup = true;
    return e;
}
