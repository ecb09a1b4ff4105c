#pragma once
// The page layout of a grid print: the header row at the top of each page,
// fixed-height rows below it, the visible columns in display order scaled to
// the printable width. Lengths are device pixels at PrintResolution.
#include <QList>
#include <QMarginsF>
#include <QString>

class GridModel;

// Every print is laid out at this resolution, so paper and PDF match.
inline constexpr int PrintResolution = 600;

struct GridPrintSettings {
    int headerSize = 90;
    int rowSize = 86;
    int marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
    bool horzGridLines = true;
    bool ignoreColumnColor = true; // cells on the grid's colour, not the column's

    static GridPrintSettings wide();   // the fuel, maintenance, event and trip prints
    static GridPrintSettings narrow(); // the payment, tyre, driver, part and calendar prints
};

struct PrintColumn {
    int column; // model column
    int x;      // from the left margin
    int width;
};

struct GridPrintLayout {
    int printableWidth = 0;
    int rowsPerPage = 0;
    QList<PrintColumn> columns; // visible ones, in display order
    int pages = 1;
    // The rows on page p: [firstRow(p), firstRow(p) + rowsOn(p)).
    int firstRow(int page) const { return page * rowsPerPage; }
    int rowsOn(int page, int rowCount) const;
};

// `pageWidth`/`pageHeight` are the full page in device pixels. Columns of no
// width share nothing: with no visible column, or a total width of 0, the
// layout has no columns and the pages hold the header frame alone.
GridPrintLayout layoutGridPrint(const GridModel &grid, int pageWidth, int pageHeight,
                                const GridPrintSettings &s);
