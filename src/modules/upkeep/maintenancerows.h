#pragma once
// How the maintenance rows look and which of them show: the reminder colour
// of a task by its due values, the look of a completed one, hiding the
// completed tasks and filtering by task type. Hiding never removes a row, so
// every total and reminder still counts the hidden ones.
#include <QDate>
#include <QString>

#include "vehicle/remindercolours.h"

class GridModel;

// The figures a repaint judges the rows against.
struct TaskReminderInputs {
    QDate today;
    int dateBefore = 0;       // [Settings] DateBefore
    int odometerBefore = 0;   // [Settings] OdometerBefore
    double currentOdometer = 0;
};

struct TaskLook {
    bool done = false; // grey and struck out, whatever its dates
    ReminderColour colour = ReminderColour::None;
};

// A done task is only done. A recurring task is due by its Due Date and then
// its Due Odometer (green within the early distance, red once passed); a
// plain one by its Date and then its Odometer, which only turns red once
// passed and never when it is "0". Empty cells take no part. Throws
// EConvertError for a date or odometer cell that does not read.
TaskLook taskLook(const GridModel &grid, int row, const TaskReminderInputs &in);

// Hide Completed Records: a row shows exactly when it is not done.
void hideCompletedTasks(GridModel &grid);
// Unhide All Records.
void unhideAllRows(GridModel &grid);
// The task-type filter: a row shows when the filter is empty or occurs in its
// Task Type, both upper-cased in the letters a to z only.
void filterTasksByType(GridModel &grid, const QString &filter);
// The same filter on any column.
void filterRowsByText(GridModel &grid, int col, const QString &filter);
// Upper case for the letters a to z; every other character as it is.
QString upperCaseAZ(QStringView text);
