#include "flexreport/flexrun.h"

#include <QHash>
#include <vector>

#include "base/formatsettings.h"
#include "base/typedsum.h"
#include "base/textconvert.h"

QVector<GridColumn> flexDataColumns() {
    GridColumn x;
    x.name = QStringLiteral("NxTextColumn1");
    x.header = QStringLiteral("X axis");
    x.sortKind = SortKind::Alphabetic;
    x.width = 160;
    GridColumn y;
    y.name = QStringLiteral("NxTextColumn2");
    y.header = QStringLiteral("Y axis");
    y.sortKind = SortKind::Numeric;
    y.width = 120;
    return {x, y};
}

namespace {
enum class CategoryFormat { None, Number, Date, String };

CategoryFormat categoryFormat(const FlexPanelState &p) {
    if (p.numbertp)
        return CategoryFormat::Number;
    if (p.datetp)
        return CategoryFormat::Date;
    if (p.stringtp)
        return CategoryFormat::String;
    return CategoryFormat::None;
}

bool filled(const FlexCombo &op, const FlexCombo &first) {
    return !op.text.isEmpty() && !first.text.isEmpty();
}

// One ordered comparison of the cell with an operand; the cell converts first.
template <typename Read> bool compare(int op, const QString &cell, const QString &operand, Read read) {
    const auto c = read(cell);
    const auto o = read(operand);
    switch (op) {
    case Greater:
        return c > o;
    case GreaterOrEqual:
        return c >= o;
    case Less:
        return c < o;
    case LessOrEqual:
        return c <= o;
    default:
        return false;
    }
}

// The test of one criterion; `read` converts a text for the ordered
// operators, and is null where they let nothing pass (the string format).
template <typename Read>
bool criterionPasses(int op, const QString &cell, const FlexCombo &first, const FlexCombo &second,
                     Read read, bool ordered) {
    switch (op) {
    case Equal:
        return cell == first.text;
    case NotEqual:
        return cell != first.text;
    case Greater:
    case GreaterOrEqual:
    case Less:
    case LessOrEqual:
        return ordered && compare(op, cell, first.text, read);
    case Between: {
        if (!ordered)
            return false;
        const auto c = read(cell);
        if (!(read(first.text) < c))
            return false;
        return c < read(second.text);
    }
    default: // no item chosen, or the empty one
        return false;
    }
}

double readNumber(const QString &t) { return strToFloat(t); }
qint64 readDay(const QString &t) { return strToDate(t).toJulianDay(); }
} // namespace

bool CheckFlexRow(const GridModel &source, int row, const FlexPanelState &p) {
    const CategoryFormat format = categoryFormat(p);
    if (format == CategoryFormat::None)
        return false;
    const bool valueFilled = filled(p.xcrit, p.x1);
    const bool categoryFilled = filled(p.ycrit, p.y1);
    if (valueFilled) {
        const QString v = source.cell(row, p.x0.index);
        if (!criterionPasses(p.xcrit.index, v, p.x1, p.x2, readNumber, true))
            return false;
    }
    if (categoryFilled) {
        const QString c = source.cell(row, p.y0.index);
        const int op = p.ycrit.index;
        switch (format) {
        case CategoryFormat::Number:
            return criterionPasses(op, c, p.y1, p.y2, readNumber, true);
        case CategoryFormat::Date:
            return criterionPasses(op, c, p.y1, p.y2, readDay, true);
        default:
            return criterionPasses(op, c, p.y1, p.y2, readNumber, false);
        }
    }
    return true;
}

