#include "modules/fuel/refuellingindex.h"

#include "base/formatsettings.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "vehicle/fuelcolumns.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Beyond this many rows written at once a change is cheaper to take as a
// new index than row by row.
constexpr int kRowsOneByOne = 64;

bool covers(int left, int right, int col) {
    return left <= col && col <= right;
}
} // namespace

RefuellingIndex &RefuellingIndex::of(const GridModel &grid) {
    if (auto *index = grid.findChild<RefuellingIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    // The index is state kept for the grid's readers, not part of its records.
    return *new RefuellingIndex(const_cast<GridModel &>(grid));
}

RefuellingIndex::RefuellingIndex(GridModel &grid) : QObject(&grid), grid_(grid) {
    connect(&grid, &GridModel::modelReset, this, &RefuellingIndex::invalidate);
    connect(&grid, &GridModel::layoutChanged, this, &RefuellingIndex::invalidate);
    connect(&grid, &GridModel::rowsMoved, this, &RefuellingIndex::invalidate);
    connect(&grid, &GridModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { inserted(first, last); });
    connect(&grid, &GridModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { aboutToBeRemoved(first, last); });
    connect(&grid, &GridModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br) {
                dataChanged(tl.row(), br.row(), tl.column(), br.column());
            });
}

void RefuellingIndex::invalidate() {
    valid_ = false;
    averages_.valid = false;
}

void RefuellingIndex::update() {
    if (generation_ != formatSettings().generation() || odometer_.size() != size_t(grid_.rows()))
        invalidate();
    if (!valid_)
        rebuild();
}

const std::vector<int> &RefuellingIndex::order() {
    update();
    return order_;
}

bool RefuellingIndex::gridInOrder() {
    update();
    if (inOrder_ < 0) {
        inOrder_ = 1;
        for (size_t i = 0; i < order_.size(); ++i)
            if (order_[i] != int(i)) {
                inOrder_ = 0;
                break;
            }
    }
    return inOrder_ == 1 && badOdometers_ == 0;
}

int RefuellingIndex::sameDay(const QDate &day) {
    update();
    if (badDays_ > 0) {
        // The first filled date that does not read names itself in the error.
        for (int r = 0; r < grid_.rows(); ++r)
            if (day_[size_t(r)] == kBadDay)
                strToDate(grid_.cell(r, FuelCol::Date));
    }
    return day.isValid() ? dayCounts_.value(day.toJulianDay()) : 0;
}

void RefuellingIndex::readKeys(int row) {
    const size_t r = size_t(row);
    const auto odometer = grid_.tryNumber(row, FuelCol::Odometer);
    if (std::isnan(odometer_[r]) != !odometer)
        badOdometers_ += odometer ? -1 : 1;
    odometer_[r] = odometer ? *odometer : std::numeric_limits<double>::quiet_NaN();
    const auto date = grid_.date(row, FuelCol::Date);
    date_[r] = date ? date->toJulianDay() : kNoDay;
    // The same-day count reads the text without the blanks around it.
    const QStringView text = grid_.cellView(row, FuelCol::Date);
    if (text.isEmpty()) {
        day_[r] = kNoDay;
    } else if (!text.front().isSpace() && !text.back().isSpace()) {
        day_[r] = date ? date->toJulianDay() : kBadDay;
    } else {
        const auto dt = formatSettings().parseDateAndTime(text.trimmed().toString());
        day_[r] = dt ? dt->first.toJulianDay() : kBadDay;
    }
}

