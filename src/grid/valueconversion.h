#pragma once
// A grid's dates, times and numbers carried over from one set of formats to
// another (see base/formatconversion.h).
#include <span>
#include <vector>

#include "base/formatconversion.h"

class GridModel;

struct GridCell {
    int row, column;
};

// Rewrites every cell of `columns` that reads under `from` as `to` writes
// it, as one change of the grid; the other cells (those of free-text
// columns among them, never carried over) stay as they are, and those
// that could not be carried over (see carryValueText) are added to `kept`.
// Returns the number of cells rewritten.
int convertGridValues(GridModel &grid, std::span<const ValueColumn> columns,
                      const FormatSettings &from, const FormatSettings &to,
                      std::vector<GridCell> *kept = nullptr);
