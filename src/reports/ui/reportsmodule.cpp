#include "reports/ui/reportsmodule.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMainWindow>

#include "base/handlertrace.h"
#include "grid/ui/languagemanager.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "reports/healthindex.h"
#include "reports/reminders.h"
#include "reports/ui/chartcommands.h"
#include "reports/ui/gridoutputcommands.h"
#include "reports/ui/importcommands.h"
#include "reports/ui/remindercommands.h"
#include "reports/ui/reportspage.h"
#include "reports/ui/sumfrm.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

namespace {
// The fuel charts follow the averages, the filter and the closing of a vehicle.
void wireFuelCharts(const ModuleContext &ctx, ReportsPage *page) {
    auto *fuel = ctx.window.findChild<FuelCommands *>();
    if (!fuel)
        return;
    QObject::connect(fuel, &FuelCommands::fuelChartsChanged, page,
                     [fuel, page] { page->setFuelCharts([fuel] { return fuel->chartPoints(); }); });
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
    QObject::connect(&ws.events(), &VehicleEvents::vehicleClosed, page, &ReportsPage::clearCharts);
}

// The health index on the summary strip's `vhi`, in its colour, and in the
// vehicle's pending row of the all-vehicle table.
void registerHealthindex(const ModuleContext &ctx) {
    Workspace &ws = ctx.workspace;
    QLabel *vhi = ctx.window.findChild<QLabel *>(QStringLiteral("vhi"));
    ws.steps().setBody(Step::Healthindex, [&ws, vhi] {
        Unreadable u;
        const HealthResult r = Healthindex(ws, QDate::currentDate(), HealthSettings::read(), u);
        ws.summary.VehicleHealthIndex = r.text;
        if (vhi) {
            static const QColor colours[] = {{0, 128, 0}, {255, 128, 0}, {255, 0, 0}};
            QPalette p = vhi->palette();
            p.setColor(QPalette::WindowText, colours[int(r.colour)]);
            vhi->setPalette(p);
            vhi->setText(r.text + u'%');
        }
        u.report();
    });
}
} // namespace

void setUpReports(const ModuleContext &ctx) {
    auto *page = ctx.window.findChild<ReportsPage *>();
    if (page)
        wireFuelCharts(ctx, page);
    setUpChartSteps(ctx, page);
    registerHealthindex(ctx);
    lngManager().registerForm(setUpComparisonWindow(ctx));
    setUpImports(ctx);
    setUpReminders(ctx);
    setUpGridOutput(ctx);
}
