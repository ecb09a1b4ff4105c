#pragma once
// The driver grid's columns (NextGrid9): the shared driver database, one
// driver per row, seventeen cells in file order. Dates are date texts or empty.
#include "base/formatconversion.h"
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

// The text columns that hold dates, read and carried over to other formats
// as dates.
inline constexpr ValueColumn ValueColumns[] = {
    {DocumentExpiration, ValueKind::Date},     {DateOfBirth, ValueKind::Date},
    {IdentityCardExpiration, ValueKind::Date}, {DriverLicenceExpiration, ValueKind::Date},
    {PassportExpiration, ValueKind::Date},     {TachographCardExpiration, ValueKind::Date}};
} // namespace DriverCol

QVector<GridColumn> driverColumns();
