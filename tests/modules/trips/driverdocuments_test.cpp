/*
 * Checks that earliestExpiry returns the soonest date among the four optional document dates,
 * skips unset ones, and returns nothing when none is set.
 */
#include "modules/trips/driverdocuments.h"

#include "testsupport.h"

TEST(DriverDocuments, EarliestExpiryOfTheTickedDocuments) {
    const QDate today(2026, 3, 15);
    const std::optional<QDate> none;
    // identity card, driver licence, passport, tachograph card
    EXPECT_EQ(earliestExpiry({none, today.addYears(1), none, none}), today.addYears(1));
    EXPECT_EQ(earliestExpiry({today.addYears(1), none, today.addMonths(-1), none}),
              today.addMonths(-1));
    // Ties and today itself: the soonest of today +3, +2, +2 and +0 days is today.
    EXPECT_EQ(earliestExpiry({today.addDays(3), today.addDays(2), today.addDays(2), today}), today);
    EXPECT_EQ(earliestExpiry({none, none, none, none}), std::nullopt);
}
