/*
 * Computes reminder colours for due dates and due odometers. The QDate overload turns the due date
 * into the start of its day and hands it to the QDateTime overload.
 */
#include "vehicle/remindercolours.h"

ReminderColour dateReminderColour(const QDate &due, const QDate &today, int daysBefore) {
    if (!due.isValid() || !today.isValid())
        return ReminderColour::None;
    return dateReminderColour(due.startOfDay(), today, daysBefore);
}

// Example with daysBefore 7 and today the 10th. Due the 15th gives green; due the 10th at 00:00
// gives blue; due the 9th gives red. Due the 10th at 09:00 is later than midnight, so it stays
// green. Due the 17th at 00:00 is not earlier than the 17th, so it gives None.
ReminderColour dateReminderColour(const QDateTime &due, const QDate &today, int daysBefore) {
    if (!due.isValid() || !today.isValid())
        return ReminderColour::None;
    const QDateTime midnight = today.startOfDay();
    ReminderColour colour = ReminderColour::None;
    if (due < today.addDays(daysBefore).startOfDay())
        colour = ReminderColour::Green;
    if (midnight > due)
        colour = ReminderColour::Red;
    if (midnight == due)
        colour = ReminderColour::Blue;
    return colour;
}

// Example with current 1000 and distanceBefore 500: due 1200 gives green and due 900 gives red.
// Due 1500 gives None, because both comparisons are strict.
ReminderColour odometerReminderColour(double due, double current, double distanceBefore) {
    ReminderColour colour = ReminderColour::None;
    if (due < current + distanceBefore)
        colour = ReminderColour::Green;
    if (due < current)
        colour = ReminderColour::Red;
    return colour;
}
