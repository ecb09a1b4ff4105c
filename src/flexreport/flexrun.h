#pragma once
// The flexible report's run: the row test, the data grid's sort, the group
// keys and one statistic per group, written into the grouped grid and handed
// to a bar sink (the chart). A text that does not convert ends the run with
// EConvertError; what was done before stays, as each step leaves it.
#include <QDate>
#include <QString>
#include <QVector>

#include "flexreport/flexpanel.h"
#include "grid/gridmodel.h"

// Where the run's bars go: one bar per group, in output order.
class FlexBarSink {
public:
    virtual ~FlexBarSink() = default;
    virtual void clearBars() = 0;
    virtual void addBar(const QString &label, double value) = 0;
};

// The two columns of the data grid and of the grouped grid: "X axis"
// (alphabetic) and "Y axis" (numeric).
QVector<GridColumn> flexDataColumns();
namespace FlexCol {
enum Index : int { XAxis, YAxis };
}

// Whether row `row` of `source` passes the panel's criteria under its
// category format. Converts only what the chosen operators need, the value
// test first; throws EConvertError for a text that must be a number or a
// date and is none.
bool CheckFlexRow(const GridModel &source, int row, const FlexPanelState &panel);

// The ISO 8601 week of `date`: "2023W05", "2020W53".
QString IsoWeekLabel(const QDate &date);

// The group key of a category text under a grouping ("None" or any other
// index: the text itself). Throws EConvertError when a date is needed and
// the text is none.
QString flexGroupKey(int grouping, const QString &categoryText);

// Runs the report: fills `data` (NextGrid15) with the passing rows of
// `source` (none without a source or without both columns chosen), sorts it,
// and writes one row per group into `grouped` (NextGrid16) and one bar into
// `bars` (Series6).
void runFlexReport(const FlexPanelState &panel, const GridModel *source, GridModel &data,
                   GridModel &grouped, FlexBarSink &bars);
