#pragma once
// The figures of the trip dialog: the distance between the two odometers and
// the cost estimate that spreads all the fuel money recorded over all the
// distance the refuellings cover. Pure functions over the texts the fields
// and the fuel grid's footers hold.
#include <QString>
#include <optional>

class GridModel;

// Odometer To - Odometer From as the shortest number text (negative too);
// nullopt when either is empty, so the distance keeps its text. Throws
// EConvertError for an odometer that is no number and EInvalidOp when the
// difference is no finite number.
std::optional<QString> tripDistance(const QString &odometerFrom, const QString &odometerTo);

// The three footers of the fuel grid the estimate reads, as their captions
// show them.
struct FuelFooterTexts {
    QString totalPrice;         // sum of all refuelling totals
    QString highestOdometer;    // the current odometer
    QString lowestLastOdometer; // where the refuellings' distance starts
};
FuelFooterTexts fuelFooterTexts(const GridModel &fuel);

// The estimated cost of a trip, fixed-point with `decimals` (the DecimalC
// text) digits; the empty text when an odometer is empty or To < From.
// Throws EConvertError for an unreadable odometer, decimal count or footer,
// EZeroDivide / EInvalidOp when the refuellings cover no distance, and
// EInvalidOp for a result that is no finite number.
QString tripCost(const QString &odometerFrom, const QString &odometerTo,
                 const FuelFooterTexts &footers, const QString &decimals);
