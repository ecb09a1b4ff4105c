#include "reports/ui/reportsmodule.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "reports/calendarday.h"
#include "reports/healthindex.h"
#include "reports/reminders.h"
#include "reports/reportcharts.h"
#include "reports/ui/calendarpage.h"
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
    QObject::connect(&ws.events(), &VehicleEvents::vehicleClosed, page, &ReportsPage::clearCharts);
}

// MakeChart: the same-day count, the consumption and price lines under the
// filter and the pie; showing the pie's tab rebuilds the pie, and "Prepare
// Graph" the annual bars.
void registerCharts(const ModuleContext &ctx, ReportsPage *page) {
    Workspace &ws = ctx.workspace;
    ws.steps().setBody(Step::MakeChart, [&ws, page] {
        Unreadable u;
        const MakeChartResult r = MakeChart(ws, page ? page->listcombo->currentIndex() : 0, u);
        ws.fuelEntrySameDayCount = r.sameDayCount;
        if (page)
            page->setMakeChart(r);
        u.report();
    });
    if (!page)
        return;
    QObject::connect(page->charts, &QTabWidget::currentChanged, page, [&ws, page](int index) {
        if (page->charts->widget(index) != page->TntTabSheet24)
            return;
        HandlerTrace(QStringLiteral("mainfrm.TntTabSheet24Show"), [&ws, page] {
            Unreadable u;
            page->setPie(costPie(ws, u));
            u.report();
        });
    });
    QObject::connect(page->TntButton1, &QPushButton::clicked, page, [&ws, page] {
        HandlerTrace(QStringLiteral("mainfrm.TntButton1Click"), [&ws, page] {
            Unreadable u;
            page->setAnnualCost(yearlyallcostreport(ws, page->includedModules(), u));
            u.report();
        });
    });
}

// calendarClick: the list of the picked day, built afresh in one load.
void registerCalendar(const ModuleContext &ctx) {
    auto *page = ctx.window.findChild<CalendarPage *>();
    if (!page)
        return;
    Workspace &ws = ctx.workspace;
    QCalendarWidget *calendar = page->calendar;
    ws.steps().setBody(Step::calendarClick, [&ws, calendar] {
        Unreadable u;
        const std::vector<CalendarEntry> entries =
            calendarEntries(ws, calendar->selectedDate(),
                            settingsIni().readString(Key::Quantity, QStringLiteral("Litre")), u);
        {
            GridRowBuilder rows(ws.calendarGrid());
            rows.reserve(qsizetype(entries.size()));
            for (const CalendarEntry &e : entries) {
                const QStringView cells[] = {e.module, e.date, e.action};
                rows.appendRow(cells, 3);
            }
        }
        u.report();
    });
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
    registerCharts(ctx, page);
    registerCalendar(ctx);
    registerHealthindex(ctx);
    setUpImports(ctx);
    setUpReminders(ctx);
    setUpGridOutput(ctx);
}
