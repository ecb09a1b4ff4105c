#include "reports/ui/chartcommands.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "reports/calendarday.h"
#include "reports/reminders.h"
#include "reports/reportcharts.h"
#include "reports/ui/calendarpage.h"
#include "reports/ui/fuelchart.h"
#include "reports/ui/reportspage.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

namespace {
// MakeChart: the same-day count, the pie, and the consumption and price
// lines under the filter. The lines are worked out when one of their charts
// is in sight, then or when it next comes into sight: a long history costs
// nothing while they stay hidden. Showing the pie's tab rebuilds the pie, and
// "Prepare Graph" the annual bars.
void registerCharts(const ModuleContext &ctx, ReportsPage *page) {
    Workspace &ws = ctx.workspace;
    auto linesStale = std::make_shared<bool>(false);
    auto fillLines = [&ws, page, linesStale](Unreadable &u) {
        *linesStale = false;
        page->setFuelLines(fuelLinePoints(ws, page->listcombo->currentIndex(), u));
    };
    ws.steps().setBody(Step::MakeChart, [&ws, page, linesStale, fillLines] {
        Unreadable u;
        ws.fuelEntrySameDayCount = chartSameDayCount(ws, u);
        if (page) {
            if (page->Chart1->isVisible() || page->Chart3->isVisible())
                fillLines(u);
            else
                *linesStale = true;
            page->setPie(costPie(ws, u));
        }
        u.report();
    });
    if (!page)
        return;
    for (FuelChart *chart : {page->Chart1, page->Chart3})
        QObject::connect(chart, &FuelChart::aboutToShow, page, [linesStale, fillLines] {
            if (!*linesStale)
                return;
            HandlerTrace(QStringLiteral("mainfrm.MakeChart"), [&] {
                Unreadable u;
                fillLines(u);
                u.report();
            });
        });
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

// calendarClick: the list of the picked day, built afresh in one load. It is
// built while the page is in sight; asked for while the page is hidden (as at
// start-up), it is built when the page next comes into sight, so a large
// vehicle costs nothing until the calendar is looked at.
void registerCalendar(const ModuleContext &ctx) {
    auto *page = ctx.window.findChild<CalendarPage *>();
    if (!page)
        return;
    Workspace &ws = ctx.workspace;
    auto stale = std::make_shared<bool>(false);
    auto fillList = [&ws, calendar = page->calendar, stale] {
        *stale = false;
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
    };
    ws.steps().setBody(Step::calendarClick, [page, stale, fillList] {
        if (page->isVisible())
            fillList();
        else
            *stale = true;
    });
    QObject::connect(page, &CalendarPage::aboutToShow, page, [stale, fillList] {
        if (*stale)
            HandlerTrace(traceLabel(Step::calendarClick), fillList);
    });
}

} // namespace

void setUpChartSteps(const ModuleContext &ctx, ReportsPage *page) {
    registerCharts(ctx, page);
    registerCalendar(ctx);
}
