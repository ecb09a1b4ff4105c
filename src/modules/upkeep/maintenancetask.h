#pragma once
// One maintenance task as the task dialog holds it, the checks and cells of
// its OK, and the recurring follow-up: completing a recurring task hands its
// next occurrence over, which the maintenance page appends as a new row and
// opens. Everything OK converts is converted before the first cell is
// written, so a text that does not read leaves the grid and the hand-over as
// they were.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class GridModel;

struct TaskEntry {
    QDate date;
    QString odometer, taskType, taskName, cost, attachment;
    bool done = false;
    bool recurring = false;
    QString freqDay, freqOdometer;
    QDate dueDate;
    QString dueOdometer;
    QString comment;   // lines separated by "\n"
    QStringList parts; // one line per part
    QString tax, net, serviceName, partCost, laborCost, workload, invoiceNo, maintenanceType;
};

// The values of a completed recurring task's next occurrence.
struct PendingRecurringTask {
    bool Pending = false;
    QString TaskType, TaskName, FrequencyDays, FrequencyOdometer;
    QDate NextDueDate;
    QString NextDueOdometer;
};

// The dialog's fields for an edit of `row`: Due Date from cell 10 for a
// recurring task (today when empty), else today; an empty Date is today.
// Throws EConvertError for a Date or Due Date cell that is no date.
TaskEntry taskEntryFromRow(const GridModel &grid, int row, const QDate &today);

// What OK makes of the dialog's fields.
struct TaskOk {
    // The recurrence check that failed, as its message line (21, 19 or 20,
    // checked in that order); -1 when they passed.
    int warning = -1;
    // A mandatory field (Odometer, Task Type, Task Name, Cost) is empty: OK
    // stops without a word.
    bool incomplete = false;
    QStringList cells; // the row's 22 cells, when both passed
    // The next occurrence, when a recurring task was completed in this
    // showing of the dialog (Done clear at show, ticked now).
    std::optional<PendingRecurringTask> handOver;

    bool accepted() const { return warning < 0 && !incomplete; }
};

// Runs OK's checks and builds the cells and the hand-over. Cost is written
// with [Settings] DecimalC decimals (a whole number; a negative count means
// none, more than 15 count as 15); the hand-over reads Freq Day as a whole
// number and Odometer and Freq Odometer as numbers. Throws EConvertError for
// any of these that does not read; nothing has been written then.
TaskOk taskOk(const TaskEntry &entry, bool doneAtShow, const QDate &today);

// The row the follow-up step appends: today's date, odometer and cost "0",
// recurring, with the frequencies and next due values of the hand-over.
QStringList followUpCells(const PendingRecurringTask &pending, const QDate &today);

// The follow-up step: when a hand-over is pending, clears it and appends its
// row; returns that row, or -1 when nothing was pending.
int AppendRecurringFollowUp(GridModel &grid, PendingRecurringTask &pending, const QDate &today);

// The part picker's result for a row of the parts grid: Part Name, Quantity
// and Total Used Up Part Price joined by ";", as they stand.
QString pickedPartRef(const GridModel &parts, int row);
