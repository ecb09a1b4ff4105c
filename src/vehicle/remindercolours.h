#pragma once
// The reminder colours of a due date: green while it lies within the early
// reminder window, blue on the day itself, red once it has passed; and of a
// due odometer: green within the early reminder distance of the current
// odometer, red once passed. The grids that show due values turn the colour
// into their text colour.
#include <QDate>
#include <QDateTime>

enum class ReminderColour { None, Green, Red, Blue };

// `daysBefore` is the early reminder window in days ([Settings] DateBefore).
// The rules apply in this order, each later one overriding: green when due <
// today + daysBefore, red when due < today, blue when due == today.
ReminderColour dateReminderColour(const QDate &due, const QDate &today, int daysBefore);
// The same for a due date that may carry a time: it is compared with today
// at 00:00, so a time on today's date is later than today, not today.
ReminderColour dateReminderColour(const QDateTime &due, const QDate &today, int daysBefore);

// `distanceBefore` is the early reminder distance ([Settings] OdometerBefore).
// Green when due < current + distanceBefore, then red when due < current;
// None when neither holds.
ReminderColour odometerReminderColour(double due, double current, double distanceBefore);
