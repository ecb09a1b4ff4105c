/*
 * Wires the storage features into the main window. setUpStorage finds the File and Preferences
 * menus by object name and does nothing if either is missing. Otherwise it adds the Backups
 * submenu, binds the daily backup step, ties the submenu's enabled state to a vehicle opening and
 * closing, and creates the list manager with its Preferences entry. UpdateLists pushes value-list
 * texts into the window's filter boxes and grid pick lists.
 */
#include "storage/ui/storagemodule.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "storage/backup.h"
#include "storage/ui/backupmenu.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

void setUpStorage(const ModuleContext &ctx) {
    QMainWindow &window = ctx.window;
    Workspace &ws = ctx.workspace;
    QMenu *file = window.menuBar()->findChild<QMenu *>(QStringLiteral("File1"));
    QMenu *prefs = window.menuBar()->findChild<QMenu *>(QStringLiteral("Preferences1"));
    if (!file || !prefs)
        return;

    // The Backups submenu goes into File just before the Preferences entry. The fuel-file callback
    // reads the workspace by reference on each call, so the workspace must outlive the menu.
    auto *backups = new BackupMenu(
        file, prefs->menuAction(), [&ws] { return ws.fuelFilePath(); }, &window);
    // The automatic backup of the day, after an open and at the first showing.
    ws.steps().setBody(Step::MakeBackupZip, [&ws, backups] {
        if (settingsIni().readBool(Key::AutoBackup) &&
            Backup::dailyBackupDue(ws.vehicleName(), QDate::currentDate()))
            backups->makeInternalBackup(); // the step's wrapper traces it
    });
    QAction *menu = backups->menu()->menuAction();
    // With the action as the context object, these connections end when the action is destroyed.
    QObject::connect(&ws.events(), &VehicleEvents::vehicleOpened, menu,
                     [menu] { menu->setEnabled(true); });
    QObject::connect(&ws.events(), &VehicleEvents::vehicleClosed, menu,
                     [menu] { menu->setEnabled(false); });

    auto *listfrm = new Tlistfrm(valueList(), &window);
    // The callback keeps its own copy of the context.
    listfrm->setUpdateLists([ctx] { UpdateLists(ctx); });
    QAction *manager = prefs->addAction(QStringLiteral("List Manager"));
    manager->setObjectName(QStringLiteral("ListManager1"));
    QObject::connect(manager, &QAction::triggered, listfrm, [listfrm] {
        // exec runs the manager modally, and its showEvent reloads the list file on each showing.
        HandlerTrace(QStringLiteral("mainfrm.ListManager1Click"), [listfrm] { listfrm->exec(); });
    });
}

void loadValueLists() {
    // A missing file leaves the lists unchanged without a message; only an exception is traced.
    HandlerTrace(
        QStringLiteral("mainfrm.FormShow"), [] { valueList().load(ValueList::filePath()); },
        TraceForm::ExceptionOnly);
}

void UpdateLists(const ModuleContext &ctx) {
    HandlerTrace(QStringLiteral("mainfrm.UpdateLists"), [&ctx] {
        const ValueList &list = valueList();
        using G = ValueListGroup::Index;
        static const struct {
            const char *page, *box;
            G group;
        } boxes[] = {{"paymentpage", "paymentfilter", G::PaymentGroup},
                     {"maintenancepage", "filtertext", G::MaintenanceTaskType}};
        for (const auto &b : boxes) {
            QWidget *page = ctx.window.findChild<QWidget *>(QLatin1String(b.page));
            // A page or box that is not found is skipped; a box that is found is emptied before it
            // is refilled.
            if (auto *box = page ? page->findChild<QComboBox *>(QLatin1String(b.box)) : nullptr) {
                box->clear();
                box->addItems(list.items(b.group));
            }
        }
        static const struct {
            Module module;
            const char *column;
            G group;
        } pickLists[] = {{Module::Fuel, "NxComboBoxColumn3", G::FuelType},
                         {Module::Fuel, "NxComboBoxColumn1", G::FuelStation},
                         {Module::Trips, "NxComboBoxColumn7", G::TripType},
                         {Module::Tyres, "NxComboBoxColumn12", G::TireLocation},
                         {Module::Tyres, "NxComboBoxColumn13", G::TireOperation},
                         {Module::Tyres, "NxComboBoxColumn14", G::TireSize},
                         {Module::Parts, "NxComboBoxColumn16", G::PartVendor},
                         {Module::Parts, "NxComboBoxColumn15", G::Part}};
        for (const auto &p : pickLists) {
            GridModel &grid = ctx.workspace.grid(p.module);
            const int col = grid.columnByName(QLatin1String(p.column));
            // A grid without the named column is skipped, and each changed column is announced at
            // once through columnsChanged.
            if (col < 0)
                continue;
            grid.column(col).pickItems = list.items(p.group);
            grid.columnsChanged();
        }
    });
}
