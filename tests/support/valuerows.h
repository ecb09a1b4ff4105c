#pragma once
// One row in every module grid with a date, a date and time or a number in
// every column that holds one (as the column tables state them), written in
// the formats in force, and the check that every such cell still reads as
// the same day, time and value, whatever the formats in force now.
#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "storage/vehiclefiles.h"
#include "storage/vehiclefileset.h"
#include "testsupport.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/valuecolumns.h"
#include "vehicle/workspace.h"

// A day that reads as another day when its day and month change places.
inline const QDate ValueRowDate(2026, 2, 10);
inline const QTime ValueRowTime(13, 5, 7);
inline double valueRowNumber(int column) {
    return 1000.25 + column;
}
// The date columns the fill gives a time of day as well: those where the
// program itself writes one.
inline bool holdsTime(Module m, int column) {
    switch (m) {
    case Module::Fuel:
        return column == FuelCol::Date;
    case Module::Maintenance:
        return column == MaintenanceCol::Date;
    case Module::Events:
        return column == EventCol::Date;
    case Module::Trips:
        return column == TripCol::DateFrom || column == TripCol::DateTo;
    case Module::Payments:
        return column == PaymentCol::Date;
    default:
        return false;
    }
}
// Texts that no format reads as a value: they stay as they are.
inline const QString NoSuchDay = QStringLiteral("31.02.2026");
inline const QString FreeText = QStringLiteral("next spring");
// What the fill types in the columns kept as typed: a number with its
// group of thousands under some formats, a fraction under others. It stays
// byte for byte whatever the formats.
inline const QString TypedFreeText = QStringLiteral("1.250");

// With `keptTexts`, two more maintenance rows hold a day that does not exist
// and free text in the Due Date column (rows 1 and 2).
inline void fillValueRows(Workspace &ws, bool keptTexts = true) {
    const FormatSettings &f = formatSettings();
    for (Module m : VehicleModules) {
        GridModel &g = ws.grid(m);
        const int row = g.addRow();
        g.setCell(row, 0, g.cell(row, 0).isEmpty() ? QStringLiteral("x") : g.cell(row, 0));
        for (const ValueColumn &vc : valueColumns(m)) {
            if (vc.freeText) {
                g.setCell(row, vc.column, TypedFreeText);
                continue;
            }
            switch (vc.kind) {
            case ValueKind::Date:
                g.setCell(row, vc.column,
                          holdsTime(m, vc.column)
                              ? f.formatDate(ValueRowDate) + u' ' + f.formatTime(ValueRowTime)
                              : f.formatDate(ValueRowDate));
                break;
            case ValueKind::Number:
                g.setCell(row, vc.column, f.formatNumber(valueRowNumber(vc.column)));
                break;
            }
        }
    }
    if (!keptTexts)
        return;
    GridModel &upkeep = ws.grid(Module::Maintenance);
    for (const QString &kept : {NoSuchDay, FreeText})
        upkeep.setCell(upkeep.addRow(), MaintenanceCol::DueDate, kept);
}

// Saves a vehicle of those rows as `path` (".fqf" added) in the formats in
// force, answering the file dialog with `prompts`, and closes it.
inline void saveValueRows(ScriptedPrompter &prompts, const QString &path) {
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    fillValueRows(ws);
    prompts.answerFile(path);
    ASSERT_TRUE(files.save());
    ASSERT_TRUE(files.newFile());
}

inline void expectSameValues(const Workspace &ws) {
    for (Module m : VehicleModules) {
        const GridModel &g = ws.grid(m);
        ASSERT_GE(g.rows(), 1) << gridName(m).toStdString();
        for (const ValueColumn &vc : valueColumns(m)) {
            const std::string where = gridName(m).toStdString() + " column " +
                                      std::to_string(vc.column) + ": " +
                                      g.cell(0, vc.column).toStdString();
            if (vc.freeText) {
                EXPECT_EQ(g.cell(0, vc.column), TypedFreeText) << where;
                continue;
            }
            switch (vc.kind) {
            case ValueKind::Date:
                if (holdsTime(m, vc.column)) {
                    const auto dt = g.dateAndTime(0, vc.column);
                    ASSERT_TRUE(dt) << where;
                    EXPECT_EQ(dt->first, ValueRowDate) << where;
                    EXPECT_EQ(dt->second, ValueRowTime) << where;
                } else {
                    EXPECT_EQ(g.date(0, vc.column), ValueRowDate) << where;
                }
                break;
            case ValueKind::Number:
                EXPECT_EQ(g.tryNumber(0, vc.column), valueRowNumber(vc.column)) << where;
                break;
            }
        }
    }
    const GridModel &upkeep = ws.grid(Module::Maintenance);
    EXPECT_EQ(upkeep.cell(1, MaintenanceCol::DueDate), NoSuchDay);
    EXPECT_EQ(upkeep.cell(2, MaintenanceCol::DueDate), FreeText);
}

// Every cell of every grid of `ws`, grid by grid and row by row.
inline QStringList allCells(const Workspace &ws) {
    QStringList out;
    for (Module m : VehicleModules)
        for (int r = 0; r < ws.grid(m).rows(); ++r)
            for (int c = 0; c < ws.grid(m).columns(); ++c)
                out << ws.grid(m).cell(r, c);
    return out;
}

// What every date, time and number cell of the module grids says, format
// free: the day and time or the value, or the text itself when it does not
// read or is free text. Equal before and after a change of formats when
// nothing changed.
inline QStringList readValues(const Workspace &ws) {
    QStringList out;
    for (Module m : VehicleModules) {
        const GridModel &g = ws.grid(m);
        for (int r = 0; r < g.rows(); ++r) {
            for (const ValueColumn &vc : valueColumns(m)) {
                QString v;
                if (vc.freeText) {
                    // a text, whatever it looks like
                } else if (vc.kind == ValueKind::Number) {
                    if (const auto n = g.tryNumber(r, vc.column))
                        v = QString::number(*n, 'g', 17);
                } else if (const auto dt = g.dateAndTime(r, vc.column)) {
                    v = dt->first.toString(Qt::ISODate) + u'T' + dt->second.toString(Qt::ISODate);
                }
                out << QStringLiteral("%1 %2/%3 %4")
                           .arg(gridName(m))
                           .arg(r)
                           .arg(vc.column)
                           .arg(v.isEmpty() ? QStringLiteral("text ") + g.cell(r, vc.column) : v);
            }
        }
    }
    return out;
}

// The C locale's formats with the decimal separator, date separator and
// short date format given.
inline FormatSettings formatsWith(QChar decimal, QChar dateSeparator, const QString &shortDate) {
    FormatSettings f = FormatSettings::fromLocale(QLocale::c());
    f.setDecimalSeparator(decimal);
    f.setDateSeparator(dateSeparator);
    f.setShortDateFormat(shortDate);
    f.setLongTimeFormat(QStringLiteral("hh:nn:ss"));
    return f;
}
// "dd.mm.yyyy" with "," for decimals, and "mm/dd/yyyy" with ".".
inline FormatSettings dottedFormats() {
    return formatsWith(u',', u'.', QStringLiteral("dd/mm/yyyy"));
}
inline FormatSettings slashedFormats() {
    return formatsWith(u'.', u'/', QStringLiteral("mm/dd/yyyy"));
}
