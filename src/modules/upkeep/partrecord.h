#pragma once
// One purchased part as the part dialog holds it, the row its OK writes, and
// the dialog's two "=" calculators.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "modules/records/recordcells.h"

class GridModel;

struct PartEntry {
    QString partName, vendor, quantity, unit, unitPrice, purchasePrice, inStock, totalPrice;
    OptionalDate date;
    QString odometer;
    OptionalDate reminder;
    QString attachment, comment, tax, net; // comment: lines joined by LF
};

// The dialog's fields for an edit of `row`. Throws EConvertError for a Date
// or Reminder cell that does not read as a date.
PartEntry partEntryFromRow(const GridModel &grid, int row, const QDate &today);

// The fifteen cells OK writes, every text as typed; nullopt while Part Name
// or Total Used Up Part Price is empty (OK stays silent then). The Total
// Used Up Part Price feeds the part cost: blanks are taken, any other text
// must read as a number, else EConvertError and nothing is to be written.
std::optional<QStringList> partRowCells(const PartEntry &entry);

// (quantity - in stock) x unit price with [Settings] DecimalT decimals;
// nullopt unless all three are filled. Throws for a text that is no number.
std::optional<QString> usedUpPartPrice(const QString &quantity, const QString &inStock,
                                       const QString &unitPrice);
