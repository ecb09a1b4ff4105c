/*
 * Moves a part between its grid row and the part dialog, validates the row OK writes, and computes
 * the used-up price the dialog's calculator shows. Date and Reminder are both optional dates, read
 * with optionalDateFromCell and written with optionalDateCell.
 */
#include "modules/upkeep/partrecord.h"

#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "modules/records/amounts.h"
#include "vehicle/partcolumns.h"

PartEntry partEntryFromRow(const GridModel &grid, int row, const QDate &today) {
    using namespace PartCol;
    auto cell = [&](int col) { return grid.cell(row, col); };
    PartEntry e;
    e.partName = cell(PartName);
    e.vendor = cell(Vendor);
    e.quantity = cell(Quantity);
    e.unit = cell(Unit);
    e.unitPrice = cell(UnitPrice);
    e.purchasePrice = cell(TotalPurchasePrice);
    e.inStock = cell(InStockQuantity);
    e.totalPrice = cell(TotalUsedUpPrice);
    e.date = optionalDateFromCell(cell(Date), today);
    e.odometer = cell(Odometer);
    e.reminder = optionalDateFromCell(cell(Reminder), today);
    e.attachment = cell(Attachment);
    e.comment = memoText(cell(Comment));
    e.tax = cell(Tax);
    e.net = cell(Net);
    return e;
}

std::optional<QStringList> partRowCells(const PartEntry &e) {
    // Both required fields are tested before checkFigure, so an empty total returns nullopt
    // instead of throwing.
    if (e.partName.isEmpty() || e.totalPrice.isEmpty())
        return std::nullopt;
    // This runs before the list is built, so a total such as "abc" throws and no cells reach the
    // caller.
    checkFigure(QStringLiteral("Total Used Up Part Price"), e.totalPrice);
    return QStringList{e.partName,
                       e.vendor,
                       e.quantity,
                       e.unit,
                       e.unitPrice,
                       e.purchasePrice,
                       e.inStock,
                       e.totalPrice,
                       optionalDateCell(e.date),
                       e.odometer,
                       optionalDateCell(e.reminder),
                       e.attachment,
                       memoCell(e.comment),
                       e.tax,
                       e.net};
}

std::optional<QString> usedUpPartPrice(const QString &quantity, const QString &inStock,
                                       const QString &unitPrice) {
    // An empty field is not taken as zero.
    if (quantity.isEmpty() || inStock.isEmpty() || unitPrice.isEmpty())
        return std::nullopt;
    const double q = strToFloat(quantity);
    const double s = strToFloat(inStock);
    const double p = strToFloat(unitPrice);
    // Quantity 10, in stock 4 and unit price 2.5 give (10 - 4) x 2.5 = 15, fixed to DecimalT
    // places. A stock above the quantity gives a negative price.
    return calc::fixed((q - s) * p, decimalsSetting(Key::DecimalT));
}
