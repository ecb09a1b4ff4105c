// The maintenance rows' look and visibility: reminder colours by due date and
// odometer against a pinned today, the done look, Hide Completed, Unhide and
// the task-type filter.
#include "base/formatsettings.h"
#include "grid/gridmodel.h"
#include "modules/upkeep/maintenancerows.h"
#include "testsupport.h"
#include "vehicle/maintenancecolumns.h"

#include <gtest/gtest.h>

namespace {
using C = ReminderColour;
// Pinned so that day(offset) gives dates relative to a fixed today, formatted with the current
// format settings.
const QDate today(2024, 6, 15);

QString day(int offset) {
    return formatSettings().formatDate(today.addDays(offset));
}
} // namespace

TEST(MaintenanceRows, ColoursByDueValuesAndTheDoneLook) {
    DottedDateFormats formats;
    using namespace MaintenanceCol;
    struct Case {
        const char *name;
        bool done, recurring;
        QString date, odometer, dueDate, dueOdometer;
        int dateBefore, odometerBefore;
        double current;
        C colour;
        bool lookDone = false;
    };
    // Recurring rows are judged by DueDate and DueOdometer and ignore Date and Odometer; plain
    // rows do the reverse. A due date 3 days ahead with a 5-day window is green, but exactly 5
    // days ahead is not, so the window's end is exclusive. A due odometer of 10500 with a 1000
    // window is green at 10000, and that green outranks the passed due date. A current reading of
    // 0 gives no red.
    const Case cases[] = {
        {"done wins over an overdue date", true, true, day(-9), "1", day(-9), "1", 0, 0, 5000,
         C::None, true},
        {"recurring due today", false, true, day(-99), "", day(0), "", 0, 0, 0, C::Blue},
        {"recurring overdue", false, true, day(0), "", day(-1), "", 0, 0, 0, C::Red},
        {"recurring in the window", false, true, "", "", day(3), "", 5, 0, 0, C::Green},
        {"recurring future, no window", false, true, "", "", day(3), "", 0, 0, 0, C::None},
        {"recurring exactly at the window's end", false, true, "", "", day(5), "", 5, 0, 0,
         C::None},
        {"recurring ignores its own date", false, true, day(-30), "100", "", "", 0, 0, 5000,
         C::None},
        {"overdue date, odometer in the early window: green", false, true, "", "", day(-1),
         "10500", 0, 1000, 10000, C::Green},
        {"overdue odometer", false, true, "", "", "", "9000", 0, 1000, 10000, C::Red},
        {"no refuelling: nothing red", false, true, "", "", "", "0", 0, 0, 0, C::None},
        {"plain passed date", false, false, day(-1), "", "", "", 0, 0, 0, C::Red},
        {"plain odometer passed", false, false, day(10), "9000", "", "", 0, 0, 10000, C::Red},
        {"plain odometer \"0\" never red", false, false, "", "0", "", "", 0, 0, 10000, C::None},
        {"plain odometer: no early green", false, false, "", "10500", "", "", 0, 1000, 10000,
         C::None},
        {"plain ignores the due values", false, false, "", "", day(-5), "1", 0, 0, 10000,
         C::None},
    };
    // One row is reused for every case, so each case sets all six cells the look reads.
    GridModel grid{maintenanceColumns()};
    const int row = grid.addRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.setChecked(row, Done, c.done);
        grid.setChecked(row, Recurring, c.recurring);
        grid.setCell(row, Date, c.date);
        grid.setCell(row, Odometer, c.odometer);
        grid.setCell(row, DueDate, c.dueDate);
        grid.setCell(row, DueOdometer, c.dueOdometer);
        // The context carries today, the day and odometer windows before due, and the current
        // odometer; the later calls pass only today.
        const TaskLook look = taskLook(grid, row, {today, c.dateBefore, c.odometerBefore, c.current});
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.done, c.lookDone);
    }

    // A due value that does not read is a conversion error, not a colour.
    grid.setChecked(row, Done, false);
    grid.setChecked(row, Recurring, true);
    grid.setCell(row, DueDate, "someday");
    // Unreadable due values throw EConvertError instead of yielding a colour, for the date first
    // and then the odometer.
    EXPECT_EQ(thrown([&] { taskLook(grid, row, {today}); }),
              "EConvertError: 'someday' is not a valid date and time");
    grid.setCell(row, DueDate, "");
    grid.setCell(row, DueOdometer, "far");
    EXPECT_EQ(thrown([&] { taskLook(grid, row, {today}); }),
              "EConvertError: 'far' is not a valid floating point value");
}

TEST(MaintenanceRows, HideCompletedUnhideAndTheTaskTypeFilter) {
    GridModel grid{maintenanceColumns()};
    const struct {
        const char *type;
        bool done;
    } rows[] = {{"Oil", false},  {"OIL CHANGE", true}, {"Boiler service", false},
                {"Brakes", false}, {"öl", false},       {"Öl", false}};
    for (const auto &r : rows) {
        const int row = grid.addRow();
        grid.setCell(row, MaintenanceCol::TaskType, r.type);
        grid.setChecked(row, MaintenanceCol::Done, r.done);
    }
    auto visible = [&] {
        QStringList out;
        for (int r = 0; r < grid.rows(); ++r)
            if (grid.rowVisible(r))
                out << grid.cell(r, MaintenanceCol::TaskType);
        return out;
    };
    // The type filter is a case-insensitive substring match, so "oil" finds "Boiler service" too,
    // but not "öl" or "Öl".
    filterTasksByType(grid, "oil");
    EXPECT_EQ(visible(), QStringList({"Oil", "OIL CHANGE", "Boiler service"}));
    // Only a to z change case: "ö" finds itself, not "Ö".
    filterTasksByType(grid, "öl");
    EXPECT_EQ(visible(), QStringList({"öl"}));
    // Hide Completed shows again what the filter hid, unless it is done.
    hideCompletedTasks(grid);
    // Only the done "OIL CHANGE" stays hidden, while the rows the "öl" filter had hidden come
    // back.
    EXPECT_EQ(visible(), QStringList({"Oil", "Boiler service", "Brakes", "öl", "Öl"}));
    filterTasksByType(grid, "");
    EXPECT_EQ(visible().size(), grid.rows());
    hideCompletedTasks(grid);
    // unhideAllRows shows done rows again after Hide Completed hid them.
    unhideAllRows(grid);
    EXPECT_EQ(visible().size(), grid.rows());
    // Only a to z are raised to upper case, so "ß" and "ÿ" pass through unchanged.
    EXPECT_EQ(upperCaseAZ(u"straße ÿz"), "STRAßE ÿZ");
}
