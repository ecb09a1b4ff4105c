/*
 * Builds the fuel page on ModulePage: its toolbar buttons, an Open File entry and a print submenu
 * on the grid's popup, a checkable admin-menu action and two underlined link buttons. Each widget
 * created here gets an object name.
 */
#include "modules/fuel/ui/fuelpage.h"

#include <QMenu>
#include <QToolButton>
#include <utility>

FuelPage::FuelPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("TntTabSheet12"), model, QStringLiteral("NextGrid1"),
                 QStringLiteral("fuelgridpopup"), parent) {
    addButton(QStringLiteral("addfuelbtn"), QStringLiteral("New Fuel Entry"),
              QStringLiteral("list-add"));
    // Edit, delete, export and attachment pass false as addButton's fourth argument; add and
    // import take its default.
    addButton(QStringLiteral("editfuelbtn"), QStringLiteral("Edit Fuel Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletefuelbtn"), QStringLiteral("Delete Fuel Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exportfuelbtn"), QStringLiteral("Export Fuel Database"),
              QStringLiteral("document-export"), false);
    addButton(QStringLiteral("attachbtn"), QStringLiteral("Open attachment file"),
              QStringLiteral("mail-attachment"), false);
    addButton(QStringLiteral("importigobtn"), QStringLiteral("Import iGO Primo Fuel File"),
              QStringLiteral("document-import"));
    popup()->addAction(QStringLiteral("Open File"))->setObjectName(QStringLiteral("OpenFile1"));
    addSubmenu(QStringLiteral("print2"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print1"));
    // The admin action is only made checkable here; this constructor connects nothing to it.
    QAction *zero =
        adminMenu()->addAction(QStringLiteral("Set First Fuel Entry Distance Always Zero"));
    zero->setObjectName(QStringLiteral("SetFirstFuelDitanceAlwaysZero1"));
    zero->setCheckable(true);
    // The two guide links at the end of the button bar.
    for (const auto &[name, caption] :
         {std::pair{"calcbtn", "Guide: how to calculate"},
          std::pair{"accuracybtn", "Odometer accuracy setting"}}) {
        // Each link is an auto-raised tool button with a pointing-hand cursor, styled in the
        // palette's link colour and underlined so it reads as a hyperlink rather than a button.
        auto *link = new QToolButton(this);
        link->setObjectName(QLatin1String(name));
        link->setText(QLatin1String(caption));
        link->setAutoRaise(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QToolButton { color: palette(link); "
                                           "text-decoration: underline; }"));
        addTool(link);
    }
}
