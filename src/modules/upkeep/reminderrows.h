#pragma once
// The reminder colour of a part, payment or event row: the date rule of the
// reminder colours on its Reminder cell, the whole row one colour. A closed
// event keeps the grid's colour whatever its reminder.
#include <QDate>

#include "vehicle/remindercolours.h"

class GridModel;

struct RowReminder {
    int reminderCol = -1;
    int closedCol = -1; // a ticked box here leaves the row plain; -1: none
};

// None for an empty Reminder. Throws EConvertError for a Reminder that does
// not read as a date (and time) in the format in force.
ReminderColour rowReminderColour(const GridModel &grid, int row, const RowReminder &rule,
                                 const QDate &today, int dateBefore);
