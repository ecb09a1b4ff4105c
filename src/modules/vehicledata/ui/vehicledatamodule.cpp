/*
 * Wires the vehicle data and pictures pages into the main window: the step that loads vehicle
 * data, the inactive-vehicle button, picture-change events, and each page's attach when the
 * commands have vehicle files. The pages and the button are looked up by type or name, and any
 * that is not found is skipped.
 */
#include "modules/vehicledata/ui/vehicledatamodule.h"

#include <QMainWindow>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/prompter.h"
#include "modules/vehicledata/ui/picturespage.h"
#include "modules/vehicledata/ui/vehicledatapage.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

void setUpVehicleData(const ModuleContext &ctx) {
    QMainWindow &w = ctx.window;
    auto *vehicleData = w.findChild<VehicleDataPage *>();
    auto *pictures = w.findChild<PicturesPage *>();
    if (vehicleData)
        ctx.workspace.steps().setBody(Step::LoadVehicleData,
                                      [vehicleData] { vehicleData->LoadVehicleData(); });
    // The button's only action is to show its own tooltip as an information message.
    if (auto *disabled = w.findChild<QToolButton *>(QStringLiteral("disabledbtn")))
        QObject::connect(disabled, &QToolButton::clicked, disabled, [disabled] {
            HandlerTrace(QStringLiteral("mainfrm.disabledbtnClick"),
                         [disabled] { prompter().information(disabled->toolTip()); });
        });
    if (pictures)
        QObject::connect(&ctx.workspace.events(), &VehicleEvents::pictureChanged, pictures,
                         &PicturesPage::showFile);

    // Without vehicle files the pages stay unattached; the load step still runs but then only
    // empties the fields.
    VehicleFiles *files = ctx.commands.files();
    if (!files)
        return;
    if (vehicleData)
        vehicleData->attach(files, ctx.commands);
    if (pictures)
        pictures->attach(files);
}
