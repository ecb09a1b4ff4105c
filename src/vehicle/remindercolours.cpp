#include "vehicle/remindercolours.h"

ReminderColour dateReminderColour(const QDate &due, const QDate &today, int daysBefore) {
    if (!due.isValid() || !today.isValid())
        return ReminderColour::None;
    ReminderColour colour = ReminderColour::None;
    if (due < today.addDays(daysBefore))
        colour = ReminderColour::Green;
    if (today > due)
        colour = ReminderColour::Red;
    if (today == due)
        colour = ReminderColour::Blue;
    return colour;
}
