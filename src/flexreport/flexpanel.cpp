/*
 * Supplies the item lists of the flexible report panel's fixed boxes, maps a report-kind index to
 * the module grid it reads, and collects a grid's column captions and one column's distinct texts
 * for the operand boxes. Each item list is built on its first call and then returned by reference.
 */
#include "flexreport/flexpanel.h"

#include <QSet>
#include <algorithm>

#include "grid/gridmodel.h"

const QStringList &flexReportKinds() {
    // Item i here is the kind that flexSourceModule maps index i to.
    static const QStringList items{QStringLiteral("Fuel"), QStringLiteral("Maintenance"),
                                   QStringLiteral("Payment"), QStringLiteral("Trip"),
                                   QStringLiteral("Part")};
    return items;
}

const QStringList &flexOperators() {
    // Item order follows FlexCriterionOp, so a box's index casts straight to it; the empty first
    // item is NoCriterion.
    static const QStringList items{QString(),         QStringLiteral(">"),  QStringLiteral(">="),
                                   QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                   QStringLiteral("<>"), QStringLiteral("<=<")};
    return items;
}

const QStringList &flexGroupings() {
    static const QStringList items{QStringLiteral("None"), QStringLiteral("Day"),
                                   QStringLiteral("Week"), QStringLiteral("Month"),
                                   QStringLiteral("Year")};
    return items;
}

const QStringList &flexStatistics() {
    static const QStringList items{QStringLiteral("SUM"), QStringLiteral("MIN"),
                                   QStringLiteral("MAX"), QStringLiteral("AVERAGE"),
                                   QStringLiteral("DIFF")};
    return items;
}

// Any index outside 0 to 4, such as -1 for nothing chosen, gives no module.
std::optional<Module> flexSourceModule(int replistIndex) {
    switch (replistIndex) {
    case 0:
        return Module::Fuel;
    case 1:
        return Module::Maintenance;
    case 2:
        return Module::Payments;
    case 3:
        return Module::Trips;
    case 4:
        return Module::Parts;
    default:
        return std::nullopt;
    }
}

QStringList flexColumnCaptions(const GridModel &grid) {
    QStringList captions;
    captions.reserve(grid.columns());
    for (int c = 0; c < grid.columns(); ++c)
        captions.append(grid.column(c).header);
    return captions;
}

QStringList flexOperandTexts(const GridModel &grid, int col) {
    QStringList texts;
    if (col < 0 || col >= grid.columns())
        return texts;
    // One look-up per row keeps a column of many distinct texts fast.
    QSet<QString> seen;
    for (int r = 0; r < grid.rows(); ++r) {
        const QStringView t = grid.cellView(r, col);
        if (t.isEmpty())
            continue;
        QString text = t.toString();
        // Comparing the set's size before and after the insert shows whether the folded text is
        // new. With "Shell" then "SHELL", the second insert leaves the size unchanged, so only
        // "Shell" is kept.
        const qsizetype before = seen.size();
        seen.insert(text.toCaseFolded());
        if (seen.size() != before)
            texts.append(std::move(text));
    }
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Texts that tie case-insensitively fall back to plain comparison, so their order does not
        // depend on the order of the rows.
        return c != 0 ? c < 0 : a < b;
    });
    return texts;
}
