// The part, payment, event and tyre records: the reminder colour of a row,
// hiding and the group filter, the part calculators, the tyre mileage, the
// child lists, the fields of an edit and the cells OK writes, and the
// figures OK refuses before anything is written.
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "modules/upkeep/eventrecord.h"
#include "modules/upkeep/partrecord.h"
#include "modules/upkeep/paymentrecord.h"
#include "modules/upkeep/reminderrows.h"
#include "modules/upkeep/tirerecord.h"
#include "storage/valuelist.h"
#include "testsupport.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"

#include <gtest/gtest.h>

namespace {
using C = ReminderColour;
// Fixed so reminder dates taken relative to it always give the same colours.
const QDate today(2024, 6, 15);

// Today plus offset days, in the date format the settings currently hold.
QString day(int offset) {
    return formatSettings().formatDate(today.addDays(offset));
}

// Appends a row and fills its cells from column 0 in order; later cells stay as addRow left them.
int addRow(GridModel &grid, const QStringList &cells) {
    const int row = grid.addRow();
    for (int c = 0; c < cells.size(); ++c)
        grid.setCell(row, c, cells[c]);
    return row;
}

// The texts of column col in visible rows only, from top to bottom.
QStringList visibleRows(const GridModel &grid, int col) {
    QStringList shown;
    for (int r = 0; r < grid.rows(); ++r)
        if (grid.rowVisible(r))
            shown << grid.cell(r, col);
    return shown;
}
} // namespace

TEST(UpkeepRecords, ReminderColoursOfPaymentAndEventRows) {
    DottedDateFormats formats;
    struct Case {
        const char *name;
        QString reminder;
        bool closed;
        int dateBefore;
        C colour;
    };
    // Red for a past reminder, Blue for today, Green when it lies fewer than dateBefore days ahead
    // (6 < 7 is Green, 7 is not). A time of day on today's date is no longer Blue, but a one-day
    // window makes it Green.
    const Case cases[] = {
        {"yesterday", day(-1), false, 0, C::Red},
        {"today", day(0), false, 0, C::Blue},
        {"in 6 days, 7 days early", day(6), false, 7, C::Green},
        {"in 7 days, 7 days early", day(7), false, 7, C::None},
        {"future with no window", day(1), false, 0, C::None},
        {"no reminder", "", false, 30, C::None},
        {"a closed event stays plain", day(-1), true, 0, C::None},
        {"today with a time of day is not today", day(0) + " 10:30", false, 0, C::None},
        {"today with a time, within a day's window", day(0) + " 10:30", false, 1, C::Green},
    };
    GridModel events{eventColumns()};
    // One row is reused; each case overwrites both its Reminder and Closed cells.
    const int row = events.addRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.setCell(row, EventCol::Reminder, c.reminder);
        events.setChecked(row, EventCol::Closed, c.closed);
        EXPECT_EQ(rowReminderColour(events, row, {EventCol::Reminder, EventCol::Closed}, today,
                                    c.dateBefore),
                  c.colour);
    }
    // A payment has no closed state; a Reminder in another format throws.
    GridModel payments{paymentColumns()};
    const int p = addRow(payments, {day(0), "", "Tax", "Road", "1", "", "2024-06-14"});
    // As added, the row's reminder does not read in the current format, so the colour call throws;
    // once yesterday is written in that format, it is Red.
    EXPECT_THROW(rowReminderColour(payments, p, {PaymentCol::Reminder}, today, 0), EConvertError);
    payments.setCell(p, PaymentCol::Reminder, day(-1));
    EXPECT_EQ(rowReminderColour(payments, p, {PaymentCol::Reminder}, today, 0), C::Red);
}

