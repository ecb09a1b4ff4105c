#pragma once
// The refuellings of a fuel grid in the order they happened (by odometer,
// equal odometers by date, then by their place in the grid), kept beside the
// grid and updated from its change signals, so that an added, edited or
// deleted refuelling costs a search and a shift rather than a sort of every
// row. Beside the order: the count of refuellings per day, and what the
// averages need to recompute only the stretch a change touched.
#include <QDate>
#include <QHash>
#include <QObject>
#include <limits>
#include <memory>
#include <vector>

#include "modules/fuel/fuelfigures.h"

class GridModel;

class RefuellingIndex : public QObject {
    Q_OBJECT
public:
    // The index of `grid`, made on first use; it lives as long as the grid.
    static RefuellingIndex &of(const GridModel &grid);

    // Rows in refuelling order. Rows whose odometer or date does not read
    // come after those that do.
    const std::vector<int> &order();
    // Where the order stands in the grid: each row at its own place and
    // every odometer readable.
    bool gridInOrder();
    // The number of rows dated `day`; throws EConvertError when a filled
    // Date does not read.
    int sameDay(const QDate &day);

    // What calculateAverages keeps between its runs; see fuelfigures.cpp.
    struct Averages {
        bool valid = false;
        int method = 0, decimals = 0, filter = 0;
        quint64 generation = 0;
        int lo = -1, hi = -1; // order positions a change touched since the last run
        // Points the last run made from rows deleted since.
        size_t removedCost = 0, removedDistance = 0;
        std::shared_ptr<FuelChartPoints> points; // none until the charts ask for them
        std::vector<unsigned char> pointsOf;     // per row: 1 a cost point, 2 a distance point
        bool writing = false;                    // the walk writes the Average column
    };
    Averages &averages() { return averages_; }

private:
    explicit RefuellingIndex(GridModel &grid);
    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::max();
    static constexpr qint64 kBadDay = std::numeric_limits<qint64>::min();

    void update(); // rebuilds what a reset or a format change left stale
    void rebuild();
    bool less(int a, int b) const; // by the kept keys
    int positionOf(int row) const; // its place in the order
    void readKeys(int row);        // odometer, date and day from the grid
    void readAllKeys();            // the same for every row, which start with no keys
    void placeRow(int row);        // into the order by its keys
    int unplaceRow(int row);       // out of the order; its former place
    void countDay(int row, int by);
    void touch(int position);
    void shiftTouched(int position, int by);

    void inserted(int first, int last);
    void aboutToBeRemoved(int first, int last);
    void dataChanged(int top, int bottom, int left, int right);
    void invalidate();

    GridModel &grid_;
    bool valid_ = false;
    quint64 generation_ = 0;
    std::vector<int> order_;
    // Per row: the odometer (NaN: does not read), the date of the order
    // (kBadDay: does not read) and the day the same-day count reads.
    std::vector<double> odometer_;
    std::vector<qint64> date_, day_;
    QHash<qint64, int> dayCounts_;
    int badDays_ = 0;      // filled dates that do not read
    int badOdometers_ = 0; // odometers that do not read
    int inOrder_ = -1;     // gridInOrder(): 1 yes, 0 no, -1 not known
    Averages averages_;
};
