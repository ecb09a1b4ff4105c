#pragma once
// The reminder state of the open vehicle: the five alarm flags, the
// "Reminder" button they raise, the four reminder scans and the maintenance
// statistics, and the due-items list built from the same grids. Everything
// here works on the workspace's grids with today passed in; the window only
// shows what comes back.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "vehicle/remindercolours.h"

class Workspace;
class GridModel;

// m maintenance, a payments, p parts, d drivers, e events.
enum class AlarmFlag { m, a, p, d, e };

class ReminderState {
public:
    bool flag(AlarmFlag f) const { return flags_[size_t(f)]; }
    bool buttonVisible() const { return button_; }

    // A module with a reminder due: the button shows and the flag is ticked.
    void raise(AlarmFlag f);
    // A module without: its flag clears; the button hides only when no other
    // flag is ticked.
    void clear(AlarmFlag f);
    void set(AlarmFlag f, bool due) { due ? raise(f) : clear(f); }
    // New: the button hides and every flag clears, so a flag left from
    // another vehicle never brings the button back.
    void reset();

private:
    std::array<bool, 5> flags_{};
    bool button_ = false;
};

// Cells that could not be read; a pass skips their rows and goes on.
struct Unreadable {
    QStringList items; // "NextGrid11, row 3: \"2024-13-01\""
    void add(const QString &grid, int row, const QString &text);
    // A value that has no row of its own: `what` names it ("[Settings]
    // DecimalC", "NextGrid1, the Total Price total").
    void addValue(const QString &what, const QString &text);
    // The cell the footer of `col` left out, by its row and column.
    void addFooter(const QString &grid, const GridModel &model, int col);
    // Throws one EConvertError naming the first cell and how many more there
    // were, so a run reports once however many rows it skipped.
    void report() const;
};

// Typed reads of a filled cell: one that does not read is noted in
// `unreadable` under the grid's name and gives nullopt.
std::optional<double> numberOrReport(const GridModel &grid, const QString &name, int row, int col,
                                     Unreadable &unreadable);
std::optional<QDate> dateOrReport(const GridModel &grid, const QString &name, int row, int col,
                                  Unreadable &unreadable);
// The same for a cell that may be empty: nullopt with `filled` false when
// it is. The text is looked at only when the value kept with the row gives
// nothing, so a scan over values already read does not touch the rows.
std::optional<double> filledNumberOrReport(const GridModel &grid, const QString &name, int row,
                                           int col, Unreadable &unreadable, bool &filled);
std::optional<QDate> filledDateOrReport(const GridModel &grid, const QString &name, int row,
                                        int col, Unreadable &unreadable, bool &filled);

enum class ReminderScan {
    CheckPaymentReminder,
    ChackPartReminder,
    CheckDriverDocDate,
    CheckEventReminder
};

// One reminder scan: ticks or clears its flag from the reminders due today
// or earlier, and lowers the summary's NextDueDate with every reminder seen.
void runReminderScan(ReminderScan scan, Workspace &ws, ReminderState &state, const QDate &today,
                     Unreadable &unreadable);

// Makestat: the maintenance counters of this run, the `m` flag, the lowered
// next due date and odometer, and the maintenance cost per distance. What
// it finds in the tasks is kept with the maintenance grid, so a run where
// only the current odometer moved counts without walking them again.
struct MakestatResult {
    int expired = 0;
    int dueToday = 0;
    QString maintenancecost; // the summary label's text
};
MakestatResult Makestat(Workspace &ws, ReminderState &state, const QDate &today,
                        Unreadable &unreadable);

// A row of the due-items list.
struct DueItem {
    QString module, group, item, dueDate, dueOdometer;
};
namespace DueCol {
enum Index : int { Module, Group, Item, DueDate, DueOdometer, Count };
}
std::vector<DueItem> collectDueItems(const Workspace &ws);

// What the due list and its colours compare with, read once per showing or
// repaint rather than per cell.
struct DueLimits {
    QDate today;
    int dateBefore = 0;
    double odometerBefore = 0;
    double currentOdometer = 0;
};
// Listed when due on or before today + dateBefore, or at or below the current
// odometer + odometerBefore. An item whose due value does not read stays
// listed and is named in `unreadable`.
bool dueItemVisible(const DueItem &item, const DueLimits &limits, Unreadable &unreadable, int row);
// The whole row's colour: the date tests first, then the odometer tests,
// each match overriding. A due value that does not read colours nothing.
ReminderColour dueItemColour(const QString &dueDate, const QString &dueOdometer,
                             const DueLimits &limits);
