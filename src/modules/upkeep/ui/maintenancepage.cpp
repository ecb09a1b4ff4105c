/*
 * Builds the Maintenance page: seven toolbar buttons, a type filter, two popup actions and a Print
 * submenu. Each gets the object name that MaintenanceCommands looks it up by. The edit, delete,
 * export and attachment buttons are created with false; the commands turn the first three on when
 * a cell is clicked.
 */
#include "modules/upkeep/ui/maintenancepage.h"

#include <QMenu>

MaintenancePage::MaintenancePage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("maintenancepage"), model, QStringLiteral("NextGrid2"),
                 QStringLiteral("taskgridpopup"), parent) {
    addButton(QStringLiteral("addmaintenancebtn"), QStringLiteral("New Maintenance Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("editmaintenancebtn"), QStringLiteral("Edit Maintenance Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletemaintenancebtn"), QStringLiteral("Delete Maintenance Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exportmaintenancebtn"), QStringLiteral("Export Maintenance Database"),
              QStringLiteral("document-export"), false);
    // The commands enable this one only when the selected row's attachment file exists.
    addButton(QStringLiteral("attachmaintenancebtn"), QStringLiteral("Open attachment file"),
              QStringLiteral("mail-attachment"), false);
    addButton(QStringLiteral("hidecompletemaintenancebtn"),
              QStringLiteral("Hide Completed Records"), QStringLiteral("view-hidden"));
    addButton(QStringLiteral("templatebtn"), QStringLiteral("Maintenance Templates"),
              QStringLiteral("document-properties"));
    // The box and button names must stay filtertext and filterbtn, because filterbtnClick and the
    // command wiring search for exactly those names.
    addFilter(QStringLiteral("filtergrp"), QStringLiteral("filtertext"),
              QStringLiteral("filterbtn"));
    // UnhideAllRcords1 and OpenFile3 must match the names the commands search for letter for
    // letter. Otherwise their clicks reach no handler.
    popup()
        ->addAction(QStringLiteral("Unhide All Records"))
        ->setObjectName(QStringLiteral("UnhideAllRcords1"));
    popup()->addAction(QStringLiteral("Open File"))->setObjectName(QStringLiteral("OpenFile3"));
    addSubmenu(QStringLiteral("printoptions"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("print"));
}
