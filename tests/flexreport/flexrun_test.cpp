// The report run over a small payment grid: row criteria, sort, group keys
// and statistics, and what each failing step leaves behind.
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "flexreport/flexrun.h"
#include "testsupport.h"
#include "vehicle/paymentcolumns.h"

namespace {
// Collects the chart output as parallel label and value lists, so a test can compare the bars with
// the grouped grid; clearBars empties both lists.
struct Bars : FlexBarSink {
    QStringList labels;
    std::vector<double> values;
    void clearBars() override {
        labels.clear();
        values.clear();
    }
    void addBar(const QString &label, double value) override {
        labels.append(label);
        values.push_back(value);
    }
};

// Reads one column of a grid from top to bottom as text, so a test can compare the values that
// passed the criteria in their sorted order.
QStringList column(const GridModel &g, int col) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        out.append(g.cell(r, col));
    return out;
}

// Each test gets fresh source, data and grouped grids and a panel for the payment report; members
// are built in declaration order, so formats exists before the grids and outlives them.
class FlexRun : public ::testing::Test {
protected:
    DottedDateFormats formats;
    GridModel source{paymentColumns()};
    GridModel data{flexDataColumns()};
    GridModel grouped{flexDataColumns()};
    Bars bars;
    FlexPanelState p;

    FlexRun() {
        // x0 names the value column and y0 the category column; the index in each combo is the
        // source column the run reads.
        p.replist = {QStringLiteral("Payment"), 2};
        p.x0 = {QStringLiteral("Cost"), PaymentCol::Cost};
        p.y0 = {QStringLiteral("Date"), PaymentCol::Date};
    }
    // Payments as (date, cost).
    void payments(const std::vector<std::pair<QString, QString>> &rows) {
        // Each pair becomes a new source row with only Date and Cost filled; the other columns
        // stay empty.
        for (const auto &[date, cost] : rows) {
            const int r = source.addRow();
            source.setCell(r, PaymentCol::Date, date);
            source.setCell(r, PaymentCol::Cost, cost);
        }
    }
    QString run() {
        // Gives the text of the error the run raises, or an empty string when it finishes, so a
        // test can check both the error and what the grids hold after it.
        return thrown([&] { runFlexReport(p, &source, data, grouped, bars); });
    }
    QStringList dataRows() const {
        QStringList out;
        for (int r = 0; r < data.rows(); ++r)
            out.append(data.cell(r, 0) + u'|' + data.cell(r, 1));
        return out;
    }
    QStringList groupedRows() const {
        QStringList out;
        for (int r = 0; r < grouped.rows(); ++r)
            out.append(grouped.cell(r, 0) + u'|' + grouped.cell(r, 1));
        return out;
    }
    // The two radio pairs are set as complements, so exactly one sort key and one direction are
    // checked; byValue false sorts by the category text.
    void order(bool byValue, bool ascending) {
        p.xorder = byValue;
        p.yorder = !byValue;
        p.ascorder = ascending;
        p.descorder = !ascending;
    }
};
} // namespace

TEST(IsoWeekLabel, FollowsTheIsoWeekDate) {
    // The cases sit at year boundaries: 1 Jan 2021 is a Friday, so it falls in the last week of
    // 2020, while 30 Dec 2019 is a Monday in the week holding 2 Jan 2020, hence week 1 of 2020.
    const std::vector<std::pair<QDate, const char *>> cases{
        {{2021, 1, 1}, "2020W53"},  {{2023, 1, 1}, "2022W52"},  {{2019, 12, 30}, "2020W01"},
        {{2024, 12, 31}, "2025W01"}, {{2023, 1, 5}, "2023W01"},  {{2023, 2, 1}, "2023W05"},
        {{2020, 12, 31}, "2020W53"}};
    for (const auto &[date, label] : cases)
        EXPECT_EQ(IsoWeekLabel(date), QLatin1String(label)) << date.toString().toStdString();
}

