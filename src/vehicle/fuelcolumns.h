#pragma once
// The fuel grid's columns (NextGrid1): one refuelling per row, twenty cells in
// file order.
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
}

QVector<GridColumn> fuelColumns();
