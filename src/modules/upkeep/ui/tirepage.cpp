/*
 * Builds the tyre page on the shared module page, naming its grid and pop-up menu, then adds five
 * toolbar buttons, an unhide item in the pop-up and a Print item under a Print Options submenu.
 * The page has no handlers of its own: each button gets only an object name, caption and theme
 * icon, and each menu item only an object name.
 */
#include "modules/upkeep/ui/tirepage.h"

#include <QMenu>

TirePage::TirePage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("tirepage"), model, QStringLiteral("NextGrid12"),
                 QStringLiteral("tirepopup"), parent) {
    addButton(QStringLiteral("addtirebtn"), QStringLiteral("New Tire Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("edittirebtn"), QStringLiteral("Edit Tire Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletetirebtn"), QStringLiteral("Delete Tire Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exporttirebtn"), QStringLiteral("Export Tire Database"),
              QStringLiteral("document-export"), false);
    addButton(QStringLiteral("hideinactivetirebtn"), QStringLiteral("Hide Inactive Tire Records"),
              QStringLiteral("view-hidden"));
    popup()
        ->addAction(QStringLiteral("Unhide All Records"))
        ->setObjectName(QStringLiteral("UnhideAllRecords2"));
    addSubmenu(QStringLiteral("PrintOptions4"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print6"));
}