// Month keys carry no leading zero, and groups come out in the order their first row appears after
// the sort, not sorted themselves: 01.02 opens February, 02.10 October, 15.01 January.
TEST_F(FlexRun, GroupsByMonthAndSumsInOrderOfFirstAppearance) {
    payments({{"15.01.2023", "10"},
              {"02.10.2023", "7.5"},
              {"31.01.2023", "2.5"},
              {"01.02.2023", "0.1"},
              {"20.02.2023", "0.2"}});
    p.groupinglist = {QStringLiteral("Month"), GroupMonth};
    order(false, true); // by the category text: 01.02 < 02.10 < 15.01 < 20.02 < 31.01
    EXPECT_EQ(run(), "");
    EXPECT_EQ(dataRows(), QStringList({"01.02.2023|0.1", "02.10.2023|7.5", "15.01.2023|10",
                                       "20.02.2023|0.2", "31.01.2023|2.5"}));
    // January sums 10 + 2.5 = 12.5, February 0.1 + 0.2 = 0.3.
    EXPECT_EQ(groupedRows(), QStringList({"2023-2|0.3", "2023-10|7.5", "2023-1|12.5"}));
    EXPECT_EQ(bars.labels, QStringList({"2023-2", "2023-10", "2023-1"}));
    ASSERT_EQ(bars.values.size(), 3u);
    EXPECT_EQ(bars.values[0], 0.3); // the decimal sum of the amounts, not 0.1 + 0.2 in binary
}

// Each case fills the single category Shell and reads its one group row: DIFF is max minus min (40
// - 10 = 30), an empty cell counts as 0 for min and sum but is skipped by the average (7 / 3), an
// all-empty average and an unknown statistic give no group, and results print with 15 significant
// digits.
TEST_F(FlexRun, Statistics) {
    struct Case {
        int statistic;
        std::vector<QString> values;
        const char *result; // nullptr: no group output
    };
    const std::vector<Case> cases{
        {StatMin, {"0", "5", "3"}, "0"},      {StatMax, {"-4", "-2"}, "-2"},
        {StatDiff, {"10", "40", "25"}, "30"}, {StatDiff, {"7"}, "0"},
        {StatSum, {"0.1", "0.2"}, "0.3"},     {StatAverage, {"1", "2", "", "4"}, "2.33333333333333"},
        {StatAverage, {"", ""}, nullptr},     {StatSum, {"", ""}, "0"},
        {StatMin, {""}, "0"},                 {7, {"1"}, nullptr},
        {StatSum, {"10.10", "20.20", "-30.30"}, "0"},
        {StatAverage, {"0.30", "-0.10", "-0.20"}, "0"}};
    order(false, true);
    for (const Case &c : cases) {
        // Clears the previous case's rows, so each case runs on its own values.
        source.clearRows();
        for (const QString &v : c.values)
            payments({{"Shell", v}});
        p.chartlist = c.statistic;
        EXPECT_EQ(run(), "");
        EXPECT_EQ(groupedRows(), c.result ? QStringList{QStringLiteral("Shell|") + c.result}
                                          : QStringList())
            << c.statistic;
        EXPECT_EQ(bars.labels.size(), c.result ? 1 : 0);
    }
}

TEST_F(FlexRun, GroupKeysAndCaseDistinctCategories) {
    order(false, true);
    // Rows with an empty category still count among the data rows but form no group, and
    // categories that differ only in case stay apart: Shell sums 1 + 3 = 4.
    payments({{"Shell", "1"}, {"shell", "2"}, {"", "5"}, {"", ""}, {"Shell", "3"}});
    EXPECT_EQ(run(), "");
    EXPECT_EQ(data.rows(), 5);
    EXPECT_EQ(groupedRows(), QStringList({"Shell|4", "shell|2"}));

    // The day key drops the time of day; an unknown grouping index returns the text unchanged.
    EXPECT_EQ(flexGroupKey(GroupDay, "05.01.2023 13:45:00"), "05.01.2023");
    EXPECT_EQ(flexGroupKey(GroupWeek, "05.01.2023"), "2023W01");
    EXPECT_EQ(flexGroupKey(GroupMonth, "31.10.2023"), "2023-10");
    EXPECT_EQ(flexGroupKey(GroupYear, "31.10.2023"), "2023");
    EXPECT_EQ(flexGroupKey(-1, "x"), "x");
}

