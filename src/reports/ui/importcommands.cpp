/*
 * Builds the import and logbook commands of the main window and hooks them into its toolbar, menu
 * bar and module pages. setUpImports creates one ImportCommands owned by the window, which holds
 * the logbook dialog, the navigation-log dialog and three staging grids, one per Pell-worth kind.
 * The three Pell-worth menu items all lead into importPellworth, which reads a CSV into the
 * staging grid of its kind and appends its records to the workspace. The iGO Primo import fills
 * the Tprimofrm grid and shows that dialog; its take-over callback then sends the chosen row
 * through the fuel commands' dialog.
 */
#include "reports/ui/importcommands.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/ui/languagemanager.h"
#include "grid/ui/modulepage.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "platform/platform.h"
#include "reports/primolog.h"
#include "reports/ui/logfrm.h"
#include "reports/ui/primofrm.h"
#include "storage/vehiclefiles.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

// Parented to the main window, as are both dialogs, so all of them live as long as the window; the
// staging grids are plain members.
ImportCommands::ImportCommands(const ModuleContext &ctx)
    : QObject(&ctx.window), ctx_(ctx), logfrm_(new Tlogfrm(ctx.workspace, &ctx.window)),
      primofrm_(new Tprimofrm(&ctx.window)) {
    setObjectName(QStringLiteral("importcommands"));
    // Each staging grid gets the column set of its kind before any file is read into it.
    for (PellworthKind k :
         {PellworthKind::Fuel, PellworthKind::Maintenance, PellworthKind::Payment})
        staging(k).setColumns(pellworthColumns(k));
    // Both dialogs are handed to the language manager right after creation, before any of them is
    // shown.
    lngManager().registerForm(logfrm_);
    // The vehicle's notes are never written where its folder went.
    logfrm_->setMayWriteVehicle([this] {
        // Writing is allowed when there is no VehicleFiles object at all; otherwise the place of
        // the vehicle's files decides.
        VehicleFiles *files = ctx_.commands.files();
        return !files || files->placeAllowsWrite();
    });
    lngManager().registerForm(primofrm_);
    // The Primo dialog calls back with the chosen grid row; the work happens here because it needs
    // the workspace and the fuel commands.
    primofrm_->setTakeOver([this](int row) { takeOverFillup(row); });
}

ImportCommands::~ImportCommands() = default;

GridModel &ImportCommands::staging(PellworthKind kind) {
    // Indexes the three-element array by the kind's integer value; only the three kinds set up in
    // the constructor are valid here.
    return staging_[int(kind)];
}

void ImportCommands::logbtnClick() {
    logfrm_->logbtnClick();
}

void ImportCommands::ImportPellworthFUELDatabase1Click() {
    importPellworth(PellworthKind::Fuel);
}

void ImportCommands::ImportPellworthMAINTENANCEDatabase1Click() {
    importPellworth(PellworthKind::Maintenance);
}

void ImportCommands::ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1Click() {
    importPellworth(PellworthKind::Payment);
}

