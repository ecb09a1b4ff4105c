/*
 * Finds the reports page in the main window and its "flexpage" tab, adds a FlexReportPage to that
 * tab's layout, hands it the reports page's three chart check boxes, and shows them. A missing
 * page, tab or layout leaves the window unchanged.
 */
#include "flexreport/ui/flexreportmodule.h"

#include <QCheckBox>
#include <QLayout>
#include <QMainWindow>

#include "flexreport/ui/flexreportpage.h"
#include "reports/ui/reportspage.h"
#include "vehicle/ui/modulecontext.h"

void setUpFlexReport(const ModuleContext &ctx) {
    auto *reports = ctx.window.findChild<ReportsPage *>();
    if (!reports)
        return;
    auto *tab = reports->findChild<QWidget *>(QStringLiteral("flexpage"));
    if (!tab || !tab->layout())
        return;
    auto *page = new FlexReportPage(ctx.workspace, reports->labelchk, reports->legendchk,
                                    reports->dchk, tab);
    tab->layout()->addWidget(page);
    for (QCheckBox *b : {reports->labelchk, reports->legendchk, reports->dchk})
        b->show();
}
