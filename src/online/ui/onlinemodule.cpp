#include "online/ui/onlinemodule.h"

#include <QCheckBox>
#include <QMainWindow>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "online/ui/messagespage.h"
#include "vehicle/ui/modulecontext.h"

namespace {
// A switch of the messages page stores its key at once; only some of them
// write a trace line.
void messageSwitchClick(const char *handler, const SettingKey &key, bool on, bool traced) {
    const QString label = mainfrmLabel(handler);
    HandlerTrace(
        label,
        [&] {
            HandlerTrace(
                label, [&key, on] { settingsIni().writeBool(key, on); },
                traced ? TraceForm::TraceOnly : TraceForm::None);
        },
        TraceForm::BoxOnly);
}
} // namespace

void setUpOnline(const ModuleContext &ctx) {
    auto *page = ctx.window.findChild<MessagesPage *>();
    if (!page)
        return;
    QObject::connect(page->allowadminmes, &QCheckBox::toggled, page, [](bool on) {
        messageSwitchClick("allowadminmesClick", Key::AllowAdminMes, on, false);
    });
    QObject::connect(page->checkadminmes, &QCheckBox::toggled, page, [](bool on) {
        messageSwitchClick("checkadminmesClick", Key::CheckAdminMes, on, false);
    });
    QObject::connect(page->newmessage, &QCheckBox::toggled, page, [](bool on) {
        messageSwitchClick("newmessageClick", Key::NewMessageNotification, on, true);
    });
}