// Each case sets the value criterion (xcrit with x1, x2) and the category criterion (ycrit with
// y1, y2), then lists the values of the passing rows in sorted order, or the error the run must
// stop with.
TEST_F(FlexRun, CriteriaTable) {
    struct Case {
        const char *what;
        FlexCombo xcrit, x1, x2, ycrit, y1, y2;
        int format; // 0 string, 1 number, 2 date
        std::vector<std::pair<QString, QString>> rows;
        QStringList passing; // the value texts that pass
        const char *error = "";
    };
    // op builds a combo picked from the operator list, so its index names the operator; t builds
    // typed text with index -1, which is how a typed box is held.
    auto op = [](int i) { return FlexCombo{flexOperators().at(i), i}; };
    const FlexCombo none;
    auto t = [](const char *s) { return FlexCombo{QString::fromUtf8(s), -1}; };
    // Between excludes both bounds, the second operand is converted only once a row passes the
    // first comparison, and an operator typed rather than picked matches nothing.
    const std::vector<Case> cases{
        {"unfilled criteria are ignored", op(Greater), none, none, none, t("1"), none, 0,
         {{"a", "x"}, {"b", "1"}}, {"x", "1"}},
        {"between excludes its bounds", op(Between), t("10"), t("20"), none, none, none, 0,
         {{"a", "10"}, {"b", "15"}, {"c", "20"}}, {"15"}},
        {"between with reversed bounds", op(Between), t("20"), t("10"), none, none, none, 0,
         {{"a", "15"}}, {}},
        {"an empty second operand fails only past the first comparison", op(Between), t("10"),
         none, none, none, none, 0, {{"a", "5"}, {"b", "15"}}, {},
         "EConvertError: '' is not a valid floating point value"},
        {"an empty second operand with no row past the first", op(Between), t("10"), none, none,
         none, none, 0, {{"a", "5"}}, {}},
        {"= compares texts", op(Equal), t("5"), none, none, none, none, 1,
         {{"a", "5"}, {"b", "5.0"}}, {"5"}},
        {"<> on a text column", op(NotEqual), t("Oil"), none, none, none, none, 0,
         {{"a", "Oil"}, {"b", "oil"}}, {"oil"}},
        {"an operator typed, no item", t(">"), t("1"), none, none, none, none, 0,
         {{"a", "5"}}, {}},
        {"ordered category operators let nothing pass as strings", none, none, none, op(Greater),
         t("a"), none, 0, {{"b", "1"}}, {}},
        {"the value test runs first", op(Greater), t("1"), none, op(Greater), t("a"), none, 0,
         {{"b", "5 km"}}, {}, "EConvertError: '5 km' is not a valid floating point value"},
        {"number format", none, none, none, op(GreaterOrEqual), t("2"), none, 1,
         {{"1", "a"}, {"2", "b"}, {"10", "c"}}, {"c", "b"}}, // "10" sorts before "2"
        {"date format", none, none, none, op(Between), t("01.01.2023"), t("01.03.2023"), 2,
         {{"15.01.2023", "a"}, {"01.03.2023", "b"}}, {"a"}},
        {"a date cell that is no date", none, none, none, op(Less), t("01.01.2023"), none, 2,
         {{"31.02.2023", "a"}}, {}, "EConvertError: '31.02.2023' is not a valid date"},
        {"a comma under the point", op(Greater), t("1"), none, none, none, none, 0,
         {{"a", "12,5"}}, {}, "EConvertError: '12,5' is not a valid floating point value"},
        {"the cell converts before the operand", op(Less), t("1.000,5"), none, none, none, none,
         0, {{"a", ""}}, {}, "EConvertError: '' is not a valid floating point value"},
    };
    for (const Case &c : cases) {
        source.clearRows();
        payments(c.rows);
        p.xcrit = c.xcrit;
        p.x1 = c.x1;
        p.x2 = c.x2;
        p.ycrit = c.ycrit;
        p.y1 = c.y1;
        p.y2 = c.y2;
        // Exactly one flag is set, and it decides whether category cells and operands compare as
        // text, numbers or dates.
        p.stringtp = c.format == 0;
        p.numbertp = c.format == 1;
        p.datetp = c.format == 2;
        order(false, true);
        p.chartlist = -1; // the rows alone: no statistic reads the values
        EXPECT_EQ(run(), QLatin1String(c.error)) << c.what;
        // After an error the data grid may hold a partial result, so its column is checked only on
        // success.
        if (!*c.error) {
            EXPECT_EQ(column(data, FlexCol::YAxis), c.passing) << c.what;
        }
    }
    // No format checked: nothing passes.
    p.stringtp = p.numbertp = p.datetp = false;
    // CheckFlexRow tests one source row against the panel's criteria; with no format checked it
    // rejects the row.
    EXPECT_FALSE(CheckFlexRow(source, 0, p));
}

