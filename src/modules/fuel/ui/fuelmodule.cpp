#include "modules/fuel/ui/fuelmodule.h"

#include <QMainWindow>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/prompter.h"
#include "modules/fuel/ui/calculatorsmenu.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "modules/fuel/ui/fuelpage.h"
#include "modules/fuel/ui/picturespage.h"
#include "modules/fuel/ui/tripdrivercommands.h"
#include "modules/fuel/ui/vehicledatapage.h"
#include "storage/vehiclefilecommands.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

void setUpFuelModule(const ModuleContext &ctx) {
    setUpTripsAndDrivers(ctx);
    QMainWindow &w = ctx.window;
    setUpFuelCommands(ctx);
    if (auto *fuelPage = w.findChild<FuelPage *>())
        setupCalculators(w, ctx.workspace, *fuelPage);

    auto *vehicleData = w.findChild<VehicleDataPage *>();
    auto *pictures = w.findChild<PicturesPage *>();
    if (vehicleData)
        ctx.workspace.steps().setBody(Step::LoadVehicleData,
                                      [vehicleData] { vehicleData->LoadVehicleData(); });
    if (auto *disabled = w.findChild<QToolButton *>(QStringLiteral("disabledbtn")))
        QObject::connect(disabled, &QToolButton::clicked, disabled, [disabled] {
            HandlerTrace(QStringLiteral("mainfrm.disabledbtnClick"),
                         [disabled] { prompter().information(disabled->toolTip()); });
        });

    auto *commands = dynamic_cast<VehicleFileCommands *>(&ctx.commands);
    if (!commands)
        return;
    VehicleFiles &files = commands->files();
    if (vehicleData)
        vehicleData->attach(&files, ctx.commands);
    if (pictures) {
        pictures->attach(&files);
        QObject::connect(&files, &VehicleFiles::pictureChanged, pictures, &PicturesPage::showFile);
    }
}
