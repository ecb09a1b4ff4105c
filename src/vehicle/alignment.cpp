/*
 * Maps the Alignment setting to a Qt alignment and applies it to every module grid and the
 * calendar grid. Cell and header alignment are set separately, and only columns listed as kept
 * retain their own alignment.
 */
#include "vehicle/alignment.h"

#include <algorithm>

#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"

Qt::Alignment alignmentFromSetting(const QString &value) {
    if (value == QStringLiteral("1"))
        return Qt::AlignCenter;
    if (value == QStringLiteral("0"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

namespace {
// keepCells and keepHeaders hold column indices whose cell or header alignment is left as it is.
// columnsChanged runs once per grid, after all of its columns are set.
void align(GridModel &g, Qt::Alignment a, std::initializer_list<int> keepCells,
           std::initializer_list<int> keepHeaders) {
    auto kept = [](std::initializer_list<int> list, int c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    for (int c = 0; c < g.columns(); ++c) {
        if (!kept(keepCells, c))
            g.column(c).alignment = a;
        if (!kept(keepHeaders, c))
            g.column(c).headerAlignment = a;
    }
    g.columnsChanged();
}
} // namespace

void applyGridAlignment(Workspace &ws, Qt::Alignment a) {
    // In the fuel grid, Driving condition keeps both its cell and header alignment, while Tax and
    // Net keep only their headers. In the maintenance grid, Parts keeps both.
    align(ws.grid(Module::Fuel), a, {FuelCol::DrivingCondition},
          {FuelCol::Tax, FuelCol::Net, FuelCol::DrivingCondition});
    align(ws.grid(Module::Maintenance), a, {MaintenanceCol::Parts}, {MaintenanceCol::Parts});
    for (Module m : {Module::Events, Module::Trips, Module::Drivers, Module::Parts,
                     Module::Payments, Module::Tyres})
        align(ws.grid(m), a, {}, {});
    align(ws.calendarGrid(), a, {}, {});
}
