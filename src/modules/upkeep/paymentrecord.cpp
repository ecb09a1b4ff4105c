/*
 * Moves a payment between its grid row and the payment dialog, builds the cells OK writes, and
 * sets row visibility on the payment page. Completion here is not a tick: a row counts as open
 * while its Reminder cell holds text.
 */
#include "modules/upkeep/paymentrecord.h"

#include "base/formatsettings.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/upkeep/maintenancerows.h"
#include "vehicle/paymentcolumns.h"

PaymentEntry paymentEntryFromRow(const GridModel &grid, int row, const QDate &today) {
    using namespace PaymentCol;
    auto cell = [&](int col) { return grid.cell(row, col); };
    PaymentEntry e;
    e.date = cell(Date).isEmpty() ? today : strToDate(cell(Date));
    e.odometer = cell(Odometer);
    e.group = cell(Group);
    e.item = cell(Item);
    e.cost = cell(Cost);
    e.comment = memoText(cell(Comment));
    e.reminder = optionalDateFromCell(cell(Reminder), today);
    e.tax = cell(Tax);
    e.net = cell(Net);
    e.invoiceNo = cell(InvoiceNo);
    return e;
}

std::optional<QStringList> paymentRowCells(const PaymentEntry &e) {
    if (e.item.isEmpty() || e.group.isEmpty() || e.cost.isEmpty())
        return std::nullopt;
    // This runs after the empty checks and before the list is built, so a Cost like "abc" throws
    // with nothing returned.
    checkFigure(QStringLiteral("Cost"), e.cost);
    return QStringList{formatSettings().formatDate(e.date),
                       e.odometer,
                       e.group,
                       e.item,
                       e.cost,
                       memoCell(e.comment),
                       optionalDateCell(e.reminder),
                       e.tax,
                       e.net,
                       e.invoiceNo};
}

void hidePaymentRecords(GridModel &grid) {
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, !grid.cellView(r, PaymentCol::Reminder).isEmpty());
}

void filterPaymentsByGroup(GridModel &grid, const QString &filter) {
    filterRowsByText(grid, PaymentCol::Group, filter);
}
