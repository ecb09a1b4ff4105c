#pragma once
// Which cells of each module grid hold dates, times and numbers: the
// statements of the column tables, by module, for the conversions that
// carry a whole vehicle over to other formats.
#include <span>

#include "base/formatconversion.h"
#include "vehicle/workspace.h"

std::span<const ValueColumn> valueColumns(Module m);

// The first date or number cell of the workspace's module grids (the
// drivers among them) that cannot be carried over from `from` to `to`, named
// as cellPlace names it, with its text; empty when every cell can.
QString cellNotCarried(const Workspace &ws, const FormatSettings &from, const FormatSettings &to);

// Rewrites every date, time and number cell of the workspace's module grids
// (the drivers among them) and of its shared figures that reads under `from`
// as `to` writes it. Returns the number of texts rewritten; an open vehicle
// is marked changed when a cell of its own grids was (the drivers are only
// shown in the new formats: no change of theirs to be saved).
int convertWorkspaceValues(Workspace &ws, const FormatSettings &from, const FormatSettings &to);
