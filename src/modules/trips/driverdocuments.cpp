/*
 * One pass keeps the earliest set date and skips unset entries, so when every entry is unset the
 * result is nullopt.
 */
#include "modules/trips/driverdocuments.h"

std::optional<QDate> earliestExpiry(std::initializer_list<std::optional<QDate>> expiries) {
    std::optional<QDate> earliest;
    for (const std::optional<QDate> &d : expiries)
        if (d && (!earliest || *d < *earliest))
            earliest = d;
    return earliest;
}
