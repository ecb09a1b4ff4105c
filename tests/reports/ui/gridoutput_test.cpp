/*
 * Drives the export dialog and the module popups' print commands through the main window, and
 * checks what reaches files, the clipboard, the viewer launcher and the printer. GridOutputTest
 * opens Golf with three fuel rows and clears the changed flag, so tests can check that output
 * never marks the vehicle changed. exportAs() picks a format in the dialog and presses Export;
 * printToPdf() turns the application's printer into a PDF writer whose pages pdfPages() and
 * pdfText() read back. Tests that print set that shared printer back to its native format
 * afterwards. The tests that need no installed printer skip themselves when one is found.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "pdftext.h"
#include "reports/ui/exportdialog.h"
#include "reports/ui/gridprinter.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/workspace.h"

namespace {

class GridOutputTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        openGolf();
        GridModel &fuel = ws().grid(Module::Fuel);
        // The rows are dated 01 to 03.02.2021, with odometers 1000, 2000 and 3000.
        for (int i = 0; i < 3; ++i) {
            fuel.addRow();
            fuel.setCell(i, FuelCol::Date, QStringLiteral("0%1.02.2021").arg(i + 1));
            fuel.setCell(i, FuelCol::Odometer, QString::number(1000 * (i + 1)));
        }
        ws().setChanged(false);
        clickCell(Module::Fuel, 0, 0); // enables the export button
    }

    // Presses the export button and drives the dialog: pick `format`, choose
    // view or file, press "&Export".
    void exportAs(const QString &format, bool toFile) {
        withModalDialog<ExportDialog>(
            [this] { click("exportfuelbtn"); },
            [&](ExportDialog &d) {
                auto *list = d.findChild<QListWidget *>("formatlist");
                const auto items = list->findItems(format, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1) << format;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(items[0]).center());
                if (toFile) {
                    auto *file = d.findChild<QRadioButton *>("exporttofile");
                    // On the button's circle: a radio button takes clicks on its label only.
                    QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(8, file->height() / 2));
                }
                // The dialog must agree with the clicks before Export is pressed.
                EXPECT_EQ(d.toFile(), toFile);
                EXPECT_EQ(list->currentItem()->text(), format);
                QTest::mouseClick(d.findChild<QPushButton *>("exportbtn"), Qt::LeftButton);
            });
    }
    // Points the application's printer at the PDF file `name` in the test
    // folder; returns its path.
    QString printToPdf(const QString &name) {
        QPrinter &printer = applicationPrinter();
        const QString pdf = path(name);
        // Output stays PDF until the test sets it back to NativeFormat.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return pdf;
    }
};

} // namespace

TEST_F(GridOutputTest, TheDialogOffersTheTenFormatsWithExcelAndViewPreselected) {
    // Prompts are counted before the dialog opens, so a cancel can be shown to add none.
    const size_t shownBefore = prompts.shown().size();
    withModalDialog<ExportDialog>(
        [this] { click("exportfuelbtn"); },
        [&](ExportDialog &d) {
            screenshot(&d, QStringLiteral("exportdialog"));
            auto *list = d.findChild<QListWidget *>("formatlist");
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            // Ten formats in this order; Clipboard is the tenth, at item 9.
            EXPECT_EQ(names, (QStringList{"HTML", "Microsoft Word", "Microsoft Excel", "Text",
                                          "Rich Text", "Comma-Separated Text", "Tab-Separated Text",
                                          "Data Interchange Format", "SYLK Format", "Clipboard"}));
            EXPECT_EQ(list->currentItem()->text(), "Microsoft Excel");
            auto *view = d.findChild<QRadioButton *>("viewonly");
            auto *file = d.findChild<QRadioButton *>("exporttofile");
            EXPECT_TRUE(view->isChecked());
            EXPECT_EQ(view->text(), "&View only");
            EXPECT_EQ(file->text(), "Export &to file");
            EXPECT_EQ(d.findChild<QPushButton *>("cancelbtn")->text(), "&Cancel");
            // The clipboard is neither viewed nor a file.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(9)).center());
            EXPECT_FALSE(view->isEnabled());
            EXPECT_FALSE(file->isEnabled());
            QTest::mouseClick(d.findChild<QPushButton *>("cancelbtn"), Qt::LeftButton);
        });
    EXPECT_EQ(prompts.shown().size(), shownBefore); // cancelled: nothing written, nothing said
}

// The name is given without an extension; the export adds ".csv".
TEST_F(GridOutputTest, ExportsToAFileAskingBeforeReplacingIt) {
    prompts.answerFile(path("fuel"));
    exportAs("Comma-Separated Text", true);
    ASSERT_TRUE(prompts.scriptDone()) << prompts.texts().join(u'|');
    const QByteArray csv = fileBytes(path("fuel.csv"));
    // A UTF-8 byte-order mark comes first, then the header row starting with Date.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"
                               "Date,"))
        << csv.left(40).toStdString();
    // The third row: its date, an empty second column and odometer 3000.
    EXPECT_TRUE(csv.contains("\r\n03.02.2021,,3000,")) << csv.toStdString();
    EXPECT_FALSE(ws().changed());
    // The next save dialog starts where this one went; a file that exists is
    // replaced only when the user says so, asked after the extension is added.
    ws().grid(Module::Fuel).setCell(2, FuelCol::Odometer, QStringLiteral("3500"));
    // The first answer is the file name, then No to replacing it, so the file keeps 3000.
    prompts.answerFile(path("fuel")).answer(Prompter::No);
    exportAs("Comma-Separated Text", true);
    // The dialog opened in the test folder, given here without its trailing separator.
    EXPECT_EQ(prompts.dialogFolders().last(), folder.path().chopped(1));
    EXPECT_EQ(fileBytes(path("fuel.csv")), csv);
    // A name already ending in .csv, then Yes, so the file now has 3500.
    prompts.answerFile(path("fuel.csv")).answer(Prompter::Yes);
    exportAs("Comma-Separated Text", true);
    EXPECT_TRUE(fileBytes(path("fuel.csv")).contains("\r\n03.02.2021,,3500,"));
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(GridOutputTest, ExportsToTheClipboardAndToAViewedFile) {
    exportAs("Clipboard", false);
    // The clipboard gets the plain-text layout: a header, then a rule of 299 dashes.
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Date           Last Odometer"))) << text;
    EXPECT_EQ(text.split(u'\n')[1], QString(299, u'-'));
    EXPECT_EQ(prompts.texts().last(), "Data was copied to clipboard!");

    // The recorder notes each file handed to the viewer.
    LaunchRecorder launched;
    exportAs("Microsoft Excel", false);
    ASSERT_EQ(launched.launches().size(), 1u);
    const QString viewed = launched.launches()[0].target;
    // An .xlsx file is a ZIP archive, hence the "PK" start; it is written outside the test folder.
    EXPECT_TRUE(viewed.endsWith(".xlsx")) << viewed;
    EXPECT_TRUE(fileBytes(viewed).startsWith("PK"));
    EXPECT_FALSE(viewed.startsWith(folder.path()));
    exportAs("HTML", false);
    ASSERT_EQ(launched.launches().size(), 2u);
    // The HTML view gets a different file name from the Excel one.
    EXPECT_NE(launched.launches()[1].target, viewed); // each view a name of its own
    EXPECT_FALSE(ws().changed());
}

TEST_F(GridOutputTest, PrintsFromThePopupOntoTheApplicationsPrinter) {
    const QString pdf = printToPdf("fuel.pdf");
    GridModel &fuel = ws().grid(Module::Fuel);
    // Rows 3 to 79 are added, 80 rows in all, enough for a second page, with odometers up to
    // 80000.
    for (int i = 3; i < 80; ++i) {
        fuel.addRow();
        fuel.setCell(i, FuelCol::Odometer, QString::number(1000 * (i + 1)));
    }
    ws().setChanged(false);
    w->modulePage(Module::Fuel)->popup()->findChild<QAction *>("Print1")->trigger();
    // Back to native, so later prints do not land in this PDF.
    applicationPrinter().setOutputFormat(QPrinter::NativeFormat);
    ASSERT_TRUE(QFile::exists(pdf));
    // When FQ_SCREENSHOT_DIR is set, the PDF is also kept there.
    if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, dir + QStringLiteral("/fuelprint.pdf"));
    const int pages = pdfPages(pdf);
    EXPECT_GE(pages, 2);
    const QString second = pdfText(pdf, 2);
    EXPECT_TRUE(second.contains("Odometer")) << second; // the header again
    const QString first = pdfText(pdf, 1);
    // Rows print in grid order.
    EXPECT_LT(first.indexOf("1000"), first.indexOf("2000"));
    EXPECT_FALSE(ws().changed());
}

// A print to a file that fails half-way (the disk full) says so and leaves
// the print there as it was.
TEST_F(GridOutputTest, AFailedPrintToAFileIsReportedAndKeepsTheOldFile) {
    // The old file holds "the old print", which must survive the failed print.
    const QString pdf = printToPdf("fuel.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old print");
    }
    {
        // The size limit of 1000 bytes holds only within this block, while Print1 runs.
        const FileSizeLimit limit(1000);
        w->modulePage(Module::Fuel)->popup()->findChild<QAction *>("Print1")->trigger();
    }
    applicationPrinter().setOutputFormat(QPrinter::NativeFormat);
    // The limit fails the error log's write as well, which says so after.
    const QStringList shownBoxes = prompts.texts().filter(QRegularExpression("^EPrinter: "));
    ASSERT_EQ(shownBoxes.size(), 1) << prompts.texts().join(u'\n').toStdString();
    const QString &shown = shownBoxes[0];
    EXPECT_TRUE(shown.startsWith("EPrinter: Cannot write file \"" + pdf + "\".")) << shown;
    EXPECT_TRUE(shown.endsWith("The file there is kept as it was.")) << shown;
    EXPECT_EQ(fileBytes(pdf), "the old print");
}

TEST_F(GridOutputTest, APrintWithoutAPrinterIsReportedAndPrintsNothing) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // The Payments popup's action is Print5.
    w->modulePage(Module::Payments)->popup()->findChild<QAction *>("Print5")->trigger();
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith("EPrinter: ")) << prompts.texts().last();
}

// The maintenance grid with every column shown but one: the page turns to
// landscape and every value prints whole, a long one wrapped in its cell; the
// hidden column is not printed.
TEST_F(GridOutputTest, APrintedGridShowsEveryValueWhole) {
    const QString pdf = printToPdf("maintenance.pdf");
    GridModel &m = ws().grid(Module::Maintenance);
    for (int c = 0; c < m.columns(); ++c)
        m.column(c).visible = true;
    // Every column is visible except Invoice, whose words must then be missing from the pages.
    m.column(MaintenanceCol::Invoice).visible = false;
    // One value per column, in column order, including a long note, a two-line parts list and
    // non-ASCII text.
    const QStringList values{
        "07.10.2025", "123456", "Engine", "Engine - Oil change and filter", "149.90",
        "C:/invoices/hidden-invoice.pdf", "1", "0", "365", "15000", "07.10.2026", "138456",
        "Synthetic oil 5W-30, next time ask for the long-life filter",
        "Oil filter;1;12.50\nEngine oil 5W-30;5;9.90", "19", "125.97", "Garage Müller & Söhne",
        "62.00", "87.90", "1.5", "INV-2025-000123", "Scheduled"};
    ASSERT_EQ(values.size(), m.columns());
    // Forty identical rows give at least two pages.
    for (int r = 0; r < 40; ++r) {
        m.addRow();
        for (int c = 0; c < m.columns(); ++c)
            m.setCell(r, c, values[c]);
    }
    ws().setChanged(false);
    w->modulePage(Module::Maintenance)->popup()->findChild<QAction *>("print")->trigger();
    applicationPrinter().setOutputFormat(QPrinter::NativeFormat);
    ASSERT_TRUE(QFile::exists(pdf)) << prompts.texts().join(u'\n').toStdString();
    const QSizeF page = pdfPageSize(pdf);
    // Landscape means the page is wider than it is high.
    EXPECT_GT(page.width(), page.height()) << "landscape";
    if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QFile::remove(dir + QStringLiteral("/maintenanceprint.pdf"));
        QFile::copy(pdf, dir + QStringLiteral("/maintenanceprint.pdf"));
        pdfPagePicture(pdf, 1, dir + QStringLiteral("/maintenanceprint-page1"));
    }
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 2);
    // The first and last pages are checked.
    for (int p : {1, pages}) {
        SCOPED_TRACE(p);
        // Ligatures ("fi") back to their letters.
        const QString text = pdfText(pdf, p).normalized(QString::NormalizationForm_KC);
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")),
                                             Qt::SkipEmptyParts);
        for (int c = 0; c < m.columns(); ++c) {
            // Check-box columns print no words to look for.
            if (m.column(c).kind == ColumnKind::CheckBox)
                continue;
            // Each value's words, with its line break read as a space, must be on the page, and
            // those of Invoice must be absent.
            for (const QString &word : QString(values[c]).replace(u'\n', u' ').split(
                     u' ', Qt::SkipEmptyParts))
                EXPECT_EQ(words.contains(word), c != MaintenanceCol::Invoice)
                    << word.toStdString() << "\n"
                    << text.left(3000).toStdString();
        }
        // A header may wrap, so its last word alone also counts.
        for (const char *header : {"Maintenance Type", "Freq Odometer", "Invoice No."})
            EXPECT_TRUE(text.simplified().contains(header) ||
                        words.contains(QString(header).split(u' ').last()))
                << header;
    }
}

// With no printer a print fails; Printer Setup's choice of a file then takes
// every later print.
TEST_F(GridOutputTest, PrinterSetupAfterAFailedPrintPrintsOnTheChosenPrinter) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // With no printer, the first print fails with an EPrinter prompt; said counts the prompts up
    // to that point.
    QAction *print = w->modulePage(Module::Fuel)->popup()->findChild<QAction *>("Print1");
    print->trigger();
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith("EPrinter: ")) << prompts.texts().last();
    const qsizetype said = prompts.texts().size();

    const QString pdf = path("chosen.pdf");
    withModalDialog<QPrintDialog>(
        [this] { child<QAction>("PrinterSetup1")->trigger(); },
        [&](QPrintDialog &d) {
            auto *printers = d.findChild<QComboBox *>("printers");
            ASSERT_NE(printers, nullptr);
            // With no printer, the dialog offers printing to a PDF file; the path is typed over
            // its file name.
            EXPECT_EQ(printers->currentText(), "Print to File (PDF)");
            auto *file = d.findChild<QLineEdit *>("filename");
            ASSERT_NE(file, nullptr);
            file->selectAll();
            QTest::keyClicks(file, pdf);
            QPushButton *ok = nullptr;
            // The dialog's accept button is found by its "&Print" text.
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == "&Print")
                    ok = b;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    print->trigger();
    // The chosen file now takes the print, with no new prompt.
    EXPECT_EQ(prompts.texts().size(), said) << prompts.texts().last();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(pdfText(pdf, 1).contains("Odometer"));
    // The chart of the flexible report goes to the same printer.
    QFile::remove(pdf);
    // The report's print button uses the same printer and file.
    QTest::mouseClick(w->findChild<QToolButton *>("printbtn"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts().size(), said);
    EXPECT_TRUE(QFile::exists(pdf));
    // The file name is cleared so later tests start without it.
    applicationPrinter().setOutputFileName(QString());
}

TEST_F(GridOutputTest, PrinterSetupShowsTheDialogOverTheApplicationsPrinter) {
    QAction *setup = child<QAction>("PrinterSetup1");
    ASSERT_NE(setup, nullptr);
    withModalDialog<QPrintDialog>([setup] { setup->trigger(); },
                                  [](QPrintDialog &d) {
                                      // The dialog edits the application's printer object itself.
                                      EXPECT_EQ(d.printer(), &applicationPrinter());
                                      d.reject();
                                  });
}
