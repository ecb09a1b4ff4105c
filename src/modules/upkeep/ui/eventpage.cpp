/*
 * Builds the Event Log page as a grid page with five toolbar buttons, a popup entry, a separator
 * and a Print submenu. Each of these gets an object name that other code can find it by. The Edit,
 * Delete and Export buttons are created with false, and the three others without it.
 */
#include "modules/upkeep/ui/eventpage.h"

#include <QMenu>

EventPage::EventPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("eventpage"), model, QStringLiteral("NextGrid7"),
                 QStringLiteral("eventpopup"), parent) {
    addButton(QStringLiteral("addeventbtn"), QStringLiteral("New Event Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("editeventbtn"), QStringLiteral("Edit Event Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deleteeventbtn"), QStringLiteral("Delete Event Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exporteventbtn"), QStringLiteral("Export Event Database"),
              QStringLiteral("document-export"), false);
    addButton(QStringLiteral("hideeventbtn"), QStringLiteral("Hide Completed Records"),
              QStringLiteral("view-hidden"));
    // The action is given an object name so that a handler elsewhere can find it with findChild.
    popup()
        ->addAction(QStringLiteral("Unhide All Records"))
        ->setObjectName(QStringLiteral("UnhideAllRecords3"));
    // The separator keeps the unhide entry apart from the Print Options submenu that is added
    // next.
    popup()->addSeparator();
    addSubmenu(QStringLiteral("PrintOptions1"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print3"));
}
