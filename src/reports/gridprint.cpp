#include "reports/gridprint.h"

#include <algorithm>
#include <cmath>

#include "base/textcodec.h"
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

int GridPrintLayout::rowsOn(int page) const {
    const size_t next = size_t(page) + 1 < pageStarts.size() ? size_t(pageStarts[size_t(page) + 1])
                                                              : rows.size();
    return int(next) - firstRow(page);
}

namespace {
// Widths are measured once at the wanted size and scaled to the size chosen;
// this much to spare covers the rounding of glyph advances.
constexpr double kSlack = 1.02;
constexpr int kLinePadding = 4; // above and below a cell's lines

bool breaksLine(QStringView text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

struct Measured {
    double whole = 0;    // the widest text on one line
    double longest = 0;  // the widest word
};

void measure(QStringView text, const PrintFonts &fonts, bool header, Measured &m) {
    if (text.isEmpty())
        return;
    if (breaksLine(text)) {
        // A value prints on one line of its own: a line break in it is a blank.
        const QString t = textcodec::oneLine(text.toString());
        measure(t, fonts, header, m);
        return;
    }
    const double whole = fonts.width(text, header, PrintTextPixels);
    m.whole = std::max(m.whole, whole);
    if (!text.contains(u' ')) {
        m.longest = std::max(m.longest, whole);
        return;
    }
    for (QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts))
        m.longest = std::max(m.longest, fonts.width(word, header, PrintTextPixels));
}

// The largest size, at most `wanted`, at which texts measuring `text` at the
// wanted size plus `fixed` fit `room`.
int sizeToFit(double text, double fixed, double room, int wanted) {
    if (text <= 0 || text * kSlack + fixed <= room)
        return wanted;
    return std::max(1, int(std::floor((room - fixed) / (text * kSlack) * wanted)));
}
} // namespace

