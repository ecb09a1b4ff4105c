#include "flexreport/ui/flexreportmodule.h"

#include <QCheckBox>
#include <QMainWindow>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "reports/ui/reportspage.h"
#include "vehicle/ui/modulecontext.h"

namespace {
// The chart follows in the flexible report; the switch stores its key.
void flexSwitchClick(const SettingKey &key, bool on) {
    HandlerTrace(
        QString(), [&key, on] { settingsIni().writeBool(key, on); }, TraceForm::BoxOnly);
}
} // namespace

void setUpFlexReport(const ModuleContext &ctx) {
    auto *page = ctx.window.findChild<ReportsPage *>();
    if (!page)
        return;
    QObject::connect(page->labelchk, &QCheckBox::toggled, page,
                     [](bool on) { flexSwitchClick(Key::FlexLabel, on); });
    QObject::connect(page->legendchk, &QCheckBox::toggled, page,
                     [](bool on) { flexSwitchClick(Key::FlexLegend, on); });
    QObject::connect(page->dchk, &QCheckBox::toggled, page,
                     [](bool on) { flexSwitchClick(Key::Flex3D, on); });
}
