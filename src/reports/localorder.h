#pragma once
// Local date-times kept as a date and a time of day, ordered without
// building a QDateTime for each: building one asks the time zone, which is
// the larger part of a scan over many records.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <utility>
#include <vector>

using LocalDateTime = std::pair<QDate, QTime>;

// Orders local date-times as the QDateTime built from each orders them.
// On a day well away from every change of the local zone's offset, every
// time of day makes a valid date-time and the date and time alone give the
// order. On the days around a change, and in a zone whose changes are not
// known, the date-times are built and compared: a time in a gap makes an
// invalid date-time, and that orders as it always did.
class LocalOrder {
public:
    LocalOrder();

    QDateTime built(const LocalDateTime &v) const { return QDateTime(v.first, v.second); }
    // <0, 0 or >0 as built(a) is before, at or after built(b).
    int compare(const LocalDateTime &a, const LocalDateTime &b);
    // Whether built(v) <= `at`, `at` being the start of `day`.
    bool atOrBefore(const LocalDateTime &v, const QDate &day, const QDateTime &at);

private:
    bool plain(const QDate &day);
    void addYear(int year);
    bool known_ = false;
    std::vector<int> years_;         // the years looked up
    std::vector<qint64> nearChange_; // julian days around a change, sorted
    int lastYear_ = 0;
};
