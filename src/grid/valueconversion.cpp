/*
 * Carries a grid's value columns from one format set to another in a single rewriteCells pass,
 * skipping free-text, out-of-range and repeated columns.
 */
#include "grid/valueconversion.h"

#include <QVarLengthArray>
#include <vector>

#include "base/valueconverter.h"
#include "grid/gridmodel.h"

int convertGridValues(GridModel &grid, std::span<const ValueColumn> columns,
                      const FormatSettings &from, const FormatSettings &to,
                      std::vector<GridCell> *kept) {
    // Equal formats leave nothing to rewrite: 0 is returned and `kept` is left alone.
    if (sameValueFormats(from, to))
        return 0;
    // Each row is read and, where a cell changes, rewritten once for all
    // its value columns.
    QVarLengthArray<int, 16> cols;
    // Indexed by grid column; only the entries of accepted columns are ever read.
    std::vector<ValueKind> kindOf(size_t(grid.columns()));
    for (const ValueColumn &vc : columns) {
        // Free text stays as typed, whatever the formats.
        if (vc.freeText || vc.column < 0 || vc.column >= grid.columns() || cols.contains(vc.column))
            continue;
        cols.append(vc.column);
        kindOf[size_t(vc.column)] = vc.kind;
    }
    ValueConverter converter(from, to);
    return grid.rewriteCells(std::span<const int>(cols.constData(), size_t(cols.size())),
                             [&](int row, int col, QStringView text) {
                                 auto out = converter.convert(text, kindOf[size_t(col)]);
                                 // kept() is asked right after each convert, so it speaks for that
                                 // cell.
                                 if (kept && converter.kept())
                                     kept->push_back({row, col});
                                 return out;
                             });
}
