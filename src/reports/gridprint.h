#pragma once
// The page layout of a grid print: the header row at the top of each page,
// the rows below it, the visible columns in display order across the
// printable width. No value is ever cut: the columns take the width their
// texts need on one line. The font shrinks first, from 8 points down to 6
// (the least that reads well), to keep a portrait page; when the texts need
// more room than that the page turns to landscape (8 points again where
// they fit); when they do not fit that either the texts wrap within their
// cells at 6 points (rows grow taller) and, as a last resort, the font
// shrinks below 6 points until the longest words fit. A printer set to
// landscape keeps landscape. A row never breaks across pages. Lengths are
// device pixels at PrintResolution.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class GridModel;

// Every print is laid out at this resolution, so paper and PDF match.
inline constexpr int PrintResolution = 600;

struct GridPrintSettings {
    int headerSize = 90; // the least height of the header row
    int rowSize = 86;    // the least height of a row
    int marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
    bool horzGridLines = true;
    bool ignoreColumnColor = true; // cells on the grid's colour, not the column's

    static GridPrintSettings wide();   // the fuel, maintenance, event and trip prints
    static GridPrintSettings narrow(); // the payment, tyre, driver, part and calendar prints
};

// The fonts a print draws with, as the layout needs them: the width of a text
// in the body font (or the header's bold one) of `pixels` pixels, and the
// height of a line of that font.
class PrintFonts {
public:
    virtual ~PrintFonts() = default;
    virtual double width(QStringView text, bool header, int pixels) const = 0;
    virtual double lineHeight(int pixels) const = 0;
};

// The body text: 8 points wanted, 6 the least that reads well.
inline constexpr int PrintTextPixels = 8 * PrintResolution / 72;
inline constexpr int PrintLeastReadablePixels = 6 * PrintResolution / 72;
// Blank between a cell's text and its edges.
inline constexpr int PrintCellPadding = 12;

struct PrintColumn {
    int column; // model column
    int x;      // from the left margin
    int width;
};

struct GridPrintLayout {
    bool landscape = false;
    int pageWidth = 0, pageHeight = 0; // as the page stands (turned when landscape)
    int textPixels = PrintTextPixels;  // the body and header fonts
    bool wrapped = false;              // texts wrap within their cells
    int padding = PrintCellPadding;    // between a cell's text and its edges
    int printableWidth = 0;
    int headerHeight = 0;
    QList<PrintColumn> columns; // visible ones, in display order
    std::vector<int> rows;      // the model rows printed, in order
    std::vector<int> rowHeights;
    std::vector<int> pageStarts{0}; // index into `rows` of each page's first row
    int pages() const { return int(pageStarts.size()); }
    // The printed rows on page p: rows[firstRow(p)] .. rows[firstRow(p) + rowsOn(p) - 1].
    int firstRow(int page) const { return pageStarts.at(size_t(page)); }
    int rowsOn(int page) const;
};

// The lines a cell's text is printed in within `width` (its padding
// excluded): broken at blanks, a word never cut; a line break in the value
// prints as a blank.
QStringList printLines(QStringView text, double width, const PrintFonts &fonts, bool header,
                       int pixels);

// `rows`: the model rows to print, in order. `pageWidth`/`pageHeight`: the
// paper in portrait, in device pixels; `landscapeOnly` when the printer was
// set to landscape. With no visible column the pages hold the header frame alone.
GridPrintLayout layoutGridPrint(const GridModel &grid, std::vector<int> rows, int pageWidth,
                                int pageHeight, const GridPrintSettings &s,
                                const PrintFonts &fonts, bool landscapeOnly = false);