void ImportCommands::importPellworth(PellworthKind kind) {
    // One message entry per kind, picked by the kind's integer value in the order Fuel,
    // Maintenance, Payment; it is shown before the file is chosen.
    static constexpr int instruction[] = {14, 23, 24};
    prompter().information(mes(instruction[int(kind)]));
    const QString path = prompter().openFileName(QString(), platform::programFolder(),
                                                 QStringLiteral("Pellw csv file (*.csv)"));
    // An empty path ends the command without any message and without touching the staging grid.
    if (path.isEmpty())
        return;
    // Shown only when the file takes a while to read.
    std::unique_ptr<QProgressDialog> progress;
    // The reader calls this with the fraction done, 0 to 1; the dialog is built on the first call
    // only and the fraction is scaled to 0..1000, so 0.25 shows as 250.
    auto report = [this, &progress](double done) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Reading the import file ..."), QString(), 0, 1000, &ctx_.window);
            progress->setObjectName(QStringLiteral("importprogress"));
            progress->setWindowModality(Qt::WindowModal);
            // Qt keeps the dialog hidden until the read is estimated to last over 500 ms, so short
            // files never open a window.
            progress->setMinimumDuration(500);
            progress->setAutoClose(true);
        }
        progress->setValue(int(done * 1000));
    };
    // The staging grid of this kind is filled by the reader, which also gets today's date and the
    // progress callback.
    PellworthFile file = readPellworthFile(staging(kind), kind, path, QDate::currentDate(), report);
    // Destroys the dialog whether or not it reached its maximum, before any message box can open
    // over it.
    progress.reset();
    if (file.empty) {
        prompter().information(QStringLiteral("The file \"%1\" holds no line; nothing was "
                                              "imported.")
                                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Only a file with lines reaches the workspace; the save question comes after the records are
    // in, so answering No keeps them in the workspace unsaved.
    appendPellworthRecords(ctx_.workspace, kind, *file.records);
    if (prompter().question(mes(13)) == Prompter::Yes)
        ctx_.commands.pressSave();
}

void ImportCommands::importigobtnClick() {
    Workspace &ws = ctx_.workspace;
    if (!ws.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    QString folder = settingsIni().readString(Key::PrimoFolder);
    // A remembered folder that is empty or no longer a directory falls back to the program folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = platform::programFolder();
    const QString path =
        prompter().openFileName(QString(), folder, QStringLiteral("iGO Primo txt file (*.txt)"));
    // A path that does not name an existing file also ends the command, without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const PrimoLog log = loadPrimoLog(primofrm_->grid(), path);
    // The chosen file's folder, with a trailing separator in native form, becomes the start of the
    // next import; it is written only after the log was loaded.
    settingsIni().writeString(Key::PrimoFolder,
                              QDir::toNativeSeparators(QFileInfo(path).absolutePath() + u'/'));
    if (!log.skippedLines.isEmpty()) {
        QStringList lines;
        for (int l : log.skippedLines)
            lines << QString::number(l);
        prompter().information(
            QStringLiteral("These lines of \"%1\" hold no valid date and are "
                           "not listed: %2")
                .arg(QFileInfo(path).fileName(), lines.join(QStringLiteral(", "))));
    }
    primofrm_->exec();
}

void ImportCommands::takeOverFillup(int row) {
    Workspace &ws = ctx_.workspace;
    if (!ws.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    // Looked up by type among the window's children; without a fuel module the row is dropped
    // silently.
    auto *fuel = ctx_.window.findChild<FuelCommands *>();
    if (!fuel)
        return;
    // The changed flag is captured before showFuelDialog runs and handed to afterImportDialog
    // together with the dialog's result.
    const bool before = ws.changed();
    fuel->afterImportDialog(fuel->showFuelDialog(primoFuelEntry(primofrm_->grid(), row), false),
                            before);
}

void setUpImports(const ModuleContext &ctx) {
    auto *c = new ImportCommands(ctx);
    // Turns a member handler into a slot that runs it inside HandlerTrace, labelled with the main
    // window's label for that handler name.
    auto wrap = [c](const char *handler, void (ImportCommands::*body)()) {
        return [c, handler, body] {
            HandlerTrace(mainfrmLabel(handler), [c, body] { (c->*body)(); });
        };
    };
    QMainWindow &window = ctx.window;
    if (auto *top = window.findChild<QToolBar *>(QStringLiteral("toppanel"))) {
        // Among the shell's buttons: before About, or, while the shell has
        // not placed its buttons yet, before the separator ahead of Exit,
        // where they will come after it.
        QAction *before = top->findChild<QAction *>(QStringLiteral("aboutbtn"));
        // An About action found by name wins and the loop is skipped. Otherwise actions.value(i -
        // 1, ...) falls back to Exit itself when Exit is the first action, since index -1 is out
        // of range. With neither found, before stays null and insertAction appends.
        const QList<QAction *> actions = top->actions();
        for (qsizetype i = 0; !before && i < actions.size(); ++i)
            if (actions[i]->objectName() == QLatin1String("exitbtn"))
                before = actions.value(i - 1, actions[i]);
        auto *logbtn = new QAction(themeIcon(QStringLiteral("accessories-text-editor"), top),
                                   QStringLiteral("Notes"), top);
        logbtn->setObjectName(QStringLiteral("logbtn"));
        logbtn->setToolTip(QStringLiteral("General LogBook in order to store Information"));
        top->insertAction(before, logbtn);
        QObject::connect(logbtn, &QAction::triggered, c,
                         wrap("logbtnClick", &ImportCommands::logbtnClick));
    }
    QMenuBar *bar = window.menuBar();
    // Only a menu bar that already has Extras1 gets the LogBook item; this item and the toolbar
    // button run the same handler.
    if (auto *extras = bar->findChild<QMenu *>(QStringLiteral("Extras1"))) {
        QAction *item = extras->addAction(QStringLiteral("LogBook"));
        item->setObjectName(QStringLiteral("LogBook1"));
        QObject::connect(item, &QAction::triggered, c,
                         wrap("logbtnClick", &ImportCommands::logbtnClick));
    }
    auto *imports = new QMenu(QStringLiteral("Imports"), bar);
    imports->setObjectName(QStringLiteral("Imports1"));
    // Gives the menu-bar entry the same object name as the menu itself.
    imports->menuAction()->setObjectName(imports->objectName());
    QAction *beforeHelp = nullptr;
    if (const QMenu *help = bar->findChild<QMenu *>(QStringLiteral("Help1")))
        beforeHelp = help->menuAction();
    // Placed before Help; when there is no Help menu, beforeHelp stays null and the menu is
    // appended at the end.
    bar->insertMenu(beforeHelp, imports);
    const struct {
        const char *name, *caption;
        void (ImportCommands::*handler)();
    } items[] = {
        {"ImportPellworthFUELDatabase1", "Import Pell-worth FUEL Database into FUEL Module",
         &ImportCommands::ImportPellworthFUELDatabase1Click},
        {"ImportPellworthMAINTENANCEDatabase1",
         "Import Pell-worth MAINTENANCE Database into MAINTENANCE Module",
         &ImportCommands::ImportPellworthMAINTENANCEDatabase1Click},
        {"ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1",
         "Import Pell-worth PAYMENT Database into PAYMENT Module",
         &ImportCommands::ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1Click},
    };
    for (const auto &i : items) {
        QAction *a = imports->addAction(QLatin1String(i.caption));
        a->setObjectName(QLatin1String(i.name));
        // The trace label is "mainfrm." plus the object name plus Click, e.g.
        // mainfrm.ImportPellworthFUELDatabase1Click.
        const QString handler = QLatin1String(i.name) + QStringLiteral("Click");
        QObject::connect(a, &QAction::triggered, c, [c, handler, body = i.handler] {
            HandlerTrace(QStringLiteral("mainfrm.") + handler, [c, body] { (c->*body)(); });
        });
    }
    // Only module pages that exist at this point and offer an importigobtn button are connected.
    for (ModulePage *page : window.findChildren<ModulePage *>())
        if (QToolButton *b = page->button(QStringLiteral("importigobtn")))
            QObject::connect(b, &QToolButton::clicked, c,
                             wrap("importigobtnClick", &ImportCommands::importigobtnClick));
}
