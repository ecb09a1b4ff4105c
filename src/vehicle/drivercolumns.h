#pragma once
// The driver grid's columns (NextGrid9): the shared driver database, one
// driver per row, seventeen cells in file order. Dates are date texts or empty.
#include "grid/gridmodel.h"

namespace DriverCol {
enum Index : int {
    Name,
    Address,
    PhoneOfficial,
    Email,
    DocumentExpiration, // the date the reminders read
    Comment,
    PhonePrivate,
    PlaceOfBirth,
    DateOfBirth, // headed "Year of Birth", holds the full date
    IdentityCardNumber,
    IdentityCardExpiration,
    DriverLicenceNumber,
    DriverLicenceExpiration,
    PassportNumber,
    PassportExpiration,
    TachographCardNumber,
    TachographCardExpiration,
    Count
};

// The text columns that hold dates: a change of the date format rewrites them
// with the date columns of the other grids.
inline constexpr Index DateColumns[] = {DocumentExpiration,     DateOfBirth,
                                        IdentityCardExpiration, DriverLicenceExpiration,
                                        PassportExpiration,     TachographCardExpiration};
} // namespace DriverCol

QVector<GridColumn> driverColumns();
