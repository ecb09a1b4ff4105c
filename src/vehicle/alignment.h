#pragma once
// The text alignment of the module grids' cells and headers, chosen by the
// setting `Alignment`.
#include <Qt>
#include <initializer_list>

#include "vehicle/workspace.h"

// "1" centred, "0" left, anything else right; exact and case-sensitive.
Qt::Alignment alignmentFromSetting(const QString &value);

// Aligns the cells and headers of the module, calendar grids as the program
// has always done: a few columns keep their centred design alignment.
void applyGridAlignment(Workspace &ws, Qt::Alignment alignment);
