#include "reports/ui/gridprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <map>
#include <optional>

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "platform/filewriting.h"
#include "platform/privatewrite.h"
#include "reports/gridexport.h"

namespace {
// The printing layer's failure, under the class name the logs show.
class EPrinter : public FqException {
public:
    explicit EPrinter(const QString &message) : FqException(message, QStringLiteral("EPrinter")) {}
};

QFont printFont(int pixels, bool header) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(pixels, 1));
    f.setBold(header);
    // Unhinted, so that widths grow with the size as the layout takes them to.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The fonts the print draws with, measured on the printer.
class PrinterFonts : public PrintFonts {
public:
    explicit PrinterFonts(QPaintDevice *device) : device_(device) {}
    double width(QStringView text, bool header, int pixels) const override {
        return metrics(pixels, header).horizontalAdvance(text.toString());
    }
    double lineHeight(int pixels) const override { return metrics(pixels, false).height(); }

private:
    const QFontMetricsF &metrics(int pixels, bool header) const {
        auto it = metrics_.find({pixels, header});
        if (it == metrics_.end())
            it = metrics_.emplace(std::pair{pixels, header},
                                  QFontMetricsF(printFont(pixels, header), device_))
                     .first;
        return it->second;
    }
    QPaintDevice *device_;
    mutable std::map<std::pair<int, bool>, QFontMetricsF> metrics_;
};

// A cell's lines, each whole, vertically centred.
void drawLines(QPainter &p, const QRect &r, const QStringList &lines, Qt::Alignment h, int pad,
               double lineHeight) {
    const QFontMetricsF fm(p.font(), p.device());
    double y = r.top() + (r.height() - lines.size() * lineHeight) / 2 + fm.ascent();
    for (const QString &line : lines) {
        const double w = fm.horizontalAdvance(line);
        double x = r.left() + pad;
        if (h & Qt::AlignRight)
            x = r.right() + 1 - pad - w;
        else if (h & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        p.drawText(QPointF(x, y), line);
        y += lineHeight;
    }
}

void drawCheckBox(QPainter &p, const QRect &r, bool checked, int side) {
    const QRect box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    p.drawRect(box);
    if (checked) {
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
    }
}

// Whether `pdf` is a whole PDF file: it ends with its trailer, whose
// "startxref" names where its cross-reference table starts. A print engine
// says nothing of a write that failed (a full disk, a size limit), and such
// a write loses the end of the file or moves it.
bool wholePdf(const QByteArray &pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return false;
    const QList<QByteArray> trailer = pdf.mid(at + 9).simplified().split(' ');
    bool number = false;
    const qsizetype table = trailer.value(0).toLongLong(&number);
    return number && trailer.size() == 2 && trailer[1] == "%%EOF" && table >= 0 && table < at &&
           pdf.mid(table, 4) == "xref";
}

// Opens the job on `printer`, runs `draw` and closes it; `shown` names the
// printer or file in a failure (EPrinter).
void printOn(QPrinter &printer, const QString &shown,
             const std::function<void(QPainter &, QPrinter &)> &draw) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinter(QStringLiteral("The printer \"%1\" cannot be opened.").arg(shown));
    draw(painter, printer);
    if (!painter.end())
        throw EPrinter(QStringLiteral("The printer stopped the job."));
}
} // namespace

QPrinter &applicationPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

std::unique_ptr<QPrinter> jobPrinter(const QPrinter &from) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The file name first: setting it also sets the format from its
    // extension. The format chooses the engine the settings go to.
    job->setOutputFileName(from.outputFileName());
    job->setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat && !from.printerName().isEmpty())
        job->setPrinterName(from.printerName());
    job->setPdfVersion(from.pdfVersion());
    job->setPrintRange(from.printRange());
    job->setPageRanges(from.pageRanges());
    // Every setting the engine holds, whatever Printer Setup put there
    // (paper source, font embedding, the system's own job options such as a
    // page range it applies itself): each key the engine answers to, in key
    // order, so that the whole page layout, the highest standard key, comes
    // last and wins over the older size and margin keys. The keys are 16 bit.
    const QPrintEngine *source = from.printEngine();
    QPrintEngine *target = job->printEngine();
    for (int key = 0; key <= 0xffff; ++key) {
        const auto k = QPrintEngine::PrintEnginePropertyKey(key);
        const QVariant value = source->property(k);
        if (value.isValid())
            target->setProperty(k, value);
    }
    return job;
}

