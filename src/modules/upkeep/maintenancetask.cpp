/*
 * Carries a maintenance task between its grid row, the task dialog and the follow-up row of a
 * recurring task. taskOk validates a TaskEntry and, in one pass, builds the row's cells and, when
 * due, a PendingRecurringTask. The caller keeps that hand-over and later passes it to
 * AppendRecurringFollowUp, which clears its Pending flag and appends the row followUpCells builds.
 */
#include "modules/upkeep/maintenancetask.h"

#include <algorithm>

#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "modules/records/amounts.h"
#include "modules/records/recordcells.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"

namespace {
QString checkText(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QStringList memoLines(const QString &cell) {
    const QString text = memoText(cell);
    // An empty memo yields an empty list rather than one empty line, so a task without parts
    // writes an empty Parts cell again.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}
} // namespace

TaskEntry taskEntryFromRow(const GridModel &grid, int row, const QDate &today) {
    using namespace MaintenanceCol;
    auto cell = [&](int col) { return grid.cell(row, col); };
    TaskEntry e;
    e.date = cell(Date).isEmpty() ? today : strToDate(cell(Date));
    e.odometer = cell(Odometer);
    e.taskType = cell(TaskType);
    e.taskName = cell(TaskName);
    e.cost = cell(Cost);
    e.attachment = cell(Invoice);
    e.done = grid.checked(row, Done);
    e.recurring = grid.checked(row, Recurring);
    e.freqDay = cell(FreqDay);
    e.freqOdometer = cell(FreqOdometer);
    // Due Date is parsed only for a recurring row; a plain row's leftover Due Date cell is ignored
    // and never throws.
    e.dueDate = e.recurring && !cell(DueDate).isEmpty() ? strToDate(cell(DueDate)) : today;
    e.dueOdometer = cell(DueOdometer);
    e.comment = cell(Comment);
    e.comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    e.parts = memoLines(cell(Parts));
    e.tax = cell(Tax);
    e.net = cell(Net);
    e.serviceName = cell(ServiceName);
    e.partCost = cell(PartCost);
    e.laborCost = cell(LaborCost);
    e.workload = cell(Workload);
    e.invoiceNo = cell(InvoiceNo);
    e.maintenanceType = cell(MaintenanceType);
    return e;
}

TaskOk taskOk(const TaskEntry &e, bool doneAtShow, const QDate &today) {
    TaskOk ok;
    // Only the first failing check sets warning, and the mandatory fields are not looked at until
    // all three recurrence checks pass.
    if (e.recurring && e.freqOdometer.isEmpty() && e.freqDay.isEmpty())
        ok.warning = 21;
    else if (!e.freqOdometer.isEmpty() && e.dueOdometer.isEmpty())
        ok.warning = 19;
    else if (e.freqOdometer.isEmpty() && !e.dueOdometer.isEmpty())
        ok.warning = 20;
    if (ok.warning >= 0)
        return ok;
    if (e.odometer.isEmpty() || e.taskType.isEmpty() || e.taskName.isEmpty() || e.cost.isEmpty()) {
        ok.incomplete = true;
        return ok;
    }

    // Every conversion before anything leaves this function.
    const int decimals = std::min(decimalsSetting(Key::DecimalC), 15);
    const QString cost = typedFixed(e.cost, decimals);
    // When the task was already done at show, no hand-over is made, so reopening a done recurring
    // task and pressing OK yields no second follow-up.
    if (!doneAtShow && e.done && e.recurring) {
        PendingRecurringTask p;
        p.Pending = true;
        p.TaskType = e.taskType;
        p.TaskName = e.taskName;
        p.FrequencyDays = e.freqDay;
        // With Freq Day "30" the next due date is the task's Date plus 30 days; with Freq Day
        // empty it is today.
        p.NextDueDate = e.freqDay.isEmpty() ? today : e.date.addDays(strToInt(e.freqDay));
        if (!e.freqOdometer.isEmpty()) {
            p.FrequencyOdometer = e.freqOdometer;
            // The odometer values are summed as long double: Odometer "12000" and Freq Odometer
            // "5000" pass 17000 to calc::general.
            p.NextDueOdometer = calc::general(static_cast<long double>(strToFloat(e.odometer)) +
                                              strToFloat(e.freqOdometer));
        }
        ok.handOver = p;
    }

    const FormatSettings &fs = formatSettings();
    QStringList &c = ok.cells;
    c << fs.formatDate(e.date) << e.odometer << e.taskType << e.taskName << cost << e.attachment
      << checkText(e.done) << checkText(e.recurring);
    // A plain task gets the four recurrence cells blank whatever the dialog holds. A recurring one
    // blanks Due Date or Due Odometer when the matching frequency is empty.
    if (e.recurring)
        c << e.freqDay << e.freqOdometer
          << (e.freqDay.isEmpty() ? QString() : fs.formatDate(e.dueDate))
          << (e.freqOdometer.isEmpty() ? QString() : e.dueOdometer);
    else
        c << QString() << QString() << QString() << QString();
    c << memoCell(e.comment) << e.parts.join(QStringLiteral("\r\n")) << e.tax << e.net
      << e.serviceName << e.partCost << e.laborCost << e.workload << e.invoiceNo
      << e.maintenanceType;
    return ok;
}

QStringList followUpCells(const PendingRecurringTask &p, const QDate &today) {
    QStringList c;
    const FormatSettings &fs = formatSettings();
    c << fs.formatDate(today) << QStringLiteral("0") << p.TaskType << p.TaskName
      << QStringLiteral("0") << QString() << checkText(false) << checkText(true) << p.FrequencyDays
      << p.FrequencyOdometer << fs.formatDate(p.NextDueDate) << p.NextDueOdometer << QString();
    while (c.size() < MaintenanceCol::Count)
        c << QString();
    return c;
}

int AppendRecurringFollowUp(GridModel &grid, PendingRecurringTask &pending, const QDate &today) {
    if (!pending.Pending)
        return -1;
    // Pending is cleared before the row is added, so a second call with the same hand-over returns
    // -1 instead of appending a duplicate.
    pending.Pending = false;
    const QStringList cells = followUpCells(pending, today);
    const int row = grid.addRow();
    for (int col = 0; col < cells.size() && col < grid.columns(); ++col)
        grid.setCell(row, col, cells[col]);
    return row;
}

QString pickedPartRef(const GridModel &parts, int row) {
    return parts.cell(row, PartCol::PartName) + u';' + parts.cell(row, PartCol::Quantity) + u';' +
           parts.cell(row, PartCol::TotalUsedUpPrice);
}
