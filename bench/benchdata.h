#pragma once
// Rows for the benchmarks that look like a user's records: refuellings as the
// fuel grid holds them, and cells by column kind for every other grid.
#include "base/formatsettings.h"
#include "grid/gridmodel.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

// Appends `rows` refuellings to a grid of the fuel grid's 20 columns; dates
// and numbers as the format settings in force write them.
inline void fillFuelRows(GridModel &g, int rows) {
    const FormatSettings &f = formatSettings();
    QRandomGenerator rng(7);
    double odo = 10000;
    const QStringList fuels = {"Diesel", "Petrol 95", "E10", "LPG"};
    const QStringList stations = {"Aral", "Shell Hauptstraße", "Total", "Esso", ""};
    QStringList cells(20);
    QVector<QStringView> views(20);
    GridRowBuilder builder(g);
    for (int r = 0; r < rows; ++r) {
        const double dist = 300 + rng.bounded(500);
        const double qty = 20 + rng.bounded(40.0);
        const double unit = 1.3 + rng.bounded(0.6);
        cells[0] = f.formatDate(QDate(2000, 1, 1).addDays(r % 9000));
        cells[1] = f.formatFixed(odo, 0);
        odo += dist;
        cells[2] = f.formatFixed(odo, 0);
        cells[3] = f.formatFixed(dist, 0);
        cells[4] = f.formatFixed(qty, 2);
        cells[5] = f.formatFixed(unit, 3);
        cells[6] = f.formatFixed(qty * unit, 2);
        cells[7] = fuels[rng.bounded(fuels.size())];
        cells[8] = rng.bounded(4) ? "True" : "False";
        cells[9] = stations[rng.bounded(stations.size())];
        cells[10] = rng.bounded(3) ? f.formatFixed(qty / dist * 100, 1) : QString();
        cells[11] = QString();
        cells[12] =
            rng.bounded(10) ? QString() : QStringLiteral("Reifen geprüft; Öl ok\r\nnächstes Mal");
        cells[13] = QString();
        cells[14] = QString();
        cells[15] = QString::number(rng.bounded(3));
        cells[16] = "Summer";
        cells[17] = "Normal";
        cells[18] = "False";
        cells[19] = QString();
        for (int c = 0; c < 20; ++c)
            views[c] = cells[c];
        builder.appendRow(views.data(), 20);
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
            switch (g.column(c).kind) {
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
                cells[c] = rng.bounded(8) ? QString() : QStringLiteral("Checked; fine\r\nagain soon");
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
