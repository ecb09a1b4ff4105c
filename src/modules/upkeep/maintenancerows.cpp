/*
 * Decides each maintenance row's look and whether it shows. taskLook reads one row's Done,
 * Recurring and due or planned cells and passes the date colour and then the odometer colour
 * through over(), so the odometer verdict wins when both give one. The hide, unhide and filter
 * helpers only toggle row visibility, and the filters match through upperCaseAZ.
 */
#include "modules/upkeep/maintenancerows.h"

#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "vehicle/maintenancecolumns.h"

namespace {
// A later colour replaces an earlier one; None replaces nothing.
void over(ReminderColour &colour, ReminderColour next) {
    if (next != ReminderColour::None)
        colour = next;
}
} // namespace

TaskLook taskLook(const GridModel &grid, int row, const TaskReminderInputs &in) {
    using namespace MaintenanceCol;
    TaskLook look;
    // A done row returns before any cell is converted, so its dates and odometers are never read
    // and cannot throw.
    if (grid.checked(row, Done)) {
        look.done = true;
        return look;
    }
    const bool recurring = grid.checked(row, Recurring);
    const QString date = grid.cell(row, recurring ? DueDate : Date);
    const QString odometer = grid.cell(row, recurring ? DueOdometer : Odometer);
    if (!date.isEmpty())
        over(look.colour, dateReminderColour(strToDateTime(date), in.today, in.dateBefore));
    if (recurring) {
        if (!odometer.isEmpty())
            over(look.colour, odometerReminderColour(strToFloat(odometer), in.currentOdometer,
                                                     in.odometerBefore));
    } else if (!odometer.isEmpty() && odometer != u"0" &&
               in.currentOdometer > strToFloat(odometer)) {
        // The comparison is strict: at current 12000 and a planned 12000 the row stays uncoloured,
        // while at 12001 it is red. This assignment replaces any date colour directly.
        look.colour = ReminderColour::Red; // no early green for a planned task's odometer
    }
    return look;
}

void hideCompletedTasks(GridModel &grid) {
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, !grid.checked(r, MaintenanceCol::Done));
}

void unhideAllRows(GridModel &grid) {
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, true);
}

QString upperCaseAZ(QStringView text) {
    QString out = text.toString();
    // Only ASCII letters shift, by the fixed distance between 'a' and 'A'; accented letters keep
    // their case, so a filter "é" never matches a cell "É".
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

void filterRowsByText(GridModel &grid, int col, const QString &filter) {
    const QString f = upperCaseAZ(filter);
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, f.isEmpty() || upperCaseAZ(grid.cellView(r, col)).contains(f));
}

void filterTasksByType(GridModel &grid, const QString &filter) {
    filterRowsByText(grid, MaintenanceCol::TaskType, filter);
}
