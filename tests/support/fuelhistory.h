#pragma once
// Two refuellings that spend 1000 over the odometers 10000 to 15000, so a
// trip of 100 costs 20.
#include "grid/gridmodel.h"
#include "vehicle/fuelcolumns.h"

inline void addFuelHistory(GridModel &fuel) {
    const char *rows[][3] = {{"10000", "12500", "600"}, {"12500", "15000", "400"}};
    for (const auto &r : rows) {
        const int row = fuel.addRow();
        fuel.setCell(row, FuelCol::LastOdometer, r[0]);
        fuel.setCell(row, FuelCol::Odometer, r[1]);
        fuel.setCell(row, FuelCol::TotalPrice, r[2]);
    }
}
