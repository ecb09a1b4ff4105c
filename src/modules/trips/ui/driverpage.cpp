/*
 * Sets up the driver page over the shared driver grid. Its columns cannot be hidden, and its
 * toolbar gets buttons for new, edit, delete and export. Its popup menu gets a default-driver
 * action and a Print Options submenu holding Print.
 */
#include "modules/trips/ui/driverpage.h"

#include <QMenu>

#include "grid/ui/gridview.h"

DriverPage::DriverPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("driverpage"), model, QStringLiteral("NextGrid9"),
                 QStringLiteral("driverpopup"), parent) {
    // The shared driver table always shows all of its columns.
    gridView()->setColumnsHideable(false);
    addButton(QStringLiteral("adddriverbtn"), QStringLiteral("New Driver Entry"),
              QStringLiteral("list-add"));
    // Edit, Delete and Export are added with false, unlike New; enableButtons can switch them
    // later by these names.
    addButton(QStringLiteral("editdriverbtn"), QStringLiteral("Edit Driver Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletedriverbtn"), QStringLiteral("Delete Driver Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exportdriverbtn"), QStringLiteral("Export Driver Database"),
              QStringLiteral("document-export"), false);
    popup()
        ->addAction(QStringLiteral("Default Driver of this Vehicle"))
        ->setObjectName(QStringLiteral("DefaultDriverofthisVehicle1"));
    addSubmenu(QStringLiteral("PrintOptions5"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print7"));
}
