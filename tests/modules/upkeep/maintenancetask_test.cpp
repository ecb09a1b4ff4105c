// The task dialog's OK as rules: the recurrence checks in their order, the
// cells it writes, the hand-over of a completed recurring task and the
// follow-up row made from it; a text that does not convert stops OK before
// anything is written or handed over.
#include "base/formatsettings.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "modules/upkeep/maintenancetask.h"
#include "testsupport.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"

#include <gtest/gtest.h>

namespace {

// Fixed day passed as "today" to every call, so the expected date cells are constant strings. It
// is also the base entry's due date, hence "15.06.2024" in the completed rows.
const QDate today(2024, 6, 15);

// A complete entry that is neither done nor recurring, with all four fields that OK demands
// filled. Each case edits a fresh copy of it.
TaskEntry task() {
    TaskEntry e;
    e.date = QDate(2024, 3, 10);
    e.odometer = "500";
    e.taskType = "Engine";
    e.taskName = "Oil change";
    e.cost = "80";
    e.dueDate = today;
    return e;
}

// formats gives the dotted day-first dates that the expected strings use, such as "10.03.2024".
class MaintenanceTask : public ::testing::Test {
protected:
    TempProgramFolder folder;
    DottedDateFormats formats;
};

} // namespace

namespace {
// Returns an edit that marks the entry done and recurring and sets both frequencies and the due
// odometer. Odometer and date default to the base entry's values.
std::function<void(TaskEntry &)> completed(const char *freqDay, const char *freqOdo,
                                           const char *dueOdo, const char *odometer = "500",
                                           QDate date = {2024, 3, 10}) {
    return [=](TaskEntry &e) {
        e.done = e.recurring = true;
        e.freqDay = freqDay;
        e.freqOdometer = freqOdo;
        e.dueOdometer = dueOdo;
        e.odometer = odometer;
        e.date = date;
    };
}
} // namespace

