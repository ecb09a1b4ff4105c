/*
 * Checks reminder colours against a fixed today. Dates inside the early window are Green, today is
 * Blue, and earlier is Red. Farther dates and invalid dates are None.
 */
#include "vehicle/remindercolours.h"

#include "testsupport.h"

TEST(ReminderColours, DueDateAgainstTodayAndTheEarlyWindow) {
    const QDate today(2026, 3, 15);
    struct Case {
        int dueInDays, daysBefore;
        ReminderColour colour;
    };
    // Day offsets count from today. A due date exactly daysBefore ahead is None, and one day
    // nearer is Green, so the window excludes its far end. Offset 0 is Blue even with no window.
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

TEST(ReminderColours, DueDateWithATimeIsLaterThanTodayAtMidnight) {
    const QDate today(2026, 3, 15);
    EXPECT_EQ(dateReminderColour(today.startOfDay(), today, 0), ReminderColour::Blue);
    // Later on the day itself: not today any more, and not yet past.
    EXPECT_EQ(dateReminderColour(QDateTime(today, QTime(14, 0)), today, 0), ReminderColour::None);
    // With a one-day window the same 14:00 falls inside it and turns Green.
    EXPECT_EQ(dateReminderColour(QDateTime(today, QTime(14, 0)), today, 1), ReminderColour::Green);
    EXPECT_EQ(dateReminderColour(QDateTime(today.addDays(-1), QTime(23, 59)), today, 0),
              ReminderColour::Red);
}

TEST(ReminderColours, DueOdometerAgainstTheCurrentOneAndTheEarlyDistance) {
    struct Case {
        double due, current, before;
        ReminderColour colour;
    };
    // Odometers have no Blue. A due reading equal to the current one is Green inside a window and
    // None without one, and one below is Red. A due reading exactly `before` ahead, such as 11000
    // against 10000 + 1000, is None.
    const Case cases[] = {
        {10500, 10000, 1000, ReminderColour::Green}, {11000, 10000, 1000, ReminderColour::None},
        {10000, 10000, 1000, ReminderColour::Green}, {9999, 10000, 1000, ReminderColour::Red},
        {10000, 10000, 0, ReminderColour::None},     {9999, 10000, 0, ReminderColour::Red},
        {0, 0, 0, ReminderColour::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(odometerReminderColour(c.due, c.current, c.before), c.colour)
            << c.due << " against " << c.current << " + " << c.before;
}
