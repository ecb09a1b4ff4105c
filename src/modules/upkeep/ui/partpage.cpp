/*
 * Builds the part page: a ModulePage over the given grid model whose grid and popup get fixed
 * object names, five record buttons and a print submenu. Lookups such as page_->button and
 * findChild match these object names, so a renamed widget here is no longer found by code that
 * asks for the old name.
 */
#include "modules/upkeep/ui/partpage.h"

#include <QMenu>

PartPage::PartPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("partpage"), model, QStringLiteral("NextGrid10"),
                 QStringLiteral("partpopup"), parent) {
    // Only this button omits the trailing false that the next four pass; on the payment page,
    // edit, delete and export are the buttons a cell click later turns on.
    addButton(QStringLiteral("addpartbtn"), QStringLiteral("New Part Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("editpartbtn"), QStringLiteral("Edit Part Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletepartbtn"), QStringLiteral("Delete Part Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exportpartbtn"), QStringLiteral("Export Part Database"),
              QStringLiteral("document-export"), false);
    addButton(QStringLiteral("partattachmentbtn"), QStringLiteral("Open attachment file"),
              QStringLiteral("mail-attachment"), false);
    // Print sits in its own submenu, and a findChild lookup for the action must ask for the object
    // name Print8.
    addSubmenu(QStringLiteral("PrintOptions6"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print8"));
}
