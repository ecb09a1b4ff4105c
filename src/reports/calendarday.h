#pragma once
// The calendar's list of one day: what the open vehicle's grids (and the
// shared drivers) hold for the picked day, in the order the grids are read.
// A pure function over the workspace; the page only shows what comes back.
#include <QDate>
#include <QString>
#include <vector>

class Workspace;
struct Unreadable;

struct CalendarEntry {
    QString module; // "FUEL", "MAINTENANCE-(REMINDER)" ...
    QString date;   // the source cell's text as it stands
    QString action;
};

// The entries of `day`: refuellings, maintenance done on the day or due on it
// while not done, payments and payment reminders, parts and part reminders,
// events and event reminders (row by row: a row's own entry before its
// reminder), trips covering the day, tyre operations starting on it and
// driver documents expiring on it. Dates are compared as dates, not as
// texts. `quantityUnit` follows the quantity of a refuelling ("Litre").
// A date cell that does not read matches no day and is noted in
// `unreadable`; the other cells and rows are still listed. A trip with such
// a date is left out.
std::vector<CalendarEntry> calendarEntries(const Workspace &ws, const QDate &day,
                                           const QString &quantityUnit, Unreadable &unreadable);
