/*
 * Builds the payment page on the NextGrid11 grid: record buttons, a hide-completed button, a group
 * filter, and a popup with Unhide All Records and a print submenu. PaymentCommands connects each
 * widget by its object name, so the names here and there must match.
 */
#include "modules/upkeep/ui/paymentpage.h"

#include <QMenu>

PaymentPage::PaymentPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("paymentpage"), model, QStringLiteral("NextGrid11"),
                 QStringLiteral("paymentpopup"), parent) {
    addButton(QStringLiteral("addpaymentbtn"), QStringLiteral("New Payment Entry"),
              QStringLiteral("list-add"));
    addButton(QStringLiteral("editpaymentbtn"), QStringLiteral("Edit Payment Entry"),
              QStringLiteral("document-edit"), false);
    addButton(QStringLiteral("deletepaymentbtn"), QStringLiteral("Delete Payment Entry"),
              QStringLiteral("edit-delete"), false);
    addButton(QStringLiteral("exportpaymentbtn"), QStringLiteral("Export Payment Database"),
              QStringLiteral("document-export"), false);
    // Passes no false, like the add button, unlike the edit, delete and export buttons before it;
    // hiding does not use a selected row.
    addButton(QStringLiteral("hidepaymentrecordsbtn"), QStringLiteral("Hide Completed Records"),
              QStringLiteral("view-hidden"));
    addFilter(QStringLiteral("paymentfiltergrp"), QStringLiteral("paymentfilter"),
              QStringLiteral("paymentfilterbtn"));
    // Separators set the unhide item apart from the popup's other entries and from the print
    // submenu.
    popup()->addSeparator();
    popup()
        ->addAction(QStringLiteral("Unhide All Records"))
        ->setObjectName(QStringLiteral("UnhideAllRecords1"));
    popup()->addSeparator();
    addSubmenu(QStringLiteral("PrintOptions3"), QStringLiteral("Print Options"))
        ->addAction(QStringLiteral("Print"))
        ->setObjectName(QStringLiteral("Print5"));
}
