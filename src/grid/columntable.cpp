/*
 * Turns a module's table of column specs into the grid's column set, one column per row in table
 * order, with cells and headers centred and count, min and max footers given their captions.
 */
#include "grid/columntable.h"

QVector<GridColumn> columnsFrom(std::initializer_list<ColumnSpec> specs) {
    QVector<GridColumn> columns;
    columns.reserve(int(specs.size()));
    for (const ColumnSpec &s : specs) {
        GridColumn c;
        c.name = QString::fromLatin1(s.name);
        c.header = QString::fromUtf8(s.header);
        c.kind = s.kind;
        c.footer = s.footer;
        c.editable = s.editable;
        // A width of 0 or less keeps the column's default width.
        if (s.width > 0)
            c.width = s.width;
        c.sortKind = s.sort;
        c.alignment = Qt::AlignCenter;
        c.headerAlignment = Qt::AlignCenter;
        switch (s.footer) {
        case FooterKind::Count:
            c.footerCaption = QStringLiteral("Count=");
            break;
        case FooterKind::Min:
            c.footerCaption = QStringLiteral("Min=");
            break;
        case FooterKind::Max:
            c.footerCaption = QStringLiteral("Max=");
            break;
        // Other footer kinds get no caption here.
        default:
            break;
        }
        columns.push_back(c);
    }
    return columns;
}
