#include "reports/gridprint.h"

#include <algorithm>
#include <cmath>

#include "grid/gridmodel.h"

GridPrintSettings GridPrintSettings::wide() {
    return {};
}

GridPrintSettings GridPrintSettings::narrow() {
    GridPrintSettings s;
    s.headerSize = 100;
    s.marginLeft = 10;
    s.marginTop = 10;
    s.marginRight = 20;
    s.marginBottom = 20;
    s.ignoreColumnColor = false;
    return s;
}

int GridPrintLayout::rowsOn(int page, int rowCount) const {
    return std::clamp(rowCount - firstRow(page), 0, rowsPerPage);
}

GridPrintLayout layoutGridPrint(const GridModel &grid, int pageWidth, int pageHeight,
                                const GridPrintSettings &s) {
    GridPrintLayout l;
    l.printableWidth = std::max(pageWidth - s.marginLeft - s.marginRight, 0);
    const int bodyHeight = pageHeight - s.marginBottom - s.marginTop - s.headerSize;
    // At least one row a page, however small the page, so the print ends.
    l.rowsPerPage = s.rowSize > 0 ? std::max(bodyHeight / s.rowSize, 1) : 1;

    QList<int> shown;
    qint64 total = 0;
    for (int pos = 0; pos < grid.columns(); ++pos) {
        const int c = grid.columnAtPosition(pos);
        if (c < 0 || !grid.column(c).visible)
            continue;
        shown << c;
        total += std::max(grid.column(c).width, 0);
    }
    if (total > 0) {
        // Each column's share of the on-screen width, to the nearest pixel,
        // taken from running edges so the shares add up to the width.
        qint64 run = 0;
        int left = 0;
        for (int c : shown) {
            run += std::max(grid.column(c).width, 0);
            const int right = int(std::llround(double(run) * l.printableWidth / double(total)));
            l.columns << PrintColumn{c, left, right - left};
            left = right;
        }
    }
    const int rows = grid.rows();
    l.pages = rows == 0 ? 1 : (rows + l.rowsPerPage - 1) / l.rowsPerPage;
    return l;
}
