/*
 * Connects the grid output commands of every ModulePage in the window. Each export button found
 * runs the export dialog over its page's model, and each print entry found in a page's popup
 * prints that model. A Printer Setup action is added to the File menu. Every handler runs inside
 * HandlerTrace under a label of its own, and a button, entry or menu that is not found is skipped.
 */
#include "reports/ui/gridoutputcommands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "base/handlertrace.h"
#include "grid/ui/modulepage.h"
#include "reports/gridexport.h"
#include "reports/ui/exportdialog.h"
#include "reports/ui/gridprinter.h"
#include "vehicle/ui/modulecontext.h"

namespace {

// One export button, with the fixed field length and set name that its export source gets.
struct ExportSet {
    const char *button;
    const char *set; // the export set's name, as its callbacks' trace labels show it
    int fieldLength;
};

// The field lengths are fixed per set and show in the plain-text layout.
const ExportSet exportSets[] = {
    {"exportfuelbtn", "mxAnyExport1", 14},        {"exportmaintenancebtn", "mxAnyExport2", 13},
    {"exporteventbtn", "mxAnyExport3", 3},        {"exporttripbtn", "mxAnyExport4", 9},
    {"exportdriverbtn", "mxAnyExport5", 4},       {"exportpartbtn", "mxAnyExport6", 13},
    {"exportpaymentbtn", "mxAnyExport7", 6},      {"exporttirebtn", "mxAnyExport8", 13},
};

// One print entry of a page popup, the label its handler is traced under, and which of the two
// print settings it uses.
struct PrintSet {
    const char *entry;
    const char *handler;
    bool wide; // margins 100, header 90, cells on the grid's colour
};

const PrintSet printSets[] = {
    {"Print1", "Print1Click", true},  {"print", "printClick", true},
    {"Print3", "Print3Click", true},  {"Print4", "Print4Click", true},
    {"Print5", "Print5Click", false}, {"Print6", "Print6Click", false},
    {"Print7", "Print7Click", false}, {"Print8", "Print8Click", false},
    {"Print9", "Print9Click", false},
};

void PrinterSetup1Click(QWidget *window) {
    // The dialog edits the application printer itself, and its result is not inspected.
    HandlerTrace(mainfrmLabel("PrinterSetup1Click"), [window] {
        // The choice stays with the application's printer for the run.
        QPrintDialog dialog(&applicationPrinter(), window);
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
        dialog.exec();
    });
}

} // namespace

void setUpGridOutput(const ModuleContext &ctx) {
    QWidget *window = &ctx.window;
    const auto pages = ctx.window.findChildren<ModulePage *>();
    for (ModulePage *page : pages) {
        for (const ExportSet &e : exportSets) {
            QToolButton *button = page->findChild<QToolButton *>(QLatin1String(e.button));
            if (!button)
                continue;
            // The page is the connection's context, so the handler goes away with the page. e is
            // copied in, and its strings are literals.
            QObject::connect(button, &QToolButton::clicked, page, [page, window, e] {
                // The trace label is the button's name plus Click, e.g.
                // mainfrm.exportfuelbtnClick.
                const QString handler = QLatin1String(e.button) + QStringLiteral("Click");
                HandlerTrace(QStringLiteral("mainfrm.") + handler, [&] {
                    // A new source per click, over the page's model as it stands at that moment.
                    TracedGridExportSource source(*page->model(), e.fieldLength,
                                                  QLatin1String(e.set));
                    runExport(window, source);
                });
            });
        }
        for (const PrintSet &s : printSets) {
            QAction *entry = page->popup()->findChild<QAction *>(QLatin1String(s.entry));
            if (!entry)
                continue;
            // Enabled here, where the entry gets its handler.
            entry->setEnabled(true);
            QObject::connect(entry, &QAction::triggered, page, [page, s] {
                HandlerTrace(mainfrmLabel(s.handler), [&] {
                    // PrintRows is left at All, so rows the grid hides are printed too.
                    printGrid(applicationPrinter(), *page->model(),
                              s.wide ? GridPrintSettings::wide() : GridPrintSettings::narrow());
                });
            });
        }
    }
    if (auto *file = ctx.window.findChild<QMenu *>(QStringLiteral("File1"))) {
        auto *setup = new QAction(QStringLiteral("Printer Setup"), file);
        setup->setObjectName(QStringLiteral("PrinterSetup1"));
        QAction *exit = file->findChild<QAction *>(QStringLiteral("Exit1"));
        // Without an Exit entry, exit is null and insertAction appends Printer Setup at the end.
        // The separator goes in only when there is an Exit to put it before.
        file->insertAction(exit, setup);
        if (exit)
            file->insertSeparator(exit);
        QObject::connect(setup, &QAction::triggered, window,
                         [window] { PrinterSetup1Click(window); });
    }
}
