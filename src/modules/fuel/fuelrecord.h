#pragma once
// One refuelling as the fuel dialog holds it, and the row of the fuel grid it
// becomes: the dialog's fields are checked and turned into the twenty cells
// before the first cell is written, so a wrong number leaves the grid as it
// was. Also the order in which refuellings follow each other (by odometer),
// which decides the first refuelling whatever order the grid is shown in.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class GridModel;
struct SettingKey;

struct FuelEntry {
    QDate date;
    QString lastOdometer, odometer, quantity, unitPrice, totalPrice;
    QString tax, net, fuelType, fuelStation, attachment, invoice, comment;
    QString tireType, drivingStyle;
    bool fullFillup = false;
    bool airCondition = false;
    int drivingCondition = 2; // 0 urban, 1 extra-urban, 2 combined
};

// The dialog's fields for an edit of `row`: cell 15 empty gives "combined".
// Throws EConvertError for a Date cell that is no date or a Driving condition
// cell that is no whole number.
FuelEntry fuelEntryFromRow(const GridModel &grid, int row);

// The twenty cells of `entry` as the fuel grid stores them (Average empty:
// the consumption step writes it). `targetRow` is
// the row an edit rewrites, -1 for a new row. Reads OdometerOffset, DecimalQ,
// DecimalU, DecimalT and SetFirstFuelDistanceZero (default true). Throws
// before anything is written when a number or setting does not read.
QStringList fuelRowCells(const GridModel &grid, const FuelEntry &entry, int targetRow);

// Writes the cells into `targetRow`, or into a new last row when it is -1;
// returns the row written. An edit writes only the cells whose value
// changes (see editRowCells).
int writeFuelRow(GridModel &grid, const QStringList &cells, int targetRow);

// Rows in the order the refuellings happened: by odometer, equal odometers
// by date, then by their place in the grid. Rows whose odometer or date does
// not read come after those that do.
std::vector<int> refuellingOrder(const GridModel &grid);
// The first refuelling (lowest odometer, ties: earliest date); -1 when none.
// With `override` the row `overrideRow` counts with that odometer and date
// (an edit that is about to be written).
struct RefuellingKey {
    double odometer;
    QDate date;
};
int firstRefuelling(const GridModel &grid, int overrideRow = -1,
                    std::optional<RefuellingKey> override = std::nullopt);

// The "=" buttons of the dialog: nothing (nullopt) unless both inputs are
// filled; a text that is no number or a zero divisor throws.
std::optional<QString> totalFromQuantity(const QString &quantity, const QString &unitPrice);
std::optional<QString> unitPriceFromTotal(const QString &totalPrice, const QString &quantity);
std::optional<QString> quantityFromTotal(const QString &totalPrice, const QString &unitPrice);

// The first refuelling's Distance cell after the "first distance zero" switch:
// "0" when on, else its odometer minus its last odometer (no offset). Does
// nothing on an empty grid.
void applyFirstDistanceSwitch(GridModel &grid, bool zero);