QString IsoWeekLabel(const QDate &date) {
    int year = 0;
    const int week = date.weekNumber(&year);
    return QStringLiteral("%1W%2").arg(year, 4, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
}

QString flexGroupKey(int grouping, const QString &t) {
    if (grouping < GroupDay || grouping > GroupYear)
        return t;
    const QDate d = strToDateTime(t).date();
    switch (grouping) {
    case GroupDay:
        return formatSettings().formatDate(d);
    case GroupWeek:
        return IsoWeekLabel(d);
    case GroupMonth:
        return QStringLiteral("%1-%2").arg(d.year()).arg(d.month());
    default:
        return QString::number(d.year());
    }
}

namespace {
bool columnChosen(const GridModel &g, const FlexCombo &c) {
    return c.index >= 0 && c.index < g.columns();
}

// Step 2: the passing rows, in the source's row order. Rows passed before a
// failing one stay in the grid.
void fillData(const FlexPanelState &p, const GridModel *source, GridModel &data) {
    GridRowBuilder rows(data);
    if (!source || !columnChosen(*source, p.x0) || !columnChosen(*source, p.y0))
        return;
    for (int r = 0; r < source->rows(); ++r) {
        if (!CheckFlexRow(*source, r, p))
            continue;
        const QStringView cells[2] = {source->cellView(r, p.y0.index),
                                      source->cellView(r, p.x0.index)};
        rows.appendRow(cells, 2);
    }
}

// Step 3. The grid's numeric sort puts unreadable texts apart rather than
// refusing them, so every value is read first and the first that is no
// number ends the run before anything moves.
void sortData(const FlexPanelState &p, GridModel &data) {
    const bool ascending = !p.descorder;
    if (p.xorder) {
        if (data.rows() >= 2)
            for (int r = 0; r < data.rows(); ++r)
                if (!formatSettings().parseNumber(data.cellView(r, FlexCol::YAxis)))
                    strToFloat(data.cell(r, FlexCol::YAxis));
        data.sortByColumn(FlexCol::YAxis, ascending);
    } else if (p.yorder) {
        data.sortByColumn(FlexCol::XAxis, ascending);
    }
}

struct Group {
    QString key;
    std::vector<int> members; // positions in the lists, in their order
};

struct Accumulators {
    TypedSum total; // amounts that cancel sum to 0, not to a binary remainder
    double highest = 0, lowest = 0;
    int count = 0;
};
} // namespace

void runFlexReport(const FlexPanelState &p, const GridModel *source, GridModel &data,
                   GridModel &grouped, FlexBarSink &bars) {
    fillData(p, source, data);
    sortData(p, data);

    // Step 4: the lists, rows with both cells empty left out.
    QStringList xlist, ylist;
    xlist.reserve(data.rows());
    ylist.reserve(data.rows());
    for (int r = 0; r < data.rows(); ++r) {
        const QStringView x = data.cellView(r, FlexCol::XAxis);
        const QStringView y = data.cellView(r, FlexCol::YAxis);
        if (x.isEmpty() && y.isEmpty())
            continue;
        xlist.append(x.toString());
        ylist.append(y.toString());
    }
    // Step 5: the grouped grid empties; the groups written before a failing
    // one stay in it.
    GridRowBuilder out(grouped);

    // Step 6: the group keys.
    const int grouping = p.groupinglist.index;
    if (grouping >= GroupDay && grouping <= GroupYear)
        for (QString &x : xlist)
            if (!x.isEmpty())
                x = flexGroupKey(grouping, x);

    // Step 7, in one pass: the keys in order of first appearance, each with
    // its positions in list order.
    std::vector<Group> groups;
    QHash<QString, int> index;
    for (int i = 0; i < xlist.size(); ++i) {
        const QString &x = xlist.at(i);
        if (x.isEmpty())
            continue;
        auto it = index.constFind(x);
        if (it == index.constEnd()) {
            it = index.insert(x, int(groups.size()));
            groups.push_back({x, {}});
        }
        groups[*it].members.push_back(i);
    }

    bars.clearBars();
    const int statistic = p.chartlist;
    if (statistic < StatSum || statistic > StatDiff)
        return;
    // Step 9: one statistic per group; a value that is no number ends the
    // run with the groups before it written.
    for (const Group &g : groups) {
        Accumulators a;
        bool first = true;
        for (int i : g.members) {
            const QString &y = ylist.at(i);
            if (y.isEmpty())
                continue;
            const double v = strToFloat(y);
            a.total += v;
            a.count += 1;
            if (first || v > a.highest)
                a.highest = v;
            if (first || v < a.lowest)
                a.lowest = v;
            first = false;
        }
        double result = 0;
        switch (statistic) {
        case StatSum:
            result = a.total.value();
            break;
        case StatMin:
            result = a.lowest;
            break;
        case StatMax:
            result = a.highest;
            break;
        case StatAverage:
            if (a.count == 0)
                continue;
            result = a.total.value() / a.count;
            break;
        default:
            result = a.highest - a.lowest;
        }
        const QString text = formatSettings().formatNumber(checkedFinite(result));
        bars.addBar(g.key, result);
        const QStringView cells[2] = {g.key, text};
        out.appendRow(cells, 2);
    }
}
