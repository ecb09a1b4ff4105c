#include "vehicle/valuecolumns.h"

#include <QScopeGuard>

#include "base/valueconverter.h"
#include "grid/valueconversion.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/tripcolumns.h"

std::span<const ValueColumn> valueColumns(Module m) {
    switch (m) {
    case Module::Fuel:
        return FuelCol::ValueColumns;
    case Module::Maintenance:
        return MaintenanceCol::ValueColumns;
    case Module::VehicleData:
        return {}; // features and their values are free text
    case Module::Events:
        return EventCol::ValueColumns;
    case Module::Trips:
        return TripCol::ValueColumns;
    case Module::Drivers:
        return DriverCol::ValueColumns;
    case Module::Parts:
        return PartCol::ValueColumns;
    case Module::Payments:
        return PaymentCol::ValueColumns;
    case Module::Tyres:
        return TireCol::ValueColumns;
    }
    return {};
}

QString cellNotCarried(const Workspace &ws, const FormatSettings &from, const FormatSettings &to) {
    if (sameValueFormats(from, to))
        return {};
    // The converter the conversion itself runs: the common cells are told
    // by its quick reading, as fast as they are converted afterwards.
    ValueConverter converter(from, to);
    for (Module m : allModules) {
        const GridModel &g = ws.grid(m);
        for (const ValueColumn &vc : valueColumns(m)) {
            if (vc.freeText)
                continue; // kept as typed: nothing to carry over
            for (int r = 0; r < g.rows(); ++r) {
                converter.convert(g.cellView(r, vc.column), vc.kind);
                if (converter.kept())
                    return QStringLiteral("%1 \"%2\"")
                        .arg(cellPlace(gridName(m), g, r, vc.column), g.cell(r, vc.column));
            }
        }
    }
    return {};
}

int convertWorkspaceValues(Workspace &ws, const FormatSettings &from, const FormatSettings &to) {
    if (sameValueFormats(from, to))
        return 0;
    // The shared drivers are only shown in the new formats: their database
    // keeps the record of those it was written in, and carrying them over
    // is no change of the drivers, nor of the vehicle, to be saved.
    const bool changedBefore = ws.changed();
    int converted = 0;
    bool vehicleConverted = false;
    {
        // Left on, the flag would hide every later driver edit from the save.
        ws.setCarryingOver(true);
        const auto done = qScopeGuard([&] { ws.setCarryingOver(false); });
        for (Module m : allModules) {
            const int n = convertGridValues(ws.grid(m), valueColumns(m), from, to);
            converted += n;
            vehicleConverted = vehicleConverted || (n > 0 && m != Module::Drivers);
        }
    }
    ws.setChanged(changedBefore || vehicleConverted);
    // The figures of the next save's all-vehicle row (no change of the
    // vehicle's records).
    VehicleSummaryValues &s = ws.summary;
    auto carry = [&](QString &text, ValueKind kind) {
        if (auto out = convertValueText(text, kind, from, to)) {
            text = *out;
            ++converted;
        }
    };
    for (QString *n :
         {&s.Distance, &s.FuelQuantity, &s.TotalCost, &s.AverageCost, &s.FuelConsumption,
          &s.FuelCost, &s.MaintenanceCost, &s.PaymentCost, &s.PartCost, &s.NextDueOdometer})
        carry(*n, ValueKind::Number);
    carry(s.NextDueDate, ValueKind::Date);
    return converted;
}