void RefuellingIndex::readAllKeys() {
    // The odometers and dates as whole columns, in one pass over the rows:
    // what is read is kept for the footers and the steps after. A column
    // with a filled cell that does not read goes row by row, as readKeys
    // tells such a cell.
    using Kept = GridModel::Kept;
    GridModel::WholeColumn wanted[] = {{FuelCol::Odometer, Kept::Number},
                                       {FuelCol::Date, Kept::Day}};
    grid_.wholeColumns(wanted, 2);
    const double *odometers = wanted[0].values, *dates = wanted[1].values;
    const int n = grid_.rows();
    if (!odometers || !dates) {
        for (int r = 0; r < n; ++r)
            readKeys(r);
        return;
    }
    for (int r = 0; r < n; ++r) {
        const size_t i = size_t(r);
        odometer_[i] = odometers[i]; // NaN for an empty cell, as one that does not read
        badOdometers_ += std::isnan(odometers[i]) ? 1 : 0;
        // Every date reads, so the same-day count finds the date of the
        // order: the blanks around a date are no part of it.
        const double d = dates[i];
        date_[i] = day_[i] = std::isnan(d) ? kNoDay : qint64(d) / GridModel::kMsecsPerDay;
    }
}

void RefuellingIndex::countDay(int row, int by) {
    const qint64 day = day_[size_t(row)];
    if (day == kBadDay)
        badDays_ += by;
    else if (day != kNoDay && (dayCounts_[day] += by) == 0)
        dayCounts_.remove(day);
}

bool RefuellingIndex::less(int a, int b) const {
    const double oa = odometer_[size_t(a)], ob = odometer_[size_t(b)];
    if (std::isnan(oa) != std::isnan(ob))
        return !std::isnan(oa);
    if (!std::isnan(oa) && oa != ob)
        return oa < ob;
    if (date_[size_t(a)] != date_[size_t(b)])
        return date_[size_t(a)] < date_[size_t(b)];
    return a < b;
}

int RefuellingIndex::positionOf(int row) const {
    const auto it = std::lower_bound(order_.begin(), order_.end(), row,
                                     [this](int a, int b) { return less(a, b); });
    return int(it - order_.begin());
}

void RefuellingIndex::touch(int position) {
    Averages &a = averages_;
    a.lo = a.lo < 0 ? position : std::min(a.lo, position);
    a.hi = std::max(a.hi, position);
}

void RefuellingIndex::shiftTouched(int position, int by) {
    Averages &a = averages_;
    if (a.lo < 0)
        return;
    if (by > 0) {
        if (a.lo >= position)
            a.lo += by;
        if (a.hi >= position)
            a.hi += by;
    } else {
        if (a.lo > position)
            a.lo += by;
        if (a.hi > position)
            a.hi += by;
    }
}

void RefuellingIndex::placeRow(int row) {
    const int pos = positionOf(row);
    order_.insert(order_.begin() + pos, row);
    // Appended at the end of a grid in order, it stays in order.
    inOrder_ = inOrder_ == 1 && pos == int(order_.size()) - 1 && row == pos ? 1 : -1;
    shiftTouched(pos, 1);
    touch(pos);
}

int RefuellingIndex::unplaceRow(int row) {
    const int pos = positionOf(row);
    order_.erase(order_.begin() + pos);
    if (!(inOrder_ == 1 && pos == int(order_.size()) && row == pos))
        inOrder_ = -1;
    shiftTouched(pos, -1);
    // The row after it takes over its stretch; the last one left, when it was last.
    if (pos < int(order_.size()))
        touch(pos);
    else if (pos > 0)
        touch(pos - 1);
    return pos;
}

