#pragma once
// The fuel grid's columns (NextGrid1): one refuelling per row, twenty cells in
// file order.
#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace FuelCol {
enum Index : int {
    Date,
    LastOdometer,
    Odometer, // its maximum footer is the vehicle's current odometer
    Distance,
    Quantity,
    UnitPrice,
    TotalPrice,
    FuelType,
    FullFillup,
    FuelStation,
    Average,
    Invoice, // attachment path relative to the network folder
    Comment,
    Tax,
    Net,
    DrivingCondition, // "0" urban, "1" extra-urban, "2" combined
    TireType,
    DrivingStyle,
    AirCondition,
    InvoiceNo,
    Count
};

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind; the codes and check boxes hold no separator.
inline constexpr ValueColumn ValueColumns[] = {
    {Date, ValueKind::Date},         {LastOdometer, ValueKind::Number},
    {Odometer, ValueKind::Number},   {Distance, ValueKind::Number},
    {Quantity, ValueKind::Number},   {UnitPrice, ValueKind::Number},
    {TotalPrice, ValueKind::Number}, {Average, ValueKind::Number},
    {Tax, ValueKind::Number, true},  {Net, ValueKind::Number, true}};
} // namespace FuelCol

QVector<GridColumn> fuelColumns();
