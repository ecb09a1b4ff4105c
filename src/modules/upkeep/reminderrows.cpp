/*
 * Turns one grid row into a reminder colour: a ticked closed box or an empty Reminder cell gives
 * None, otherwise the Reminder text is parsed and passed to the shared date rule.
 */
#include "modules/upkeep/reminderrows.h"

#include "base/textconvert.h"
#include "grid/gridmodel.h"

ReminderColour rowReminderColour(const GridModel &grid, int row, const RowReminder &rule,
                                 const QDate &today, int dateBefore) {
    if (rule.closedCol >= 0 && grid.checked(row, rule.closedCol))
        return ReminderColour::None;
    const QString reminder = grid.cell(row, rule.reminderCol);
    if (reminder.isEmpty())
        return ReminderColour::None;
    return dateReminderColour(strToDateTime(reminder), today, dateBefore);
}
