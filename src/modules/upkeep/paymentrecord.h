#pragma once
// One payment as the payment dialog holds it, the row its OK writes, and
// which payment rows show: hiding the completed ones (those without a
// reminder) and the filter on the Group. Hiding never removes a row, so the
// cost total and the reminder scan still count the hidden ones.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "modules/records/recordcells.h"

class GridModel;

struct PaymentEntry {
    QDate date;
    QString odometer, group, item, cost, comment; // comment: lines joined by LF
    OptionalDate reminder;
    QString tax, net, invoiceNo;
};

// The dialog's fields for an edit of `row` (an empty Date gives `today`).
// Throws EConvertError for a Date or Reminder cell that is no date.
PaymentEntry paymentEntryFromRow(const GridModel &grid, int row, const QDate &today);

// The ten cells OK writes, every text as typed; nullopt while Item, Group or
// Cost is empty. The Cost feeds the payment cost: blanks are taken, any
// other text must read as a number, else EConvertError.
std::optional<QStringList> paymentRowCells(const PaymentEntry &entry);

// Hide Completed Records: a row shows exactly when it has a reminder.
void hidePaymentRecords(GridModel &grid);
// The group filter: a row shows when the filter is empty or occurs in its
// Group, both upper-cased in the letters a to z only.
void filterPaymentsByGroup(GridModel &grid, const QString &filter);
