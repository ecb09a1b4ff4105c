/*
 * Works out the vehicle's summary figures from the footer sums of the fuel, maintenance, payment
 * and part grids. sumOf reads one footer and records any cell it had to leave out in `unreadable`.
 * summaryupdate stores the driven distance in ws.drivenDistance, and costDivisor reads it, so
 * Calcpaymentcost and Calcpartcost divide by the distance of the last summary run, or by 1 before
 * one. Each function writes its formatted figures into ws.summary and returns label texts carrying
 * the units read from the settings.
 */
#include "reports/totals.h"

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/typedsum.h"
#include "modules/calculators/calculators.h"
#include "modules/records/amounts.h"
#include "reports/reminders.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

namespace {

// A footer sum; a filled cell it had to leave out is reported.
double sumOf(const Workspace &ws, Module m, int col, Unreadable &unreadable) {
    const GridModel &g = ws.grid(m);
    if (!g.footerUnreadableText(col).isEmpty())
        unreadable.addFooter(gridName(m), g, col);
    return g.footerValue(col);
}

// Only a conversion error is caught: the key's name and its raw text are recorded, and the figure
// uses 1 decimal. Any other exception passes through to the caller.
int decimalsOr1(const SettingKey &key, Unreadable &unreadable) {
    try {
        return decimalsSetting(key);
    } catch (const EConvertError &) {
        unreadable.addValue(QStringLiteral("[Settings] ") + QLatin1String(key.name),
                            settingsIni().readString(key));
        return 1;
    }
}

QString perDistance(Workspace &ws, Module m, int col, QString VehicleSummaryValues::*field,
                    Unreadable &unreadable) {
    const GridModel &g = ws.grid(m);
    const double sum = sumOf(ws, m, col, unreadable);
    // With no rows or a zero sum, the field holds "0" and the label comes back empty, so the
    // caller can tell there is no cost.
    if (g.rowCount() == 0 || sum == 0) {
        ws.summary.*field = QStringLiteral("0");
        return {};
    }
    // For example, a payment sum of 250 over a driven distance of 1000 is divided to 0.25 and then
    // formatted to the cost decimals.
    const QString x = calc::fixed(sum / costDivisor(ws), costDecimals(unreadable));
    ws.summary.*field = x;
    return x + u' ' + settingsIni().readString(Key::Currency) + QStringLiteral(" / ") +
           settingsIni().readString(Key::Distance, QStringLiteral("Km"));
}

} // namespace

double costDivisor(const Workspace &ws) {
    return ws.drivenDistance != 0 ? ws.drivenDistance : 1;
}

int costDecimals(Unreadable &unreadable) {
    return decimalsOr1(Key::DecimalC, unreadable);
}

SummaryTexts summaryupdate(Workspace &ws, Unreadable &unreadable) {
    const double distance = sumOf(ws, Module::Fuel, FuelCol::Distance, unreadable);
    // A zero distance is stored as 1, so the average below and the later per-distance costs never
    // divide by zero. The summary then shows a distance of 1.
    ws.drivenDistance = distance != 0 ? distance : 1;
    const double quantity = sumOf(ws, Module::Fuel, FuelCol::Quantity, unreadable);
    TypedSum costs;
    costs += sumOf(ws, Module::Fuel, FuelCol::TotalPrice, unreadable);
    costs += sumOf(ws, Module::Maintenance, MaintenanceCol::Cost, unreadable);
    costs += sumOf(ws, Module::Payments, PaymentCol::Cost, unreadable);
    // Part costs count toward the total only while the IncludePartCost setting is on.
    if (settingsIni().readBool(Key::IncludePartCost))
        costs += sumOf(ws, Module::Parts, PartCol::TotalUsedUpPrice, unreadable);
    const double total = costs.value();
    const double average = total / ws.drivenDistance;

    SummaryTexts t;
    VehicleSummaryValues &s = ws.summary;
    // Without fuel rows, all four fields are "0" and the texts come back empty. The sums above
    // still ran, so drivenDistance is set and unreadable cells are still recorded.
    if (ws.grid(Module::Fuel).rowCount() == 0) {
        s.Distance = s.FuelQuantity = s.TotalCost = s.AverageCost = QStringLiteral("0");
        return t;
    }
    SettingsIni &ini = settingsIni();
    s.Distance = calc::general(ws.drivenDistance);
    t.totaldistance = s.Distance + u' ' + ini.readString(Key::Distance);
    s.FuelQuantity = calc::fixed(quantity, decimalsOr1(Key::DecimalQ, unreadable));
    t.totalfuelquantity = s.FuelQuantity + u' ' + ini.readString(Key::Quantity);
    // The decimals are read once for both the total and the average. For example, a total of 1500
    // over 1000 distance units gives an average of 1.5, formatted alike.
    const int decimals = costDecimals(unreadable);
    s.TotalCost = calc::fixed(total, decimals);
    t.totalcost = s.TotalCost + u' ' + ini.readString(Key::Currency);
    s.AverageCost = calc::fixed(average, decimals);
    t.averagecost = s.AverageCost + u' ' + ini.readString(Key::Currency) + QStringLiteral(" / ") +
                    ini.readString(Key::Distance);
    return t;
}

QString Calcpaymentcost(Workspace &ws, Unreadable &unreadable) {
    return perDistance(ws, Module::Payments, PaymentCol::Cost, &VehicleSummaryValues::PaymentCost,
                       unreadable);
}

QString Calcpartcost(Workspace &ws, Unreadable &unreadable) {
    return perDistance(ws, Module::Parts, PartCol::TotalUsedUpPrice,
                       &VehicleSummaryValues::PartCost, unreadable);
}
