#pragma once
// A grid's column layout in an ini file of its own: sort directions,
// visibility, the sorted column, display positions and widths, each section
// named by a base name and a suffix ("Visible ColumnsTASK"), one key
// "Column<index>" per column.
#include <QString>

class GridModel;

// Writes the layout of every column in one rewrite of the file; the file is
// created when missing and other lines stay. Throws FqException naming the
// file when the write fails, and the file stays as it was.
void SaveGridLayoutToIni(const GridModel &grid, const QString &path, const QString &suffix);

// Applies the stored layout to the grid's columns, column by column in index
// order; missing or unreadable values take their defaults. Positions out of
// range or taken twice are skipped, so the order stays a permutation. A
// sorted column re-sorts the rows.
void LoadGridLayoutFromIni(GridModel &grid, const QString &path, const QString &suffix);