TEST_F(MaintenanceTask, RecurringRulesCellsHandOverAndFollowUp) {
    using namespace MaintenanceCol;
    // cells8to11 holds the four cells from FreqDay on in the row OK writes, and followUp8to11 the
    // same four in the follow-up row. cost is the Cost cell after formatting to DecimalC places.
    struct Case {
        const char *name;
        std::function<void(TaskEntry &)> edit;
        bool doneAtShow;
        QChar decimal;
        const char *decimalC;
        QStringList cells8to11;
        QStringList followUp8to11; // empty: nothing handed over
        QString cost;
    };
    // Worked cases: 10 Mar + 30 days is 9 Apr, and odometer 500 + 250 is 750. In 2024, 30 Jan + 30
    // days is 29 Feb. With Freq Odometer alone the completed row's due date stays empty and the
    // follow-up is due today; its due odometer is 500 + 250 = 750, not the 900 typed.
    const Case cases[] = {
        {"10 Mar + 30 days, 500 + 250", completed("30", "250", "750"), false, u'.', "1",
         {"30", "250", "15.06.2024", "750"}, {"30", "250", "09.04.2024", "750"}, "80.0"},
        {"30 Jan 2024 + 30 is 29 Feb", completed("30", "", "", "500", {2024, 1, 30}), false, u'.',
         "1", {"30", "", "15.06.2024", ""}, {"30", "", "29.02.2024", ""}, "80.0"},
        {"10 + 0.5", completed("", "0.5", "10.5", "10"), false, u'.', "1",
         {"", "0.5", "", "10.5"}, {"", "0.5", "15.06.2024", "10.5"}, "80.0"},
        {"10 + 0,5 with a decimal comma", completed("", "0,5", "10,5", "10"), false, u',', "1",
         {"", "0,5", "", "10,5"}, {"", "0,5", "15.06.2024", "10,5"}, "80,0"},
        {"Freq Day only", completed("30", "", ""), false, u'.', "1",
         {"30", "", "15.06.2024", ""}, {"30", "", "09.04.2024", ""}, "80.0"},
        {"Freq Odometer only: empty Due Date, next due today", completed("", "250", "900"),
         false, u'.', "1", {"", "250", "", "900"}, {"", "250", "15.06.2024", "750"}, "80.0"},
        {"Done at show: no hand-over", completed("30", "", ""), true, u'.', "1",
         {"30", "", "15.06.2024", ""}, {}, "80.0"},
        {"Recurring clear: 8 to 11 empty",
         [](TaskEntry &e) {
             e.done = true;
             e.freqDay = "30";
         },
         false, u'.', "1", {"", "", "", ""}, {}, "80.0"},
        {"Cost 12.5 with DecimalC 2", [](TaskEntry &e) { e.cost = "12.5"; }, false, u'.', "2",
         {"", "", "", ""}, {}, "12.50"},
        {"Cost 12,5 with DecimalC 2", [](TaskEntry &e) { e.cost = "12,5"; }, false, u',', "2",
         {"", "", "", ""}, {}, "12,50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are set before taskOk because it reads and writes numbers with them; the
        // decimal-comma cases need ',' in the input and expect it in the output.
        formatSettings().setDecimalSeparator(c.decimal);
        settingsIni().writeString(Key::DecimalC, c.decimalC);
        TaskEntry e = task();
        c.edit(e);
        // doneAtShow says whether the task was already done when the dialog opened. A task done at
        // that point hands nothing over, even when it is recurring.
        const TaskOk ok = taskOk(e, c.doneAtShow, today);
        ASSERT_TRUE(ok.accepted());
        ASSERT_EQ(ok.cells.size(), Count);
        // The cells go into a fresh grid, so AppendRecurringFollowUp finds the completed row at
        // index 0 and appends after it.
        GridModel grid{maintenanceColumns()};
        const int row = grid.addRow();
        for (int col = 0; col < Count; ++col)
            grid.setCell(row, col, ok.cells[col]);
        // A default PendingRecurringTask is not pending, so cases without a hand-over run the
        // step's empty path.
        PendingRecurringTask pending;
        if (ok.handOver)
            pending = *ok.handOver;
        EXPECT_EQ(rowCells(grid, 0).mid(FreqDay, 4), c.cells8to11);
        EXPECT_EQ(grid.cell(0, Cost), c.cost);
        EXPECT_EQ(pending.Pending, !c.followUp8to11.isEmpty());
        // The step returns the new row's index, or -1 when nothing is pending. It clears Pending
        // either way, as the next line checks.
        const int follow = AppendRecurringFollowUp(grid, pending, today);
        EXPECT_FALSE(pending.Pending);
        if (c.followUp8to11.isEmpty()) {
            EXPECT_EQ(follow, -1);
            continue;
        }
        ASSERT_EQ(follow, 1);
        // The follow-up starts today with odometer and cost "0" and copies type and name. Its
        // sixth cell is empty, and its next two cells read "False" then "True".
        EXPECT_EQ(rowCells(grid, 1).mid(0, 8),
                  QStringList({"15.06.2024", "0", "Engine", "Oil change", "0", "", "False",
                               "True"}));
        EXPECT_EQ(rowCells(grid, 1).mid(FreqDay, 4), c.followUp8to11);
        // Every cell from Comment to the last column is empty in the follow-up.
        EXPECT_EQ(rowCells(grid, 1).mid(Comment), QStringList(Count - Comment, QString()));
        // The step consumed the hand-over: a second run appends nothing.
        EXPECT_EQ(AppendRecurringFollowUp(grid, pending, today), -1);
    }
}

// A failed check returns a TaskOk with a warning number and no cells. A failed conversion throws
// instead, and thrown captures it as text; thrown gives an empty string when nothing is thrown.
TEST_F(MaintenanceTask, RefusedChecksAndConversionsWriteAndHandOverNothing) {
    struct Case {
        const char *name;
        std::function<void(TaskEntry &)> edit;
        const char *decimalC;
        int warning;
        QString error;
    };
    // "Due Odometer alone" is refused although the entry is not recurring. "DecimalC no whole
    // number" fails on the setting, not on the entry. "30.5" fails because Freq Day is read as an
    // integer, while Odometer and Freq Odometer are read as floating point.
    const Case cases[] = {
        {"Freq Odometer without Due Odometer", completed("", "250", ""), "1", 19, {}},
        {"Recurring without a frequency", completed("", "", ""), "1", 21, {}},
        {"Due Odometer alone", [](TaskEntry &e) { e.dueOdometer = "900"; }, "1", 20, {}},
        {"Freq Day 30.5", completed("30.5", "", ""), "1", -1,
         "EConvertError: '30.5' is not a valid integer value"},
        {"Cost no number", [](TaskEntry &e) { e.cost = "8o"; }, "1", -1,
         "EConvertError: '8o' is not a valid floating point value"},
        {"DecimalC no whole number", [](TaskEntry &) {}, "1.5", -1,
         "EConvertError: '1.5' is not a valid integer value"},
        {"Odometer no number on completion", completed("", "250", "750", "5OO"), "1", -1,
         "EConvertError: '5OO' is not a valid floating point value"},
        {"Freq Odometer no number on completion", completed("", "2x", "750"), "1", -1,
         "EConvertError: '2x' is not a valid floating point value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settingsIni().writeString(Key::DecimalC, c.decimalC);
        TaskEntry e = task();
        c.edit(e);
        // ok stays empty when taskOk throws, which shows that no result is produced at all.
        std::optional<TaskOk> ok;
        EXPECT_EQ(thrown([&] { ok = taskOk(e, false, today); }), c.error);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(ok->warning, c.warning);
            EXPECT_FALSE(ok->accepted());
            EXPECT_TRUE(ok->cells.isEmpty());
            EXPECT_FALSE(ok->handOver);
        } else {
            EXPECT_FALSE(ok); // nothing to write
        }
    }
}

TEST_F(MaintenanceTask, CellsOfOneTaskAndBackIntoTheDialog) {
    TaskEntry e = task();
    e.attachment = "2024/oil.pdf";
    e.recurring = true;
    e.freqDay = "30";
    e.dueDate = QDate(2024, 7, 1);
    // The comment's LF and the parts list are stored with CRLF line ends in their cells, and
    // taskEntryFromRow splits them back.
    e.comment = "two\nlines";
    e.parts = QStringList{"Filter;1;9.5", "Oil;4;40"};
    e.tax = "19%";
    e.maintenanceType = "Service";
    // The task is recurring but not done, so OK hands nothing over.
    const TaskOk ok = taskOk(e, false, today);
    ASSERT_TRUE(ok.accepted());
    EXPECT_FALSE(ok.handOver);
    EXPECT_EQ(ok.cells[MaintenanceCol::Date], "10.03.2024");
    EXPECT_EQ(ok.cells[MaintenanceCol::Comment], "two\r\nlines");
    EXPECT_EQ(ok.cells[MaintenanceCol::Parts], "Filter;1;9.5\r\nOil;4;40");
    EXPECT_EQ(ok.cells[MaintenanceCol::MaintenanceType], "Service");

    GridModel grid{maintenanceColumns()};
    const int row = grid.addRow();
    for (int col = 0; col < MaintenanceCol::Count; ++col)
        grid.setCell(row, col, ok.cells[col]);
    const TaskEntry back = taskEntryFromRow(grid, row, today);
    EXPECT_EQ(back.date, e.date);
    EXPECT_EQ(back.dueDate, e.dueDate);
    EXPECT_EQ(back.parts, e.parts);
    EXPECT_EQ(back.comment, e.comment);
    EXPECT_TRUE(back.recurring);
    // Cost comes back as OK wrote it, with one decimal place, not as the "80" that was typed.
    EXPECT_EQ(back.cost, "80.0");

    // Not recurring: the due date shown is today whatever the cell holds.
    grid.setChecked(row, MaintenanceCol::Recurring, false);
    EXPECT_EQ(taskEntryFromRow(grid, row, today).dueDate, today);
    // A due date that does not read stops the edit.
    grid.setChecked(row, MaintenanceCol::Recurring, true);
    grid.setCell(row, MaintenanceCol::DueDate, "soon");
    EXPECT_EQ(thrown([&] { taskEntryFromRow(grid, row, today); }),
              "EConvertError: 'soon' is not a valid date");
}

TEST_F(MaintenanceTask, EmptyMandatoryFieldStopsSilentlyAfterTheRecurrenceChecks) {
    // Pointers to members let one loop clear each of the four mandatory fields in turn, each on a
    // fresh copy.
    for (auto clear : {&TaskEntry::odometer, &TaskEntry::taskType, &TaskEntry::taskName,
                       &TaskEntry::cost}) {
        TaskEntry e = task();
        e.*clear = QString();
        // A cleared field sets incomplete with warning -1, so OK stops without a message.
        const TaskOk ok = taskOk(e, false, today);
        EXPECT_TRUE(ok.incomplete);
        EXPECT_EQ(ok.warning, -1);
        e.dueOdometer = "900"; // the recurrence checks come first
        EXPECT_EQ(taskOk(e, false, today).warning, 20);
    }
}

// pickedPartRef joins the name, quantity and total used-up price with ';'. An empty quantity
// leaves an empty middle field, and the price is copied as the cell's text "9.50", not
// reformatted.
TEST_F(MaintenanceTask, PickedPartRefJoinsNameQuantityAndUsedUpPrice) {
    GridModel parts{partColumns()};
    const int row = parts.addRow();
    parts.setCell(row, PartCol::PartName, "Filter");
    parts.setCell(row, PartCol::TotalUsedUpPrice, "9.50");
    EXPECT_EQ(pickedPartRef(parts, row), "Filter;;9.50");
    parts.setCell(row, PartCol::Quantity, "2");
    EXPECT_EQ(pickedPartRef(parts, row), "Filter;2;9.50");
}
