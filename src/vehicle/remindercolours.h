#pragma once
// The reminder colours of a due date: green while it lies within the early
// reminder window, blue on the day itself, red once it has passed. The grids
// that show due dates turn the colour into their text colour.
#include <QDate>

enum class ReminderColour { None, Green, Red, Blue };

// `daysBefore` is the early reminder window in days ([Settings] DateBefore).
// The rules apply in this order, each later one overriding: green when due <
// today + daysBefore, red when due < today, blue when due == today.
ReminderColour dateReminderColour(const QDate &due, const QDate &today, int daysBefore);
