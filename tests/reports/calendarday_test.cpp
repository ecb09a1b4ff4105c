// The calendar's list of one day, built from the module grids.
#include "reports/calendarday.h"
#include "reportsfixture.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/workspace.h"

#include <gtest/gtest.h>

namespace {

struct CalendarDay : ReportsFixture {
    // "MODULE|date|action" per entry.
    QStringList day(int d, int month = 3) {
        QStringList l;
        // Each entry becomes one string with the year fixed at 2024 and the unit "Litre", which
        // shows in fuel actions as "Fillup : 40.5 Litre"; entries come back in the order
        // calendarEntries returns them.
        for (const CalendarEntry &e : calendarEntries(ws, QDate(2024, month, d), "Litre", u))
            l << e.module + u'|' + e.date + u'|' + e.action;
        return l;
    }
};

// For day 1 the entries follow the module order Fuel, Maintenance, Payments, Parts, Events, Tyres,
// Drivers, and a row whose own date and reminder both fall on the day gives its own entry first,
// then the "-(REMINDER)" entry, as Tax / Road and Filter show.
TEST_F(CalendarDay, ListsEachModuleInGridOrderAndEachRowBeforeItsReminder) {
    // "1.3.2024", without leading zeros, still reads as the first of March, and the entry shows
    // the date text as the cell holds it.
    add(Module::Fuel, {{FuelCol::Date, "1.3.2024"}, {FuelCol::Quantity, "40.5"}});
    add(Module::Fuel, {{FuelCol::Date, "02.03.2024"}, {FuelCol::Quantity, "30"}});
    using namespace MaintenanceCol;
    add(Module::Maintenance, // done on the day; its due date is no reminder
        {{Date, "01.03.2024"},
         {TaskType, "Oil"},
         {TaskName, "Change"},
         {Done, "True"},
         {DueDate, "01.03.2024"}});
    add(Module::Maintenance, // dated on the day but not done: only its due date counts
        {{Date, "01.03.2024"}, {TaskType, "Tyres"}, {TaskName, "Swap"}, {DueDate, "02.03.2024"}});
    // Dated in February, so it has no entry of its own on day 1; its due date alone puts it on day
    // 1 as a reminder, whose date column shows that due date.
    add(Module::Maintenance,
        {{Date, "01.02.2024"}, {TaskType, "Brakes"}, {TaskName, "Pads"}, {DueDate, "01.03.2024"}});
    add(Module::Payments, {{PaymentCol::Date, "01.03.2024"},
                           {PaymentCol::Group, "Tax"},
                           {PaymentCol::Item, "Road"},
                           {PaymentCol::Reminder, "01.03.2024"}});
    // With no Reminder cell this payment gives just its own entry and no reminder line.
    add(Module::Payments, {{PaymentCol::Date, "01.03.2024"},
                           {PaymentCol::Group, "Insurance"},
                           {PaymentCol::Item, "Car"}});
    add(Module::Parts, {{PartCol::PartName, "Filter"},
                        {PartCol::Date, "01.03.2024"},
                        {PartCol::Reminder, "01.03.2024"}});
    // The row's own date, 28.02, is outside the asked days, so only its reminder appears on day 1.
    add(Module::Events, {{EventCol::Event, "Wash"},
                         {EventCol::Date, "28.02.2024"},
                         {EventCol::Reminder, "01.03.2024"},
                         {EventCol::Closed, "True"}}); // closed: its reminder still listed
    // Although the tyre row spans the first and second of March, only DateFrom counts, so day 2
    // lists no tyre entry.
    add(Module::Tyres, {{TireCol::DateFrom, "01.03.2024"},
                        {TireCol::DateTo, "02.03.2024"},
                        {TireCol::Location, "Front"},
                        {TireCol::Operation, "Fitted"}});
    // The document expiration gives only a reminder entry, never a plain DRIVER entry.
    add(Module::Drivers, {{DriverCol::Name, "Ann"}, {DriverCol::DocumentExpiration, "01.03.2024"}});

    EXPECT_EQ(day(1), QStringList({
                          "FUEL|1.3.2024|Fillup : 40.5 Litre",
                          "MAINTENANCE|01.03.2024|Oil / Change",
                          "MAINTENANCE-(REMINDER)|01.03.2024|Brakes / Pads",
                          "PAYMENT|01.03.2024|Tax / Road",
                          "PAYMENT-(REMINDER)|01.03.2024|Tax / Road",
                          "PAYMENT|01.03.2024|Insurance / Car",
                          "PARTS|01.03.2024|Filter",
                          "PARTS-(REMINDER)|01.03.2024|Filter",
                          "EVENTS-(REMINDER)|01.03.2024|Wash",
                          "TIRE|01.03.2024|Front / Fitted",
                          "DRIVER-(REMINDER)|01.03.2024|Ann",
                      }));
    // The tyre is listed on its first day only.
    EXPECT_EQ(day(2), QStringList({"FUEL|02.03.2024|Fillup : 30 Litre",
                                   "MAINTENANCE-(REMINDER)|02.03.2024|Tyres / Swap"}));
    // No date or reminder in any row falls on the third, so the list is empty.
    EXPECT_EQ(day(3), QStringList());
    // Every date cell read, so nothing was noted in u.
    EXPECT_TRUE(u.items.isEmpty());
}

// A trip with both dates is listed on each day from DateFrom to DateTo inclusive; with one date
// missing it is listed only on the day the other gives, and with neither it is never listed.
TEST_F(CalendarDay, TripsAreListedOnEveryDayTheyCover) {
    using namespace TripCol;
    add(Module::Trips, {{TripName, "Alps"},
                        {DateFrom, "01.03.2024"},
                        {DateTo, "05.03.2024"},
                        {Destination, "Bern"}});
    add(Module::Trips, {{TripName, "Shop"}, {DateTo, "05.03.2024"}, {Destination, "Town"}});
    add(Module::Trips, {{TripName, "Fair"}, {DateFrom, "03.03.2024"}, {Destination, "Expo"}});
    add(Module::Trips, {{TripName, "Never"}, {Destination, "Nowhere"}});
    // Each case is a day, its month and the expected list; 29 February exists because 2024 is a
    // leap year, and it checks the day before Alps begins.
    const struct {
        int day, month;
        QStringList entries;
    } cases[] = {
        {29, 2, {}},
        {1, 3, {"TRIP|01.03.2024|Alps / Bern"}},
        {3, 3, {"TRIP|01.03.2024|Alps / Bern", "TRIP|03.03.2024|Fair / Expo"}},
        {5, 3, {"TRIP|01.03.2024|Alps / Bern", "TRIP||Shop / Town"}},
        {6, 3, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(day(c.day, c.month), c.entries) << c.day << '.' << c.month;
    EXPECT_TRUE(u.items.isEmpty());
}

// Each unreadable date is noted and drops only what it dates: the ISO fuel date drops that
// fill-up, "soon" drops the payment's reminder but keeps its own entry, and the "x" end date drops
// the whole trip.
TEST_F(CalendarDay, ADateThatDoesNotReadIsNotedAndTheRestIsListed) {
    add(Module::Fuel, {{FuelCol::Date, "2024-03-01"}, {FuelCol::Quantity, "10"}});
    add(Module::Fuel, {{FuelCol::Date, "01.03.2024"}, {FuelCol::Quantity, "20"}});
    add(Module::Payments, {{PaymentCol::Date, "01.03.2024"},
                           {PaymentCol::Group, "Tax"},
                           {PaymentCol::Item, "Road"},
                           {PaymentCol::Reminder, "soon"}});
    add(Module::Trips,
        {{TripCol::TripName, "Odd"}, {TripCol::DateFrom, "01.03.2024"}, {TripCol::DateTo, "x"}});
    add(Module::Drivers, {{DriverCol::Name, "Ann"}, {DriverCol::DocumentExpiration, "01.03.2024"}});
    EXPECT_EQ(day(1),
              QStringList({"FUEL|01.03.2024|Fillup : 20 Litre", "PAYMENT|01.03.2024|Tax / Road",
                           "DRIVER-(REMINDER)|01.03.2024|Ann"}));
    // One note for each of the three unreadable cells.
    EXPECT_EQ(u.items.size(), 3);
    // The report names the first note and counts the other two as "(and 2 more)".
    EXPECT_TRUE(thrown([&] { u.report(); }).contains("(and 2 more)"));
    // A second look, from the values kept with the rows, lists and notes the same.
    EXPECT_EQ(day(1).size(), 3);
    // u keeps its notes between calls, so the second pass adds three more for six in all.
    EXPECT_EQ(u.items.size(), 6);
}

} // namespace
