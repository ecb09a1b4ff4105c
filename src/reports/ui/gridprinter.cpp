#include "reports/ui/gridprinter.h"

#include <QPainter>
#include <QPrinter>

#include "base/fqexception.h"
#include "grid/gridmodel.h"

namespace {
// The printing layer's failure, under the class name the logs show.
class EPrinter : public FqException {
public:
    explicit EPrinter(const QString &message) : FqException(message, QStringLiteral("EPrinter")) {}
};

void drawCell(QPainter &p, const QRect &r, const GridModel &grid, int row, int col) {
    const GridColumn &c = grid.column(col);
    if (c.kind == ColumnKind::CheckBox) {
        const int side = std::min(r.height(), r.width()) / 2;
        const QRect box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        p.drawRect(box);
        if (grid.checked(row, col)) {
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
        }
        return;
    }
    // One line per row: a long text is cut at the cell's edge.
    QString text = grid.cell(row, col);
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    const Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
    p.drawText(r.adjusted(12, 0, -12, 0), int(h ? h : Qt::AlignLeft) | Qt::AlignVCenter,
               text);
}
} // namespace

QPrinter &applicationPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    static const bool once = [] {
        // Every print is laid out at one resolution, so paper and PDF match.
        printer.setResolution(PrintResolution);
        printer.setFullPage(true);
        return true;
    }();
    (void)once;
    return printer;
}

void printGrid(QPrinter &printer, const GridModel &grid, const GridPrintSettings &s) {
    printer.setResolution(PrintResolution);
    printer.setFullPage(true);
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid())
        throw EPrinter(QStringLiteral("There is no printer to print on."));
    QPainter p;
    if (!p.begin(&printer))
        throw EPrinter(QStringLiteral("The printer \"%1\" cannot be opened.")
                           .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                : printer.printerName()));
    const QRect page = printer.paperRect(QPrinter::DevicePixel).toRect();
    const GridPrintLayout l = layoutGridPrint(grid, page.width(), page.height(), s);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(std::max(s.rowSize * 4 / 10, 1));
    QFont head = body;
    head.setPixelSize(std::max(s.headerSize * 4 / 10, 1));
    head.setBold(true);
    const QPen line(Qt::black, 1);
    const int rows = grid.rows();
    for (int pg = 0; pg < l.pages; ++pg) {
        if (pg > 0 && !printer.newPage())
            throw EPrinter(QStringLiteral("The printer stopped the job."));
        // The header row at the top margin of every page.
        const int x0 = s.marginLeft;
        int y = s.marginTop;
        p.setPen(line);
        p.setFont(head);
        const QRect header(x0, y, l.printableWidth, s.headerSize);
        p.fillRect(header, QColor(0xE0, 0xE0, 0xE0));
        p.drawRect(header);
        for (const PrintColumn &c : l.columns) {
            const QRect r(x0 + c.x, y, c.width, s.headerSize);
            p.drawRect(r);
            p.drawText(r.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       grid.column(c.column).header);
        }
        y += s.headerSize;
        p.setFont(body);
        const int first = l.firstRow(pg);
        for (int i = 0; i < l.rowsOn(pg, rows); ++i) {
            const int row = first + i;
            // The grid's own background; the columns carry no colour of their own.
            p.fillRect(QRect(x0, y, l.printableWidth, s.rowSize), Qt::white);
            for (const PrintColumn &c : l.columns)
                drawCell(p, QRect(x0 + c.x, y, c.width, s.rowSize), grid, row, c.column);
            y += s.rowSize;
            if (s.horzGridLines) {
                // A cosmetic line: one device pixel, yet never lost when a
                // viewer shows the page at a lower resolution.
                p.setPen(QPen(Qt::black, 0));
                p.drawLine(x0, y - 1, x0 + l.printableWidth - 1, y - 1);
            }
        }
    }
    p.end();
}