// A null source, or a value column index of -1, makes the run return without error and leave every
// output empty.
TEST_F(FlexRun, NoKindOrNoColumnGivesAnEmptyReport) {
    payments({{"01.01.2023", "1"}});
    EXPECT_EQ(thrown([&] { runFlexReport(p, nullptr, data, grouped, bars); }), "");
    EXPECT_EQ(data.rows(), 0);
    p.x0.index = -1;
    EXPECT_EQ(run(), "");
    EXPECT_EQ(data.rows(), 0);
    EXPECT_EQ(grouped.rows(), 0);
    EXPECT_TRUE(bars.labels.isEmpty());
}

// Runs a sequence of reports that fail at later and later stages, showing which outputs each
// failure replaced and which it left from an earlier run.
TEST_F(FlexRun, WhatEachFailingStepLeaves) {
    // A previous run's output.
    payments({{"01.01.2023", "1"}, {"02.01.2023", "2"}});
    EXPECT_EQ(run(), "");
    // Kept to show that the failing runs below leave the grouped grid untouched.
    const QStringList before = groupedRows();
    ASSERT_EQ(before.size(), 2);

    // Step 2: a criterion on a bad cell; rows copied so far stay.
    source.clearRows();
    payments({{"a", "5"}, {"b", "x"}, {"c", "7"}});
    p.xcrit = {QStringLiteral(">"), Greater};
    p.x1 = {QStringLiteral("1"), -1};
    // Row a is copied before row b fails to convert, so the data grid keeps a while the grouped
    // grid and bars keep the first run's output.
    EXPECT_EQ(run(), "EConvertError: 'x' is not a valid floating point value");
    EXPECT_EQ(dataRows(), QStringList({"a|5"}));
    EXPECT_EQ(groupedRows(), before);
    EXPECT_EQ(bars.labels.size(), 2);

    // Step 3: the sort by value reads every value first; nothing moves.
    p.xcrit = {};
    source.clearRows();
    payments({{"a", "5"}, {"b", ""}, {"c", "7"}});
    EXPECT_EQ(run(), "EConvertError: '' is not a valid floating point value");
    EXPECT_EQ(dataRows(), QStringList({"a|5", "b|", "c|7"}));
    EXPECT_EQ(groupedRows(), before);

    // One row is never compared.
    source.clearRows();
    payments({{"a", ""}});
    EXPECT_EQ(run(), "");
    // With a single row the sort never compares, so the empty value is never converted and the sum
    // counts it as 0.
    EXPECT_EQ(groupedRows(), QStringList({"a|0"}));

    // Step 6: grouping texts that are no dates; the data grid is complete
    // and sorted, the grouped grid empty, the bars those of the run before.
    source.clearRows();
    payments({{"01.01.2023", "1"}, {"Shell", "3"}, {"02.01.2023", "2"}});
    p.groupinglist = {QStringLiteral("Week"), GroupWeek};
    // The data grid is complete and already sorted by value, largest first, when the week key
    // fails on Shell; the grouped grid is then emptied.
    EXPECT_EQ(run(), "EConvertError: 'Shell' is not a valid date and time");
    EXPECT_EQ(dataRows(), QStringList({"Shell|3", "02.01.2023|2", "01.01.2023|1"}));
    EXPECT_EQ(grouped.rows(), 0);
    EXPECT_EQ(bars.labels, QStringList({"a"}));

    // Step 9: the groups before the failing one are output.
    p.groupinglist = {};
    order(false, true);
    source.clearRows();
    payments({{"a", "1"}, {"b", "5 km"}, {"c", "2"}});
    // Group a is written and drawn before group b's value fails to convert.
    EXPECT_EQ(run(), "EConvertError: '5 km' is not a valid floating point value");
    EXPECT_EQ(groupedRows(), QStringList({"a|1"}));
    EXPECT_EQ(bars.labels, QStringList({"a"}));

    // An overflowing sum is an error, never "INF".
    source.clearRows();
    // 1e308 + 1e308 exceeds the double range, so the sum raises an overflow error and no group row
    // is written.
    payments({{"a", "1e308"}, {"a", "1e308"}});
    EXPECT_EQ(run(), "EOverflow: Floating point overflow");
    EXPECT_EQ(grouped.rows(), 0);
}