void RefuellingIndex::rebuild() {
    const int n = grid_.rows();
    odometer_.assign(size_t(n), 0.0);
    date_.assign(size_t(n), kNoDay);
    day_.assign(size_t(n), kNoDay);
    dayCounts_.clear();
    badDays_ = badOdometers_ = 0;
    readAllKeys();
    for (int r = 0; r < n; ++r)
        countDay(r, 1);
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), 0);
    // A grid is mostly kept in refuelling order already: one pass tells, and
    // only a grid out of order is sorted. The sort works on the keys copied
    // side by side rather than on three lookups per comparison. The keys end
    // in the row, so the order is total and equal refuellings keep grid order.
    bool inOrder = true;
    for (int r = 1; r < n && inOrder; ++r)
        inOrder = less(r - 1, r);
    if (!inOrder) {
        struct Key {
            double odometer; // 0 when it does not read
            bool unread;
            qint64 date;
            int row;
        };
        std::vector<Key> keys;
        keys.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            const double o = odometer_[size_t(r)];
            keys[size_t(r)] = {std::isnan(o) ? 0.0 : o, std::isnan(o), date_[size_t(r)], r};
        }
        // The same order as less(): readable odometers first, then by
        // odometer, date and row.
        std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
            if (a.unread != b.unread)
                return !a.unread;
            if (!a.unread && a.odometer != b.odometer)
                return a.odometer < b.odometer;
            if (a.date != b.date)
                return a.date < b.date;
            return a.row < b.row;
        });
        for (int i = 0; i < n; ++i)
            order_[size_t(i)] = keys[size_t(i)].row;
    }
    generation_ = formatSettings().generation();
    inOrder_ = inOrder ? 1 : 0;
    valid_ = true;
    averages_ = Averages{};
}

void RefuellingIndex::inserted(int first, int last) {
    if (!valid_)
        return;
    const int count = last - first + 1;
    if (first < int(odometer_.size()))
        for (int &row : order_)
            if (row >= first)
                row += count;
    odometer_.insert(odometer_.begin() + first, size_t(count), 0.0);
    date_.insert(date_.begin() + first, size_t(count), kNoDay);
    day_.insert(day_.begin() + first, size_t(count), kNoDay);
    if (averages_.valid)
        averages_.pointsOf.insert(averages_.pointsOf.begin() + first, size_t(count), 0);
    for (int row = first; row <= last; ++row) {
        readKeys(row);
        countDay(row, 1);
        placeRow(row);
    }
}

void RefuellingIndex::aboutToBeRemoved(int first, int last) {
    if (!valid_)
        return;
    if (last - first + 1 > kRowsOneByOne) {
        invalidate();
        return;
    }
    Averages &a = averages_;
    for (int row = last; row >= first; --row) {
        if (a.valid) {
            const unsigned char had = a.pointsOf[size_t(row)];
            a.removedCost += had & 1;
            a.removedDistance += (had & 2) >> 1;
        }
        countDay(row, -1);
        if (std::isnan(odometer_[size_t(row)]))
            --badOdometers_;
        unplaceRow(row);
    }
    const int count = last - first + 1;
    odometer_.erase(odometer_.begin() + first, odometer_.begin() + last + 1);
    date_.erase(date_.begin() + first, date_.begin() + last + 1);
    day_.erase(day_.begin() + first, day_.begin() + last + 1);
    if (a.valid)
        a.pointsOf.erase(a.pointsOf.begin() + first, a.pointsOf.begin() + last + 1);
    if (first < int(odometer_.size()))
        for (int &row : order_)
            if (row > last)
                row -= count;
}

void RefuellingIndex::dataChanged(int top, int bottom, int left, int right) {
    if (!valid_)
        return;
    if (covers(left, right, FuelCol::Average)) {
        if (averages_.writing && left == right)
            return;
        averages_.valid = false; // written by someone else: the cells are no longer known
    }
    if (bottom - top + 1 > kRowsOneByOne) {
        invalidate();
        return;
    }
    const bool keys = covers(left, right, FuelCol::Odometer) || covers(left, right, FuelCol::Date);
    bool walked = keys;
    for (int col : {FuelCol::Distance, FuelCol::Quantity, FuelCol::TotalPrice, FuelCol::FullFillup,
                    FuelCol::DrivingCondition})
        walked = walked || covers(left, right, col);
    if (!walked)
        return;
    for (int row = top; row <= bottom && row < grid_.rows(); ++row) {
        if (keys) {
            countDay(row, -1);
            unplaceRow(row);
            readKeys(row);
            countDay(row, 1);
            placeRow(row);
        } else {
            touch(positionOf(row));
        }
    }
}