QStringList printLines(QStringView text, double width, const PrintFonts &fonts, bool header,
                       int pixels) {
    const QString t = textcodec::oneLine(text.toString());
    if (fonts.width(t, header, pixels) <= width || !t.contains(u' '))
        return {t};
    QStringList lines;
    QString line;
    for (QStringView word : QStringView(t).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (line.isEmpty()) {
            line = word.toString();
            continue;
        }
        QString longer = line;
        longer += u' ';
        longer += word;
        if (fonts.width(longer, header, pixels) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word.toString();
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

namespace {
// The visible columns in display order, and what their texts need.
struct ColumnNeeds {
    QList<int> shown; // model columns
    std::vector<Measured> need;
    double wholeSum = 0, longestSum = 0;
};

ColumnNeeds measureColumns(const GridModel &grid, const std::vector<int> &rows,
                           const GridPrintSettings &s, const PrintFonts &fonts) {
    ColumnNeeds n;
    for (int pos = 0; pos < grid.columns(); ++pos) {
        const int c = grid.columnAtPosition(pos);
        if (c >= 0 && grid.column(c).visible && grid.column(c).width > 0)
            n.shown << c;
    }
    n.need.resize(size_t(n.shown.size()));
    for (qsizetype k = 0; k < n.shown.size(); ++k) {
        const GridColumn &col = grid.column(n.shown[k]);
        Measured &m = n.need[size_t(k)];
        measure(col.header, fonts, true, m);
        if (col.kind == ColumnKind::CheckBox) {
            // A box as high as half a row, drawn whatever the value.
            const double box = s.rowSize / 2.0;
            m.whole = std::max(m.whole, box);
            m.longest = std::max(m.longest, box);
            continue;
        }
        for (int r : rows)
            measure(grid.cellView(r, n.shown[k]), fonts, false, m);
    }
    for (const Measured &m : n.need) {
        n.wholeSum += m.whole;
        n.longestSum += m.longest;
    }
    return n;
}

// The page and the font: portrait when the columns fit it at a readable
// size, else landscape; wrapped within the cells when they fit neither.
void chooseSize(GridPrintLayout &l, const ColumnNeeds &n, int pageWidth, int pageHeight,
                const GridPrintSettings &s, bool landscapeOnly) {
    const int cols = int(n.shown.size());
    auto room = [&](bool landscape) {
        return std::max((landscape ? pageHeight : pageWidth) - s.marginLeft - s.marginRight, 0);
    };
    auto padding = [&](bool landscape) {
        return cols > 0 ? std::min(PrintCellPadding, room(landscape) / (4 * cols)) : 0;
    };
    bool chosen = false;
    for (bool landscape : {false, true}) {
        if (chosen || (landscapeOnly && !landscape))
            continue;
        const int px = sizeToFit(n.wholeSum, 2.0 * padding(landscape) * cols, room(landscape),
                                 PrintTextPixels);
        if (px >= PrintLeastReadablePixels) {
            l.landscape = landscape;
            l.textPixels = px;
            chosen = true;
        }
    }
    if (!chosen) {
        l.landscape = true;
        l.wrapped = true;
        l.textPixels = std::min(
            PrintLeastReadablePixels,
            sizeToFit(n.longestSum, 2.0 * padding(true) * cols, room(true), PrintTextPixels));
    }
    l.pageWidth = l.landscape ? pageHeight : pageWidth;
    l.pageHeight = l.landscape ? pageWidth : pageHeight;
    l.printableWidth = room(l.landscape);
    l.padding = padding(l.landscape);
}

// Widths: what each column needs, the room left shared among them (while
// wrapping, by how much each falls short of one line).
void placeColumns(GridPrintLayout &l, const ColumnNeeds &n) {
    const std::vector<Measured> &need = n.need;
    const int pad = l.padding;
    const double scale = double(l.textPixels) / PrintTextPixels * kSlack;
    std::vector<double> least(need.size()), whole(need.size());
    double leastSum = 0, wholeTotal = 0, shortSum = 0;
    for (size_t k = 0; k < need.size(); ++k) {
        least[k] = (l.wrapped ? need[k].longest : need[k].whole) * scale + 2 * pad;
        whole[k] = std::max(least[k], need[k].whole * scale + 2 * pad);
        leastSum += least[k];
        wholeTotal += whole[k];
        shortSum += whole[k] - least[k];
    }
    const double spare = std::max(l.printableWidth - leastSum, 0.0);
    double run = 0;
    int left = 0;
    for (size_t k = 0; k < need.size(); ++k) {
        double w = least[k];
        if (l.wrapped && shortSum > 0)
            w += std::min(spare, shortSum) * (whole[k] - least[k]) / shortSum +
                 std::max(spare - shortSum, 0.0) * whole[k] / wholeTotal;
        else if (leastSum > 0)
            w += spare * least[k] / leastSum;
        run += w;
        // Whole pixels, the last column ending at the margin.
        const bool last = k + 1 == need.size() && run <= l.printableWidth + 0.5;
        const int right = last ? l.printableWidth : int(std::floor(run));
        l.columns << PrintColumn{n.shown[qsizetype(k)], left, right - left};
        left = right;
    }
}

// Heights: a line of text with its padding at the least, more lines where a
// text wraps.
void measureHeights(GridPrintLayout &l, const GridModel &grid, const GridPrintSettings &s,
                    const PrintFonts &fonts) {
    const int line = int(std::ceil(fonts.lineHeight(l.textPixels)));
    auto linesOf = [&](QStringView text, const PrintColumn &c, bool header) {
        return int(printLines(text, c.width - 2 * l.padding, fonts, header, l.textPixels).size());
    };
    int headerLines = 1;
    for (const PrintColumn &c : l.columns)
        headerLines = std::max(headerLines, linesOf(grid.column(c.column).header, c, true));
    l.headerHeight = std::max(s.headerSize, headerLines * line + 2 * kLinePadding);
    const int oneLineRow = std::max(s.rowSize, line + 2 * kLinePadding);
    l.rowHeights.assign(l.rows.size(), oneLineRow);
    if (!l.wrapped)
        return;
    for (size_t i = 0; i < l.rows.size(); ++i) {
        int lines = 1;
        for (const PrintColumn &c : l.columns)
            if (grid.column(c.column).kind != ColumnKind::CheckBox)
                lines = std::max(lines, linesOf(grid.cellView(l.rows[i], c.column), c, false));
        l.rowHeights[i] = std::max(s.rowSize, lines * line + 2 * kLinePadding);
    }
}

// Pages: whole rows below the header, at least one a page so the print ends.
void breakPages(GridPrintLayout &l, const GridPrintSettings &s) {
    const int bottom = l.pageHeight - s.marginBottom;
    int y = s.marginTop + l.headerHeight;
    for (size_t i = 0; i < l.rows.size(); ++i) {
        if (y + l.rowHeights[i] > bottom && int(i) > l.pageStarts.back()) {
            l.pageStarts.push_back(int(i));
            y = s.marginTop + l.headerHeight;
        }
        y += l.rowHeights[i];
    }
}
} // namespace

GridPrintLayout layoutGridPrint(const GridModel &grid, std::vector<int> rows, int pageWidth,
                                int pageHeight, const GridPrintSettings &s,
                                const PrintFonts &fonts, bool landscapeOnly) {
    GridPrintLayout l;
    l.rows = std::move(rows);
    const ColumnNeeds needs = measureColumns(grid, l.rows, s, fonts);
    chooseSize(l, needs, pageWidth, pageHeight, s, landscapeOnly);
    placeColumns(l, needs);
    measureHeights(l, grid, s, fonts);
    breakPages(l, s);
    return l;
}
