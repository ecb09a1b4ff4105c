// A print goes out with every choice Printer Setup made on the application's
// printer, its page range included; a print to a file is written as every
// save is.
#include "reports/ui/gridprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/fqexception.h"
#include "filewritechecks.h"
#include "grid/gridmodel.h"
#include "pdftext.h"
#include "testsupport.h"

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

// A print of a small grid to the file `path`, as Printer Setup chose it.
void printTo(const QString &path) {
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFileName(path);
    GridModel grid({GridColumn{}});
    grid.setCell(grid.addRow(), 0, QStringLiteral("new"));
    printGrid(chosen, grid, GridPrintSettings::wide());
}

// As the other writers of the program's files: files planted beside it
// kept, a link swapped in for the staged file directing nothing elsewhere,
// the rights of a new file those of an export.
TEST(GridPrinterTest, APrintToAFileIsWrittenAsEverySaveIs) {
    expectWriteKeepsEveryFileItDidNotMake("print.pdf", printTo);
    expectLinkSwappedInForAStagedFileDirectsNothingElsewhere("print.pdf", printTo);
    expectNewFileTakesTheUmaskUnlessAVehiclesInAGroupFolder("print.pdf", printTo, false);
}

// The print engine writes by name: another user's swap at its first write
// directs none of it elsewhere.
TEST(GridPrinterTest, APrintToAFileIsSteeredByNoOtherUser) {
    expectASwapAtTheLibrarysWriteDirectsNothingElsewhere(
        "print.pdf", printTo, [](const QString &p) { return pdfText(p, 1).trimmed() == "new"; });
}

// A print that fails half-way, over an old file or where there was none:
// the old file is whole (or there is still none), nothing is left beside it
// and the failure says so; the next print goes through.
TEST(GridPrinterTest, AFailedPrintLeavesTheOldFileWhole) {
    QPrinter chosen(QPrinter::HighResolution);
    // One page drawn, then the fault.
    const auto printFailing = [&](const std::function<void()> &fault) {
        runPrintJob(chosen, {}, [&](QPainter &p, QPrinter &printer) {
            p.drawText(QPointF(100, 100), QStringLiteral("first page"));
            printer.newPage();
            fault();
        });
    };
    const struct {
        const char *name;
        std::function<void()> print; // in a child process when it kills
        bool kills;
    } faults[] = {
        {"the disk full",
         [&] {
             const FileSizeLimit limit(1000);
             printTo(chosen.outputFileName());
         },
         false},
        {"an error laying out a page",
         [&] { printFailing([] { throw FqException(QStringLiteral("No layout")); }); }, false},
        {"the program killed", [&] { printFailing([] { ::raise(SIGKILL); }); }, true},
    };
    for (const auto &fault : faults)
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(fault.name) + (existed ? " over a file" : " over none"));
            TempProgramFolder folder;
            chosen.setOutputFileName(folder.file("print.pdf"));
            if (existed)
                folder.write("print.pdf", "the old print");
            if (fault.kills) {
                EXPECT_EQ(runInChild([&] {
                              fault.print();
                              return true;
                          }),
                          -SIGKILL);
            } else {
                const QString error = thrown(fault.print);
                EXPECT_TRUE(error.startsWith("EPrinter: Cannot write file \"" +
                                             QDir::toNativeSeparators(folder.file("print.pdf"))))
                    << error;
                EXPECT_EQ(error.endsWith("The file there is kept as it was."), existed) << error;
                EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());
            }
            EXPECT_EQ(fileBytes(folder.file("print.pdf")),
                      existed ? QByteArray("the old print") : QByteArray("<missing>"));
            printTo(folder.file("print.pdf"));
            EXPECT_EQ(pdfText(folder.file("print.pdf"), 1).trimmed(), "new");
            EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty()) << "after the next print";
        }
}

// The file name was picked in the print dialog: a link there is followed as
// an export's to a picked file is, its target replaced, not written
// through; a second name of the file there keeps the old print.
TEST(GridPrinterTest, APrintFollowsALinkAtThePickedNameAndWritesThroughNone) {
    for (const char *planted : {"link", "dangling link", "second name"}) {
        SCOPED_TRACE(planted);
        TempProgramFolder folder;
        QDir().mkpath(folder.file("elsewhere"));
        const QString name = folder.file("print.pdf"), other = folder.file("elsewhere/old.pdf");
        if (QByteArray(planted) != "dangling link")
            folder.write("elsewhere/old.pdf", "the old print");
        if (QByteArray(planted) == "second name")
            ASSERT_EQ(
                ::link(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()),
                0);
        else
            ASSERT_TRUE(QFile::link(other, name));
        printTo(name);
        if (QByteArray(planted) == "second name") {
            EXPECT_EQ(folder.read("elsewhere/old.pdf"), "the old print");
            EXPECT_FALSE(QFileInfo(name).isSymLink());
            EXPECT_EQ(pdfText(name, 1).trimmed(), "new");
        } else {
            EXPECT_TRUE(QFileInfo(name).isSymLink());
            EXPECT_EQ(pdfText(other, 1).trimmed(), "new");
        }
    }
}

} // namespace
