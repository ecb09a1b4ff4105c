#pragma once
// One logged event as the event dialog holds it, the row its OK writes, and
// hiding the closed events. A reminder and Closed exclude each other.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "modules/records/recordcells.h"

class GridModel;

struct EventEntry {
    QString event;
    QDate date;
    QString odometer, comment; // comment: lines joined by LF
    OptionalDate reminder;
    bool closed = false;
};

// The dialog's fields for an edit of `row` (an empty Date gives `today`).
// Closed is taken last, as the dialog ticks it last: a row that holds both
// a reminder and Closed (only a file can hold one) opens closed, with its
// reminder date in the cleared picker. Throws EConvertError for a Date or
// Reminder cell that is no date.
EventEntry eventEntryFromRow(const GridModel &grid, int row, const QDate &today);

// The six cells OK writes; nullopt while the event text is empty.
std::optional<QStringList> eventRowCells(const EventEntry &entry);

// Hide Completed Records: a row shows exactly when it is not closed.
void hideClosedEvents(GridModel &grid);
