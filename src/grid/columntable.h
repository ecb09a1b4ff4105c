#pragma once
// A module declares its grid columns once, as a table of these rows, in the
// order of its record's cells; columnsFrom() turns the table into the grid's
// column set. The column names are the ones code may look cells up by.
#include <QVector>
#include <initializer_list>

#include "grid/gridmodel.h"

struct ColumnSpec {
    const char *name;   // component name, e.g. "NxTextColumn3"
    const char *header; // caption shown in the header
    ColumnKind kind = ColumnKind::Text;
    FooterKind footer = FooterKind::None;
    bool editable = false; // edited in place in the grid
    int width = 0;         // 0: the grid's default width
    SortKind sort = SortKind::Default;
};

QVector<GridColumn> columnsFrom(std::initializer_list<ColumnSpec> specs);
