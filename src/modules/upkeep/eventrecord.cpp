/*
 * Converts between an event grid row and the EventEntry the dialog edits, builds the cells OK
 * writes back, and shows or hides rows by their Closed tick. An empty Date cell reads as today, so
 * editing and saving such a row writes today's date into it.
 */
#include "modules/upkeep/eventrecord.h"

#include "base/formatsettings.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "vehicle/eventcolumns.h"

EventEntry eventEntryFromRow(const GridModel &grid, int row, const QDate &today) {
    using namespace EventCol;
    auto cell = [&](int col) { return grid.cell(row, col); };
    EventEntry e;
    e.event = cell(Event);
    e.date = cell(Date).isEmpty() ? today : strToDate(cell(Date));
    e.odometer = cell(Odometer);
    e.comment = memoText(cell(Comment));
    e.reminder = optionalDateFromCell(cell(Reminder), today);
    e.closed = grid.checked(row, Closed);
    // The reminder keeps its date and only loses its on flag, which is how the cleared picker
    // still holds it.
    if (e.closed)
        e.reminder.on = false;
    return e;
}

std::optional<QStringList> eventRowCells(const EventEntry &e) {
    if (e.event.isEmpty())
        return std::nullopt;
    return QStringList{e.event,
                       formatSettings().formatDate(e.date),
                       e.odometer,
                       memoCell(e.comment),
                       optionalDateCell(e.reminder),
                       e.closed ? QStringLiteral("True") : QStringLiteral("False")};
}

void hideClosedEvents(GridModel &grid) {
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, !grid.checked(r, EventCol::Closed));
}
