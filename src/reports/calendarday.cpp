/*
 * Gathers the calendar entries for one picked day from each module grid of a workspace. Each grid
 * is read through a DayReader, which notes unreadable date cells in the shared Unreadable. Each
 * matching row adds an entry with the module's label, the text of the matched cell and a short
 * action text. Modules are read in a fixed order (fuel, maintenance, payments, parts, events,
 * trips, tyres, drivers) and rows in grid order within each, so the list comes out in that order.
 */
#include "reports/calendarday.h"

#include "reports/reminders.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/workspace.h"

namespace {
// Reads the date cells of one grid against the picked day.
class DayReader {
public:
    // The Unreadable is held by reference, so every reader notes into the caller's one list, with
    // this grid's name going along with each cell noted.
    DayReader(const Workspace &ws, Module m, Unreadable &unreadable)
        : grid(ws.grid(m)), name_(gridName(m)), unreadable_(unreadable) {}

    // Public so the loops below can read the row count and checked boxes straight from the grid.
    const GridModel &grid;

    // The date of a filled cell; nullopt for an empty one or one that does
    // not read (noted). A date kept with the row is taken without reading
    // the row's text.
    std::optional<QDate> date(int row, int col, bool &filled) const {
        return filledDateOrReport(grid, name_, row, col, unreadable_, filled);
    }
    // An empty or unreadable cell gives nullopt, which never equals a date, so it matches no day;
    // the filled flag is not needed here.
    bool matches(int row, int col, const QDate &day) const {
        bool filled = false;
        return date(row, col, filled) == day;
    }
    QString cell(int row, int col) const { return grid.cell(row, col); }
    QString pair(int row, int first, int second) const {
        return cell(row, first) + QStringLiteral(" / ") + cell(row, second);
    }

private:
    QString name_;
    Unreadable &unreadable_;
};
} // namespace

std::vector<CalendarEntry> calendarEntries(const Workspace &ws, const QDate &day,
                                           const QString &quantityUnit, Unreadable &unreadable) {
    std::vector<CalendarEntry> out;
    // Each entry keeps the text of the matched date cell as the grid shows it, not the parsed
    // date.
    auto add = [&](const char *module, const DayReader &g, int row, int dateCol, QString action) {
        out.push_back({QLatin1String(module), g.cell(row, dateCol), std::move(action)});
    };
    {
        using namespace FuelCol;
        const DayReader g(ws, Module::Fuel, unreadable);
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row)
            if (g.matches(row, Date, day))
                add("FUEL", g, row, Date,
                    QStringLiteral("Fillup : ") + g.cell(row, Quantity) + u' ' + quantityUnit);
    }
    {
        using namespace MaintenanceCol;
        const DayReader g(ws, Module::Maintenance, unreadable);
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row) {
            // A done task is dated by when it was done and an open one by its due date, so each
            // row adds at most one entry.
            const bool done = g.grid.checked(row, Done);
            if (done && g.matches(row, Date, day))
                add("MAINTENANCE", g, row, Date, g.pair(row, TaskType, TaskName));
            if (!done && g.matches(row, DueDate, day))
                add("MAINTENANCE-(REMINDER)", g, row, DueDate, g.pair(row, TaskType, TaskName));
        }
    }
    // A row's own entry, then its reminder's, row by row.
    auto withReminders = [&](Module m, const char *module, const char *reminderModule, int dateCol,
                             int reminderCol, auto action) {
        const DayReader g(ws, m, unreadable);
        // The two columns are checked separately: a row whose date and reminder fall on the same
        // day adds two entries, its own first.
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row) {
            if (g.matches(row, dateCol, day))
                add(module, g, row, dateCol, action(g, row));
            if (g.matches(row, reminderCol, day))
                add(reminderModule, g, row, reminderCol, action(g, row));
        }
    };
    withReminders(Module::Payments, "PAYMENT", "PAYMENT-(REMINDER)", PaymentCol::Date,
                  PaymentCol::Reminder, [](const DayReader &g, int row) {
                      return g.pair(row, PaymentCol::Group, PaymentCol::Item);
                  });
    withReminders(Module::Parts, "PARTS", "PARTS-(REMINDER)", PartCol::Date, PartCol::Reminder,
                  [](const DayReader &g, int row) { return g.cell(row, PartCol::PartName); });
    withReminders(Module::Events, "EVENTS", "EVENTS-(REMINDER)", EventCol::Date, EventCol::Reminder,
                  [](const DayReader &g, int row) { return g.cell(row, EventCol::Event); });
    {
        using namespace TripCol;
        const DayReader g(ws, Module::Trips, unreadable);
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row) {
            bool hasFrom = false, hasTo = false;
            const std::optional<QDate> from = g.date(row, DateFrom, hasFrom);
            const std::optional<QDate> to = g.date(row, DateTo, hasTo);
            // A row with neither end filled is no trip and is passed over without a note.
            if (!hasFrom && !hasTo)
                continue;
            if ((hasFrom && !from) || (hasTo && !to))
                continue; // noted; a range with an unreadable end covers no day
            // With both ends readable, every day between them counts, inclusive: from 3 May to 7
            // May covers 5 May, while a from after its to covers nothing. With one end filled,
            // only that day matches.
            const bool covers =
                from && to ? *from <= day && day <= *to : (from ? *from : *to) == day;
            if (covers)
                add("TRIP", g, row, DateFrom, g.pair(row, TripName, Destination));
        }
    }
    {
        using namespace TireCol;
        const DayReader g(ws, Module::Tyres, unreadable);
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row)
            if (g.matches(row, DateFrom, day))
                add("TIRE", g, row, DateFrom, g.pair(row, Location, Operation));
    }
    {
        using namespace DriverCol;
        const DayReader g(ws, Module::Drivers, unreadable);
        // Drivers give only reminders, on the day a document expires.
        for (int row = 0, n = g.grid.rowCount(); row < n; ++row)
            if (g.matches(row, DocumentExpiration, day))
                add("DRIVER-(REMINDER)", g, row, DocumentExpiration, g.cell(row, Name));
    }
    return out;
}
