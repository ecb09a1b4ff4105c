#pragma once
// The driver's documents: the reminder date is the earliest expiry among the
// documents whose expiry is set.
#include <QDate>
#include <initializer_list>
#include <optional>

// The earliest of the dates that are set; nullopt when none is.
std::optional<QDate> earliestExpiry(std::initializer_list<std::optional<QDate>> expiries);
