#pragma once
// The flexible report's parameter panel as one value, read when the report
// button is pressed, written to and read from a report settings file. The
// x-named choices belong to the value column (drawn on the vertical axis,
// labelled "Y axis"), the y-named ones to the category column (horizontal
// axis, labelled "X axis").
#include <QString>
#include <QStringList>
#include <optional>

#include "vehicle/workspace.h"

class GridModel;

// The operator items of xcrit and ycrit: "", ">", ">=", "=", "<", "<=", "<>",
// "<=<" (strictly between the two operands). -1: no item chosen.
enum FlexCriterionOp : int {
    NoCriterion = 0,
    Greater,
    GreaterOrEqual,
    Equal,
    Less,
    LessOrEqual,
    NotEqual,
    Between
};
// The items of groupinglist.
enum FlexGrouping : int { GroupNone = 0, GroupDay, GroupWeek, GroupMonth, GroupYear };
// The items of chartlist.
enum FlexStatistic : int { StatSum = 0, StatMin, StatMax, StatAverage, StatDiff };

// An editable combo box: the text it shows and the item chosen, -1 when the
// text was typed or nothing is chosen.
struct FlexCombo {
    QString text;
    int index = -1;
    bool operator==(const FlexCombo &) const = default;
};

struct FlexPanelState {
    FlexCombo replist; // report kind
    FlexCombo x0;      // value column
    FlexCombo x1, x2;  // value operands
    FlexCombo xcrit;   // value operator
    FlexCombo y0;      // category column
    FlexCombo y1, y2;  // category operands
    FlexCombo ycrit;   // category operator
    // Category format; one is checked at a time.
    bool stringtp = true, numbertp = false, datetp = false;
    // Order by the value column (xorder) or the category column (yorder).
    bool xorder = true, yorder = false;
    bool descorder = true, ascorder = false;
    FlexCombo groupinglist;
    int chartlist = StatSum;
    bool operator==(const FlexPanelState &) const = default;
};

// The items of the panel's fixed boxes.
const QStringList &flexReportKinds();   // "Fuel", "Maintenance", "Payment", "Trip", "Part"
const QStringList &flexOperators();     // "", ">", ... "<=<"
const QStringList &flexGroupings();     // "None", "Day", "Week", "Month", "Year"
const QStringList &flexStatistics();    // "SUM", "MIN", "MAX", "AVERAGE", "DIFF"

// The module grid a report kind reads; none for any other index.
std::optional<Module> flexSourceModule(int replistIndex);

// The header captions of every column of `grid`, hidden ones too, in index order.
QStringList flexColumnCaptions(const GridModel &grid);
// The distinct non-empty texts of column `col` over every row, hidden ones
// too: texts that differ only in letter case count once, spelt as in the
// first row that holds them; sorted alphabetically. Empty for a column the
// grid does not have.
QStringList flexOperandTexts(const GridModel &grid, int col);
