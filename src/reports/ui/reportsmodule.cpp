#include "reports/ui/reportsmodule.h"

#include <QComboBox>
#include <QMainWindow>

#include "base/handlertrace.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "reports/ui/gridoutputcommands.h"
#include "reports/ui/importcommands.h"
#include "reports/ui/remindercommands.h"
#include "reports/ui/reportspage.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

namespace {
// The fuel charts follow the averages, the filter and the closing of a vehicle.
void wireFuelCharts(const ModuleContext &ctx, ReportsPage *page) {
    auto *fuel = ctx.window.findChild<FuelCommands *>();
    if (!fuel)
        return;
    QObject::connect(fuel, &FuelCommands::fuelChartsChanged, page, &ReportsPage::setFuelCharts);
    Workspace &ws = ctx.workspace;
    QObject::connect(
        page->listcombo, &QComboBox::currentIndexChanged, page, [&ws, fuel](int index) {
            HandlerTrace(QStringLiteral("mainfrm.listcomboChange"), [&ws, fuel, index] {
                // A filter rewrites the Average cells with what they held: no
                // change of the vehicle, and one pending before stays pending.
                const bool before = ws.changed();
                fuel->setChartFilter(index);
                ws.steps().run(Step::MakeChart);
                ws.steps().run(Step::calcmean);
                ws.setChanged(before);
            });
        });
    QObject::connect(&ws.events(), &VehicleEvents::vehicleClosed, page,
                     &ReportsPage::clearFuelCharts);
}
} // namespace

void setUpReports(const ModuleContext &ctx) {
    if (auto *page = ctx.window.findChild<ReportsPage *>())
        wireFuelCharts(ctx, page);
    setUpImports(ctx);
    setUpReminders(ctx);
    setUpGridOutput(ctx);
}
