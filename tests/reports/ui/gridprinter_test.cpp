// A print goes out with every choice Printer Setup made on the application's
// printer, its page range included.
#include "reports/ui/gridprinter.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "pdftext.h"

namespace {

TEST(GridPrinterTest, AJobCarriesEveryChoiceOfTheChosenPrinter) {
    QTemporaryDir dir;
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFileName(dir.filePath("chosen.pdf"));
    chosen.setPaperSource(QPrinter::Envelope);
    chosen.setFontEmbeddingEnabled(false);
    chosen.setPrintRange(QPrinter::PageRange);
    chosen.setFromTo(2, 3);
    chosen.setDocName(QStringLiteral("Fuel"));
    chosen.setCreator(QStringLiteral("Setup"));
    chosen.setCopyCount(3);
    chosen.setCollateCopies(false);
    chosen.setColorMode(QPrinter::GrayScale);
    chosen.setPageOrder(QPrinter::LastPageFirst);
    chosen.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    const QPageLayout layout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                             QMarginsF(7, 8, 9, 10), QPageLayout::Millimeter);
    chosen.setPageLayout(layout);

    const std::unique_ptr<QPrinter> job = jobPrinter(chosen);
    EXPECT_EQ(job->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(job->outputFileName(), chosen.outputFileName());
    EXPECT_EQ(job->paperSource(), QPrinter::Envelope);
    EXPECT_FALSE(job->fontEmbeddingEnabled());
    EXPECT_EQ(job->printRange(), QPrinter::PageRange);
    EXPECT_EQ(job->fromPage(), 2);
    EXPECT_EQ(job->toPage(), 3);
    EXPECT_EQ(job->docName(), "Fuel");
    EXPECT_EQ(job->creator(), "Setup");
    EXPECT_EQ(job->copyCount(), 3);
    EXPECT_FALSE(job->collateCopies());
    EXPECT_EQ(job->colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(job->pageOrder(), QPrinter::LastPageFirst);
    EXPECT_EQ(job->pdfVersion(), QPagedPaintDevice::PdfVersion_A1b);
    EXPECT_TRUE(job->pageLayout().isEquivalentTo(layout));
}

// Numbered rows: four pages on A4.
std::unique_ptr<GridModel> numberedRows() {
    QVector<GridColumn> cols(2);
    cols[0].header = QStringLiteral("Row");
    cols[1].header = QStringLiteral("Odometer");
    auto g = std::make_unique<GridModel>(cols);
    for (int i = 0; i < 160; ++i) {
        g->addRow();
        g->setCell(i, 0, QStringLiteral("row%1").arg(i + 1));
        g->setCell(i, 1, QString::number(1000 * (i + 1)));
    }
    return g;
}

TEST(GridPrinterTest, APageRangePrintsThosePagesAlone) {
    QTemporaryDir dir;
    const auto grid = numberedRows();
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFileName(dir.filePath("all.pdf"));
    printGrid(chosen, *grid, GridPrintSettings::wide());
    const int pages = pdfPages(dir.filePath("all.pdf"));
    ASSERT_GE(pages, 3);

    chosen.setOutputFileName(dir.filePath("range.pdf"));
    chosen.setPrintRange(QPrinter::PageRange);
    chosen.setFromTo(2, 3);
    printGrid(chosen, *grid, GridPrintSettings::wide());
    ASSERT_EQ(pdfPages(dir.filePath("range.pdf")), 2);
    for (int p : {1, 2})
        EXPECT_EQ(pdfText(dir.filePath("range.pdf"), p), pdfText(dir.filePath("all.pdf"), p + 1));

    // A range past the last page is refused; no print is made.
    chosen.setOutputFileName(dir.filePath("past.pdf"));
    chosen.setFromTo(pages + 1, pages + 2);
    try {
        printGrid(chosen, *grid, GridPrintSettings::wide());
        ADD_FAILURE() << "printed";
    } catch (const FqException &e) {
        EXPECT_EQ(e.className(), "EPrinter");
        EXPECT_TRUE(e.message().contains(QString::number(pages))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("past.pdf")));
}

} // namespace
