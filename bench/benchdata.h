#pragma once
// Rows for the benchmarks that look like a user's records: refuellings as the
// fuel grid holds them, a long regular refuelling history for the fuel
// figures, and cells by column kind for every other grid.
#include "base/formatsettings.h"
#include "benchsmoke.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

// Appends `rows` refuellings to a grid of the fuel grid's columns; dates
// and numbers as the format settings in force write them.
inline void fillFuelRows(GridModel &g, int rows) {
    const FormatSettings &f = formatSettings();
    QRandomGenerator rng(7);
    double odo = 10000;
    const QStringList fuels = {"Diesel", "Petrol 95", "E10", "LPG"};
    const QStringList stations = {"Aral", "Shell Hauptstraße", "Total", "Esso", ""};
    QStringList cells(FuelCol::Count);
    QVector<QStringView> views(FuelCol::Count);
    GridRowBuilder builder(g);
    for (int r = 0; r < rows; ++r) {
        const double dist = 300 + rng.bounded(500);
        const double qty = 20 + rng.bounded(40.0);
        const double unit = 1.3 + rng.bounded(0.6);
        cells[FuelCol::Date] = f.formatDate(QDate(2000, 1, 1).addDays(r % 9000));
        cells[FuelCol::LastOdometer] = f.formatFixed(odo, 0);
        odo += dist;
        cells[FuelCol::Odometer] = f.formatFixed(odo, 0);
        cells[FuelCol::Distance] = f.formatFixed(dist, 0);
        cells[FuelCol::Quantity] = f.formatFixed(qty, 2);
        cells[FuelCol::UnitPrice] = f.formatFixed(unit, 3);
        cells[FuelCol::TotalPrice] = f.formatFixed(qty * unit, 2);
        cells[FuelCol::FuelType] = fuels[rng.bounded(fuels.size())];
        cells[FuelCol::FullFillup] = rng.bounded(4) ? "True" : "False";
        cells[FuelCol::FuelStation] = stations[rng.bounded(stations.size())];
        cells[FuelCol::Average] = rng.bounded(3) ? f.formatFixed(qty / dist * 100, 1) : QString();
        cells[FuelCol::Invoice] = QString();
        cells[FuelCol::Comment] =
            rng.bounded(10) ? QString() : QStringLiteral("Reifen geprüft; Öl ok\r\nnächstes Mal");
        cells[FuelCol::Tax] = QString();
        cells[FuelCol::Net] = QString();
        cells[FuelCol::DrivingCondition] = QString::number(rng.bounded(3));
        cells[FuelCol::TireType] = "Summer";
        cells[FuelCol::DrivingStyle] = "Normal";
        cells[FuelCol::AirCondition] = "False";
        cells[FuelCol::InvoiceNo] = QString();
        for (int c = 0; c < FuelCol::Count; ++c)
            views[c] = cells[c];
        builder.appendRow(views.data(), FuelCol::Count);
    }
}

// Appends `rows` rows whose cells suit their columns' kinds: dates, numbers,
// check boxes, short words, now and then a comment over two lines.
inline void fillRowsByKind(GridModel &g, int rows) {
    const FormatSettings &f = formatSettings();
    QRandomGenerator rng(11);
    const QStringList words = {"Oil change", "Brake pads", "Inspection", "Wipers", "Battery"};
    const int n = g.columns();
    QStringList cells(n);
    QVector<QStringView> views(n);
    GridRowBuilder builder(g);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < n; ++c) {
            // Text columns that sort as numbers or dates, or add up, hold
            // numbers or dates.
            ColumnKind kind = g.column(c).kind;
            const FooterKind footer = g.column(c).footer;
            if (kind == ColumnKind::Text &&
                (g.column(c).sortKind == SortKind::Numeric || footer == FooterKind::Sum ||
                 footer == FooterKind::Min || footer == FooterKind::Max))
                kind = ColumnKind::Number;
            else if (kind == ColumnKind::Text && g.column(c).sortKind == SortKind::Date)
                kind = ColumnKind::Date;
            switch (kind) {
            case ColumnKind::Date:
                cells[c] = f.formatDate(QDate(2005, 1, 1).addDays(r % 7000));
                break;
            case ColumnKind::CheckBox:
                cells[c] = rng.bounded(2) ? "True" : "False";
                break;
            case ColumnKind::Number:
                cells[c] = f.formatFixed(rng.bounded(100000.0), 2);
                break;
            case ColumnKind::Integer:
            case ColumnKind::Image:
                cells[c] = QString::number(rng.bounded(1000));
                break;
            case ColumnKind::Memo:
                cells[c] =
                    rng.bounded(8) ? QString() : QStringLiteral("Checked; fine\r\nagain soon");
                break;
            default:
                cells[c] = rng.bounded(3) ? words[rng.bounded(words.size())] : QString();
                break;
            }
            views[c] = cells[c];
        }
        builder.appendRow(views.data(), n);
    }
}

// A long refuelling history for the fuel benchmarks: a full fill-up every
// 400 to 500 units of distance, one in five partial, dated a day apart.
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

// A full fill-up 450 units of distance past the vehicle's last one, its
// odometer written whole: six significant digits would round a long one.
inline FuelEntry oneMoreRefuelling(Workspace &ws) {
    FuelEntry e;
    e.date = QDate(2001, 1, 1);
    e.lastOdometer = ws.grid(Module::Fuel).footerText(FuelCol::Odometer);
    e.odometer = formatSettings().formatFixed(ws.currentOdometer() + 450, 0);
    e.quantity = QStringLiteral("40");
    e.unitPrice = QStringLiteral("1.5");
    e.totalPrice = QStringLiteral("60");
    e.fullFillup = true;
    return e;
}