TEST(FlexPanelLists, CaptionsAndDistinctOperandTexts) {
    GridModel g(paymentColumns());
    // One caption per payment column, in column order.
    EXPECT_EQ(flexColumnCaptions(g).size(), PaymentCol::Count);
    EXPECT_EQ(flexColumnCaptions(g).at(PaymentCol::Cost), "Cost");
    for (const char *t : {"12", "9", "100", "Shell", "", "shell", "SHELL", "12"}) {
        const int r = g.addRow();
        g.setCell(r, PaymentCol::Item, QString::fromUtf8(t));
    }
    g.setRowVisible(0, false);
    // Only visible rows count, so the hidden first "12" is skipped while the later one remains;
    // the empty text is dropped, case variants collapse to "Shell", and the sort is textual, so
    // "100" precedes "12" and "9".
    EXPECT_EQ(flexOperandTexts(g, PaymentCol::Item), QStringList({"100", "12", "9", "Shell"}));
    // A column of -1 or a grid without rows gives an empty list.
    EXPECT_TRUE(flexOperandTexts(g, -1).isEmpty());
    EXPECT_TRUE(flexOperandTexts(GridModel(paymentColumns()), PaymentCol::Item).isEmpty());
}

// Under a real locale whose dates and decimals share ".", the value
// operands read as numbers and the category operands as dates: each as the
// kind of the column it is compared with.
TEST_F(FlexRun, OperandsReadAsTheirColumnsKindUnderSwissFormats) {
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("de_CH")));
    auto op = [](int i) { return FlexCombo{flexOperators().at(i), i}; };
    payments({{"10.02.2026", "1.5"}, {"02.10.2026", "2.5"}, {"05.01.2026", "1.25"}});
    p.xcrit = op(Greater);
    p.x1 = {QStringLiteral("1.3"), -1};
    p.ycrit = op(Between);
    p.y1 = {QStringLiteral("01.02.2026"), -1};
    p.y2 = {QStringLiteral("12.02.2026"), -1};
    p.datetp = true;
    order(false, true);
    EXPECT_EQ(run(), "");
    // Cost 1.25 fails "> 1.3", and 02.10.2026 read as a date falls outside 1 to 12 February, so
    // only the 10.02.2026 row passes.
    EXPECT_EQ(dataRows(), QStringList({"10.02.2026|1.5"}));
}