TEST(UpkeepRecords, HidingAndTheGroupFilter) {
    DottedDateFormats formats;
    GridModel payments{paymentColumns()};
    // Groups chosen to test substring matching, case folding and a letter outside a to z.
    for (const char *group : {"Insurance", "Oil", "Boiler service", "Öl"})
        addRow(payments, {day(0), "", group, "x", "1"});
    auto filter = [&](const QString &text) {
        filterPaymentsByGroup(payments, text);
        return visibleRows(payments, PaymentCol::Group);
    };
    EXPECT_EQ(filter("sur"), QStringList{"Insurance"});
    // Matching ignores case and matches substrings, so "oil" matches both Oil and Boiler service.
    EXPECT_EQ(filter("oil"), QStringList({"Oil", "Boiler service"}));
    EXPECT_EQ(filter("öl"), QStringList()); // only a to z are folded
    EXPECT_EQ(filter(""), QStringList({"Insurance", "Oil", "Boiler service", "Öl"}));

    // No reminder anywhere: hiding hides all; a filter then a hide decides anew.
    hidePaymentRecords(payments);
    // With no reminder in any row, every row is hidden.
    EXPECT_EQ(payments.visibleRowCount(), 0);
    payments.setCell(0, PaymentCol::Reminder, day(3));
    // The filter leaves two rows visible; the hide that follows shows only the row with a
    // reminder, so it decides afresh rather than narrowing the filter.
    filter("oil");
    hidePaymentRecords(payments);
    EXPECT_EQ(visibleRows(payments, PaymentCol::Group), QStringList{"Insurance"});
    // Hiding only changes visibility; no row is removed.
    EXPECT_EQ(payments.rows(), 4);

    GridModel events{eventColumns()};
    addRow(events, {"open", day(0), "", "", day(1), "False"});
    addRow(events, {"closed", day(0), "", "", "", "True"});
    addRow(events, {"closed with a reminder", day(0), "", "", day(1), "True"});
    // A closed row is hidden even when it has a reminder.
    hideClosedEvents(events);
    EXPECT_EQ(visibleRows(events, EventCol::Event), QStringList{"open"});

    GridModel tires{tireColumns()};
    addRow(tires, {"A"});
    hideInactiveTires(tires);
    EXPECT_EQ(tires.visibleRowCount(), 0); // nothing in use: all hidden
    tires.setChecked(0, TireCol::Status, true);
    hideInactiveTires(tires);
    hideInactiveTires(tires); // again: the same rule, no toggle
    EXPECT_EQ(tires.visibleRowCount(), 1);
}

