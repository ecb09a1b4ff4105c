#include "reports/localorder.h"

#include <QTimeZone>
#include <algorithm>

// A zone that keeps no list of changes is known when it has one offset.
LocalOrder::LocalOrder() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    known_ = zone.isValid() && (zone.hasTransitions() || !zone.hasDaylightTime());
}

void LocalOrder::addYear(int year) {
    years_.insert(std::upper_bound(years_.begin(), years_.end(), year), year);
    // A change is near a day when it falls within two days of it: the offset
    // moves a local day by less than a day against the UTC day.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.hasTransitions())
        return;
    const QDateTime from(QDate(year, 1, 1).addDays(-3), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year, 12, 31).addDays(3), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData &t : zone.transitions(from, to)) {
        const qint64 day = t.atUtc.date().toJulianDay();
        for (qint64 d = day - 2; d <= day + 2; ++d)
            nearChange_.push_back(d);
    }
    std::sort(nearChange_.begin(), nearChange_.end());
    nearChange_.erase(std::unique(nearChange_.begin(), nearChange_.end()), nearChange_.end());
}

bool LocalOrder::plain(const QDate &day) {
    if (!known_ || !day.isValid())
        return false;
    const int year = day.year();
    if (year != lastYear_) {
        if (!std::binary_search(years_.begin(), years_.end(), year))
            addYear(year);
        lastYear_ = year;
    }
    return !std::binary_search(nearChange_.begin(), nearChange_.end(), day.toJulianDay());
}

int LocalOrder::compare(const LocalDateTime &a, const LocalDateTime &b) {
    if (plain(a.first) && plain(b.first))
        return a < b ? -1 : b < a ? 1 : 0;
    const QDateTime x = built(a), y = built(b);
    return x < y ? -1 : y < x ? 1 : 0;
}

bool LocalOrder::atOrBefore(const LocalDateTime &v, const QDate &day, const QDateTime &at) {
    if (plain(v.first) && plain(day))
        return v <= LocalDateTime{day, QTime(0, 0)};
    return built(v) <= at;
}
