#include "grid/valueconversion.h"

#include <utility>
#include <vector>

#include "grid/gridmodel.h"

int convertGridValues(GridModel &grid, std::span<const ValueColumn> columns,
                      const FormatSettings &from, const FormatSettings &to,
                      std::vector<GridCell> *kept) {
    if (sameValueFormats(from, to))
        return 0;
    int converted = 0;
    for (const ValueColumn &vc : columns) {
        if (vc.column < 0 || vc.column >= grid.columns())
            continue;
        std::vector<std::pair<int, QString>> cells;
        for (int r = 0; r < grid.rows(); ++r) {
            CarriedValue c = carryValueText(grid.cellView(r, vc.column), vc.kind, from, to);
            if (c.outcome == CarriedValue::Rewritten)
                cells.emplace_back(r, std::move(c.text));
            else if (c.outcome == CarriedValue::Kept && kept)
                kept->push_back({r, vc.column});
        }
        converted += int(cells.size());
        if (!cells.empty())
            grid.setColumnCells(vc.column, cells);
    }
    return converted;
}
