/*
 * Converts grid cells to dialog fields and back, and checks figures; editRowCells writes a
 * dialog's cells into a row only where they differ, with sameValue comparing date columns as
 * parsed date-times.
 */
#include "modules/records/recordcells.h"

#include <algorithm>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"

OptionalDate optionalDateFromCell(const QString &cell, const QDate &today) {
    // strToDate is never reached for an empty cell, so an empty cell cannot throw.
    if (cell.isEmpty())
        return {false, today};
    return {true, strToDate(cell)};
}

QString optionalDateCell(const OptionalDate &d) {
    return d.on ? formatSettings().formatDate(d.date) : QString();
}

QString memoCell(const QString &text) {
    QString cell = text;
    // Normalising to LF first keeps existing pairs from doubling: "a\r\nb\nc" becomes "a\nb\nc",
    // then "a\r\nb\r\nc".
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cell.replace(u'\n', QStringLiteral("\r\n"));
    return cell;
}

QString memoText(const QString &cell) {
    QString text = cell;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone CR left after the pairs are replaced also counts as a line break, so "a\rb" shows as
    // two lines.
    text.replace(u'\r', u'\n');
    return text;
}

void checkNumberIfFilled(const QString &caption, const QString &text) {
    if (text.isEmpty())
        return;
    try {
        checkedFinite(strToFloat(text));
    } catch (const FqException &e) {
        // Only FqException is caught; its message is rethrown with the caption in front, so the
        // error names the field.
        throw EConvertError(caption + QStringLiteral(": ") + e.message());
    }
}

void checkFigure(const QString &caption, const QString &text) {
    // Unlike checkNumberIfFilled, a text of spaces alone is skipped; other text is checked
    // untrimmed.
    if (text.trimmed().isEmpty())
        return;
    checkNumberIfFilled(caption, text);
}

namespace {
bool sameValue(const GridModel &grid, int row, int col, const QString &text,
               std::span<const ValueColumn> values) {
    // Identical text is the quick match; otherwise only a listed date column that is not free text
    // gets a parsed comparison.
    if (grid.cellView(row, col) == text)
        return true;
    const auto vc = std::find_if(values.begin(), values.end(),
                                 [col](const ValueColumn &v) { return v.column == col; });
    if (vc == values.end() || vc->freeText || vc->kind != ValueKind::Date)
        return false;
    const auto was = grid.dateAndTime(row, col);
    const auto now = formatSettings().parseDateAndTime(text);
    // If either side fails to parse, the texts count as different and the cell is rewritten.
    return was && now && *was == *now;
}
} // namespace

bool editRowCells(GridModel &grid, int row, std::span<const QString> cells,
                  std::span<const ValueColumn> values) {
    // A row outside the grid writes nothing and returns false.
    if (row < 0 || row >= grid.rows())
        return false;
    bool wrote = false;
    // Cells past the grid's last column are ignored; columns past the last cell keep their text.
    for (int c = 0; c < int(cells.size()) && c < grid.columns(); ++c) {
        if (sameValue(grid, row, c, cells[size_t(c)], values))
            continue;
        grid.setCell(row, c, cells[size_t(c)]);
        wrote = true;
    }
    return wrote;
}
