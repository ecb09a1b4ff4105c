#include "vehicle/remindercolours.h"

#include "testsupport.h"

TEST(ReminderColours, DueDateAgainstTodayAndTheEarlyWindow) {
    const QDate today(2026, 3, 15);
    struct Case {
        int dueInDays, daysBefore;
        ReminderColour colour;
    };
    const Case cases[] = {
        {10, 30, ReminderColour::Green}, {0, 30, ReminderColour::Blue},
        {-1, 30, ReminderColour::Red},   {40, 30, ReminderColour::None},
        {30, 30, ReminderColour::None},  {29, 30, ReminderColour::Green},
        {0, 0, ReminderColour::Blue},    {1, 0, ReminderColour::None},
        {-400, 0, ReminderColour::Red},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateReminderColour(today.addDays(c.dueInDays), today, c.daysBefore), c.colour)
            << c.dueInDays << " days, window " << c.daysBefore;
    EXPECT_EQ(dateReminderColour(QDate(), today, 30), ReminderColour::None);
}
