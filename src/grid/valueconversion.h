#pragma once
// A grid's dates, times and numbers carried over from one set of formats to
// another (see base/formatconversion.h).
#include <span>

#include "base/formatconversion.h"

class GridModel;

// Rewrites every cell of `columns` that reads under `from` as `to` writes
// it, as one change of the grid; the other cells stay as they are. Returns
// the number of cells rewritten.
int convertGridValues(GridModel &grid, std::span<const ValueColumn> columns,
                      const FormatSettings &from, const FormatSettings &to);
