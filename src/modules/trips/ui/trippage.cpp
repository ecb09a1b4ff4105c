/*
 * Builds the trip page on the shared module page, naming its grid and popup, with four buttons,
 * three of them passed false: edit, delete and export, which the trip commands enable on a cell
 * click; a Print Options submenu holds one Print action.
 */
#include "modules/trips/ui/trippage.h"

#include <QMenu>

TripPage::TripPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("trippage"), model, QStringLiteral("NextGrid8"),
                 QStringLiteral("trippopup"), parent) {
    addButton(QStringLiteral("addtripbtn"), QStringLiteral("New Trip Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("edittripbtn"), QStringLiteral("Edit Trip Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletetripbtn"), QStringLiteral("Delete Trip Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exporttripbtn"), QStringLiteral("Export Trip Database"),
              QStringLiteral("document-export"), false);
    addSubmenu(QStringLiteral("PrintOptions2"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print4"));
}