TEST(UpkeepRecords, PartCalculators) {
    TempProgramFolder folder;
    DottedDateFormats formats;
    struct Case {
        const char *name;
        QChar separator;
        const char *decimals;
        QString quantity, inStock, unitPrice;
        QString purchase, usedUp;
    };
    // Traces: 4 × 2,5 = 10 → "10,0"; (4 − 1) × 3 = 9 → "9.00"; with stock above quantity, (2 − 5)
    // × 1.5 = −4.5; with no decimals, 3 × 2,5 = 7.5 rounds to "8" and (3 − 1) × 2,5 gives "5".
    const Case cases[] = {
        {"4 x 2,5 with one decimal", u',', "1", "4", "0", "2,5", "10,0", "10,0"},
        {"(4 - 1) x 3 with two decimals", u'.', "2", "4", "1", "3", "12.00", "9.00"},
        {"in stock above quantity", u'.', "1", "2", "5", "1.5", "3.0", "-4.5"},
        {"no decimals, no separator", u',', "0", "3", "1", "2,5", "8", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The results change with each case's separator and DecimalT, so both are set before the
        // calls.
        formatSettings().setDecimalSeparator(c.separator);
        settingsIni().writeString(Key::DecimalT, c.decimals);
        // value_or turns an empty result into "-", so a missing result fails the check visibly.
        EXPECT_EQ(totalFromQuantity(c.quantity, c.unitPrice).value_or("-"), c.purchase);
        EXPECT_EQ(usedUpPartPrice(c.quantity, c.inStock, c.unitPrice).value_or("-"), c.usedUp);
    }
    // An empty in-stock gives no result, not a zero.
    EXPECT_FALSE(usedUpPartPrice("4", "", "3"));
    // An unreadable unit price throws instead of giving no result.
    EXPECT_THROW(usedUpPartPrice("4", "1", "3x"), EConvertError);
}

TEST(UpkeepRecords, OkRefusesFiguresThatDoNotReadBeforeWriting) {
    DottedDateFormats formats;
    formatSettings().setDecimalSeparator(u',');
    PaymentEntry pay;
    pay.date = today;
    pay.group = "Tax";
    pay.item = "Road";
    PartEntry part;
    part.partName = "Filter";
    struct Case {
        QString figure;
        bool taken;
    };
    // Blank figures are taken as typed; letters, two separators with a comma decimal, and an
    // overflowing exponent are refused.
    for (const Case &c : {Case{"12,5", true}, Case{" ", true}, Case{"   ", true},
                          Case{"abc", false}, Case{"1,2,3", false}, Case{"1e999", false}}) {
        SCOPED_TRACE(c.figure.toStdString());
        pay.cost = part.totalPrice = c.figure;
        if (c.taken) {
            EXPECT_EQ(paymentRowCells(pay)->at(PaymentCol::Cost), c.figure);
            EXPECT_EQ(partRowCells(part)->at(PartCol::TotalUsedUpPrice), c.figure);
        } else {
            // The message names the field and quotes the figure as typed.
            EXPECT_EQ(thrown([&] { paymentRowCells(pay); }),
                      "EConvertError: Cost: '" + c.figure + "' is not a valid floating point value");
            EXPECT_THROW(partRowCells(part), EConvertError);
        }
    }
    // The mandatory fields: nothing, silently.
    pay.cost.clear();
    part.totalPrice.clear();
    // An empty mandatory figure gives no row, and nothing is thrown.
    EXPECT_FALSE(paymentRowCells(pay));
    EXPECT_FALSE(partRowCells(part));
    // Other figures stay as typed.
    part.totalPrice = "3";
    part.quantity = "many";
    part.tax = "19 %";
    // Quantity and tax are written as typed, without being read as numbers.
    EXPECT_EQ(partRowCells(part)->at(PartCol::Quantity), "many");
}

TEST(UpkeepRecords, TyreMileageAndOdometers) {
    DottedDateFormats formats;
    TireEntry e;
    e.maker = "Brand";
    e.operation = "Fitted";
    struct Case {
        QString from, to, mileage;
    };
    e.distance = "999"; // what the dialog shows plays no part
    // Mileage is To minus From: 12500 − 10000 = 2500, reversed −2500, 200 − 100.5 = 99.5; it is
    // empty when either end is empty.
    for (const Case &c : {Case{"10000", "12500", "2500"}, Case{"12500", "10000", "-2500"},
                          Case{"10000", "", ""}, Case{"", "", ""}, Case{"100.5", "200", "99.5"}}) {
        e.odometerFrom = c.from;
        e.odometerTo = c.to;
        EXPECT_EQ(tireRowCells(e)->at(TireCol::Mileage), c.mileage) << c.from << " " << c.to;
    }
    // Both a non-number and an overflowing value are refused, with the field named in the message.
    for (const char *bad : {"12a", "1e999"}) {
        e.odometerFrom = "100";
        e.odometerTo = bad;
        EXPECT_EQ(thrown([&] { tireRowCells(e); }),
                  QStringLiteral("EConvertError: Odometer To: '%1' is not a valid floating point "
                                 "value")
                      .arg(bad));
        e.odometerFrom = bad;
        e.odometerTo = "";
        EXPECT_THROW(tireRowCells(e), EConvertError) << bad; // checked even without the other
    }
    // Only Maker and Operation: every other cell empty, Status "False".
    TireEntry bare;
    bare.maker = "Brand";
    // Maker alone gives no row; Operation is required as well.
    EXPECT_FALSE(tireRowCells(bare));
    bare.operation = "Fitted";
    // Fifteen cells: Maker at 0, Operation at 9, and Status written "False" because the tyre is
    // not in use.
    EXPECT_EQ(tireRowCells(bare),
              QStringList({"Brand", "", "", "", "", "", "", "", "", "Fitted", "", "", "", "False",
                           ""}));
}

TEST(UpkeepRecords, ChildListsByParentText) {
    // The value list is shared, so it is emptied for this test and its snapshot is restored at the
    // end.
    ValueList::Snapshot saved = valueList().snapshot();
    valueList().restore({});
    valueList().append(ValueListGroup::PaymentGroup, {}, "Tax", {});
    valueList().append(ValueListGroup::PaymentItemName, "Tax", "Road", {});
    valueList().append(ValueListGroup::TireModel, "Tax", "Odd one", {}); // any group
    valueList().append(ValueListGroup::PaymentItemName, "Tax", "Road", {}); // duplicates kept
    valueList().append(ValueListGroup::PaymentItemName, "tax", "Lower", {});
    valueList().append(ValueListGroup::TireModel, "Brand", "Sport", "Sport local");
    // Children of "Tax" come from every group, in the order they were added and with duplicates;
    // the entry whose value is "Tax" has no parent, so it is not one of them.
    EXPECT_EQ(valueList().childrenByParent("Tax"), QStringList({"Road", "Odd one", "Road"}));
    // Where a fourth value is given, it is returned instead of the third.
    EXPECT_EQ(valueList().childrenByParent("Brand"), QStringList{"Sport local"});
    EXPECT_EQ(valueList().childrenByParent("BRAND"), QStringList()); // case counts
    valueList().restore(saved);
}

TEST(UpkeepRecords, EditFieldsAndTheCellsWrittenBack) {
    DottedDateFormats formats;
    // An event holding both a reminder and Closed opens closed; OK drops the reminder.
    GridModel events{eventColumns()};
    // The comment is stored with CRLF; the reminder is two days ahead and Closed is True.
    const int row = addRow(events, {"Recall", day(-3), "1200", "a\r\nb", day(2), "True"});
    EventEntry e = eventEntryFromRow(events, row, today);
    EXPECT_TRUE(e.closed);
    // The reminder box is off, but its date is kept.
    EXPECT_FALSE(e.reminder.on);
    EXPECT_EQ(e.reminder.date, today.addDays(2));
    // CRLF is read as LF, and eventRowCells writes CRLF again.
    EXPECT_EQ(e.comment, "a\nb");
    // The reminder cell is written empty because the entry's reminder is off.
    EXPECT_EQ(eventRowCells(e),
              QStringList({"Recall", day(-3), "1200", "a\r\nb", "", "True"}));

    // A part without dates opens with both boxes clear on today and writes
    // them back empty; a Date in another format stops the edit.
    GridModel parts{partColumns()};
    const int p = addRow(parts, {"Filter", "Shop", "2", "pc", "4", "8", "0", "8"});
    PartEntry pe = partEntryFromRow(parts, p, today);
    EXPECT_FALSE(pe.date.on);
    EXPECT_EQ(pe.date.date, today);
    pe.comment = "one\ntwo";
    const QStringList cells = *partRowCells(pe);
    // The first eight cells round-trip unchanged.
    EXPECT_EQ(cells.mid(0, 8), rowCells(parts, p).mid(0, 8));
    EXPECT_EQ(cells[PartCol::Date], "");
    EXPECT_EQ(cells[PartCol::Comment], "one\r\ntwo");
    // A Reminder in ISO form is enough to make reading the row throw.
    parts.setCell(p, PartCol::Reminder, "2024-06-20");
    EXPECT_EQ(thrown([&] { partEntryFromRow(parts, p, today); }),
              "EConvertError: '2024-06-20' is not a valid date");

    GridModel tires{tireColumns()};
    // Date From ten days back, no Date To, odometers 100 and 300, mileage 200, in use.
    const int t = addRow(tires, {"Brand", "Sport", "", "", day(-10), "", "100", "300", "", "Fit",
                                 "", "", "200", "True"});
    const TireEntry te = tireEntryFromRow(tires, t, today);
    EXPECT_TRUE(te.dateFrom.on);
    EXPECT_FALSE(te.dateTo.on);
    EXPECT_TRUE(te.inUse);
    // Writing the entry back gives exactly the cells it was read from.
    EXPECT_EQ(*tireRowCells(te), rowCells(tires, t));
}