void runPrintJob(const QPrinter &chosen, const std::function<void(QPrinter &)> &prepare,
                 const std::function<void(QPainter &, QPrinter &)> &draw) {
    const std::unique_ptr<QPrinter> job = jobPrinter(chosen);
    const QString file = job->outputFileName();
    if (file.isEmpty() && (job->outputFormat() != QPrinter::NativeFormat || !job->isValid()))
        throw EPrinter(QStringLiteral("There is no printer to print on."));
    if (prepare)
        prepare(*job);
    if (file.isEmpty()) {
        printOn(*job, job->printerName(), draw);
        return;
    }
    // The engine writes its file by name, so it writes into a private
    // folder of the user's no one else can steer, whence the bytes go on
    // through the staged file's own descriptor, checked whole, and into
    // place as any save does: a print cut short leaves the file there as it
    // was. The name was picked in the print dialog: a link there is followed.
    const QString shown = QDir::toNativeSeparators(file);
    const QString target = pickedWriteTarget(file);
    const platform::Replacement done =
        platform::replaceFileWith(target, [&](QFile &staged) {
            return platform::writeThroughPrivateFile(
                QStringLiteral("print.pdf"), staged,
                [&](const QString &pdf, const QString &) {
                    job->printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, pdf);
                    try {
                        printOn(*job, shown, draw);
                    } catch (const FqException &e) {
                        return e.message();
                    }
                    return QString();
                },
                [](const QByteArray &printed) {
                    return wholePdf(printed)
                               ? QString()
                               : QStringLiteral("The printer could not write the whole file; "
                                                "the disk may be full.");
                });
        });
    if (done.step == platform::Replacement::Done)
        return;
    QString message = (done.step == platform::Replacement::Create
                           ? QStringLiteral("Cannot create file \"%1\". %2")
                           : QStringLiteral("Cannot write file \"%1\". %2"))
                          .arg(shown, done.reason);
    if (QFileInfo::exists(target) && done.step != platform::Replacement::Unsynced)
        message += QStringLiteral(" The file there is kept as it was.");
    throw EPrinter(message);
}

void printGrid(QPrinter &chosen, const GridModel &grid, const GridPrintSettings &s,
               PrintRows which) {
    std::optional<PrinterFonts> fonts;
    std::optional<GridPrintLayout> layout;
    std::vector<int> pages;
    runPrintJob(
        chosen,
        [&](QPrinter &printer) {
            printer.setResolution(PrintResolution);
            printer.setFullPage(true);
            std::vector<int> rows;
            rows.reserve(size_t(grid.rows()));
            for (int r = 0; r < grid.rows(); ++r)
                if (which == PrintRows::All || grid.rowVisible(r))
                    rows.push_back(r);
            const QSize paper = printer.pageLayout().pageSize().sizePixels(PrintResolution);
            fonts.emplace(&printer);
            const GridPrintLayout &l = layout.emplace(
                layoutGridPrint(grid, std::move(rows), paper.width(), paper.height(), s, *fonts,
                                printer.pageLayout().orientation() == QPageLayout::Landscape));
            printer.setPageOrientation(l.landscape ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
            // The page range of Printer Setup, counted in this print's pages.
            const QPageRanges range =
                printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
            for (int pg = 0; pg < l.pages(); ++pg)
                if (range.isEmpty() || range.contains(pg + 1))
                    pages.push_back(pg);
            if (pages.empty())
                throw EPrinter(
                    QStringLiteral("The page range %1 holds none of the %2 pages of the print.")
                        .arg(range.toString())
                        .arg(l.pages()));
        },
        [&](QPainter &p, QPrinter &printer) {
            const GridPrintLayout &l = *layout;
            const QFont body = printFont(l.textPixels, false);
            const QFont head = printFont(l.textPixels, true);
            const double line = std::ceil(fonts->lineHeight(l.textPixels));
            const int pad = l.padding;
            const int x0 = s.marginLeft;
            for (int pg : pages) {
                if (pg != pages.front() && !printer.newPage())
                    throw EPrinter(QStringLiteral("The printer stopped the job."));
                // The header row at the top margin of every page.
                int y = s.marginTop;
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::NoBrush);
                p.setFont(head);
                const QRect header(x0, y, l.printableWidth, l.headerHeight);
                p.fillRect(header, QColor(0xE0, 0xE0, 0xE0));
                p.drawRect(header);
                for (const PrintColumn &c : l.columns) {
                    const QRect r(x0 + c.x, y, c.width, l.headerHeight);
                    p.drawRect(r);
                    const QString &caption = grid.column(c.column).header;
                    drawLines(p, r,
                              printLines(caption, c.width - 2 * pad, *fonts, true, l.textPixels),
                              Qt::AlignLeft, pad, line);
                }
                y += l.headerHeight;
                p.setFont(body);
                const int first = l.firstRow(pg);
                for (int i = first; i < first + l.rowsOn(pg); ++i) {
                    const int row = l.rows[size_t(i)];
                    const int height = l.rowHeights[size_t(i)];
                    // The grid's own background; the columns carry no colour of their own.
                    p.fillRect(QRect(x0, y, l.printableWidth, height), Qt::white);
                    p.setPen(QPen(Qt::black, 1));
                    for (const PrintColumn &c : l.columns) {
                        const QRect r(x0 + c.x, y, c.width, height);
                        const GridColumn &col = grid.column(c.column);
                        if (col.kind == ColumnKind::CheckBox) {
                            drawCheckBox(p, r, grid.checked(row, c.column), s.rowSize / 2);
                            continue;
                        }
                        const Qt::Alignment h = col.alignment & Qt::AlignHorizontal_Mask;
                        drawLines(p, r,
                                  printLines(grid.cellView(row, c.column), c.width - 2 * pad,
                                             *fonts, false, l.textPixels),
                                  h ? h : Qt::AlignLeft, pad, line);
                    }
                    y += height;
                    if (s.horzGridLines) {
                        // A cosmetic line: one device pixel, yet never lost when a
                        // viewer shows the page at a lower resolution.
                        p.setPen(QPen(Qt::black, 0));
                        p.drawLine(x0, y - 1, x0 + l.printableWidth - 1, y - 1);
                    }
                }
            }
        });
}
