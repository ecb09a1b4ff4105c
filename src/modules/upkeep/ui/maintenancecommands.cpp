/*
 * Connects the maintenance page to its behaviour. The constructor creates the task dialog and the
 * part picker, gives the dialog callbacks for the selected row, today's date and part picking, and
 * registers the hide-completed step. Then it connects each page button, popup action and grid
 * signal to a handler that runs inside a named trace. Add and edit open the task dialog through
 * showTask. After that, afterDialog runs the recompute steps and keeps opening each newly appended
 * recurring follow-up until none is returned. MaintenanceRowColours installs a cell formatter that
 * colours rows by reminder state, caching the look of one row at a time.
 */
#include "modules/upkeep/ui/maintenancecommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QTableView>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/recordrows.h"
#include "modules/records/ui/repaintwatch.h"
#include "modules/upkeep/maintenancetask.h"
#include "modules/upkeep/ui/importpartfrm.h"
#include "modules/upkeep/ui/maintenancepage.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

// ---------------------------------------------------------------- colours

MaintenanceRowColours::MaintenanceRowColours(GridView *view, Workspace &workspace)
    : QObject(view), view_(view), ws_(workspace), watch_(new RepaintWatch(view)),
      today_([] { return QDate::currentDate(); }) {
    setObjectName(QStringLiteral("NextGrid2Colours"));
    // The view calls this for every cell it paints; sending each call through format lets that
    // function's one-row cache serve all the cells of a row.
    view->setCellFormatter([this](int row, int col, CellFormat &f) { format(row, col, f); });
}

void MaintenanceRowColours::setToday(std::function<QDate()> today) {
    today_ = std::move(today);
    // Marking the watch stale makes the next format call read today and the settings again. The
    // viewport update forces that repaint, so a new day shows at once.
    watch_->markStale();
    view_->table()->viewport()->update();
}

// The table paints row by row, so the last row's look serves its other cells.
void MaintenanceRowColours::format(int row, int, CellFormat &format) {
    // Inputs are rebuilt only when the watch reports a stale state. Resetting cachedRow_ makes the
    // first row painted after that be judged again, instead of reusing a look worked out from the
    // old inputs.
    if (watch_->takeStale()) {
        SettingsIni &ini = settingsIni();
        // DateBefore and OdometerBefore read as 0 when they are not set.
        inputs_ = {today_(), ini.readInteger(Key::DateBefore, 0),
                   ini.readInteger(Key::OdometerBefore, 0), ws_.currentOdometer()};
        cachedRow_ = -1;
    }
    // A new row number means a new look. Cells of the same row that follow reuse cached_. For
    // example, painting columns 0 to 5 of row 3 calls taskLook once, at column 0.
    if (row != cachedRow_) {
        const TaskLook look = taskLook(*view_->model(), row, inputs_); // may throw: no colour
        CellFormat f;
        // A done task ignores its reminder colour and is drawn in the palette's disabled text
        // colour, struck out.
        if (look.done) {
            f.text = view_->palette().color(QPalette::Disabled, QPalette::Text);
            f.strikeOut = true;
        } else {
            switch (look.colour) {
            case ReminderColour::Green:
                f.text = QColor(0x00, 0x80, 0x00);
                break;
            case ReminderColour::Red:
                f.text = QColor(0xFF, 0x00, 0x00);
                break;
            case ReminderColour::Blue:
                f.text = QColor(0x00, 0x00, 0xFF);
                break;
            // None leaves f default-constructed, with no text colour set.
            case ReminderColour::None:
                break;
            }
        }
        // The cache is written only after taskLook has returned. If it throws, the previous row's
        // cache and cachedRow_ stay as they were.
        cached_ = f;
        cachedRow_ = row;
    }
    format = cached_;
}

// ---------------------------------------------------------------- commands

MaintenanceCommands::MaintenanceCommands(const ModuleContext &ctx)
    : QObject(&ctx.window), ws_(ctx.workspace), commands_(ctx.commands),
      grid_(ctx.workspace.grid(Module::Maintenance)),
      page_(ctx.window.findChild<MaintenancePage *>()) {
    setObjectName(QStringLiteral("maintenancecommands"));
    // Both dialogs are parented to the main window. Their callbacks reach back into this object
    // for the selected row and for the day.
    taskfrm = new Ttaskfrm(ws_, commands_, &ctx.window);
    taskfrm->selectedRow = [this] { return selectedRow(); };
    taskfrm->today = [this] { return today(); };
    importpartfrm = new Timportpartfrm(&ctx.window);
    // Every pick reloads the vehicle's .fqp parts file, so parts saved since the last pick appear.
    taskfrm->pickPart = [this] {
        return importpartfrm->pick(ws_.vehicleFile(QStringLiteral(".fqp")));
    };

    // The step body is registered before the page check. This way the step that hides completed
    // tasks has a body even in a window without a maintenance page.
    ws_.steps().setBody(Step::HideCompletedMaintenance, [this] { hideCompletedTasks(grid_); });

    // Without a page there is nothing to connect, but the dialogs and the step set up above stay
    // usable.
    if (!page_)
        return;
    // Each button connection runs its member function through run, so every click is traced under
    // its handler name. A button the page does not have is skipped without error.
    auto click = [this](const char *button, const char *handler,
                        void (MaintenanceCommands::*cmd)()) {
        if (QToolButton *b = page_->button(QLatin1String(button)))
            connect(b, &QToolButton::clicked, this,
                    [=, this] { run(handler, [=, this] { (this->*cmd)(); }); });
    };
    click("addmaintenancebtn", "addmaintenancebtnClick",
          &MaintenanceCommands::addmaintenancebtnClick);
    click("editmaintenancebtn", "editmaintenancebtnClick",
          &MaintenanceCommands::editmaintenancebtnClick);
    click("deletemaintenancebtn", "deletemaintenancebtnClick",
          &MaintenanceCommands::deletemaintenancebtnClick);
    click("attachmaintenancebtn", "attachmaintenancebtnClick",
          &MaintenanceCommands::attachmaintenancebtnClick);
    // The button runs the step that opening a vehicle runs too.
    if (QToolButton *b = page_->button(QStringLiteral("hidecompletemaintenancebtn")))
        connect(b, &QToolButton::clicked, this,
                [this] { ws_.steps().run(Step::HideCompletedMaintenance); });
    if (auto *filter = page_->findChild<QToolButton *>(QStringLiteral("filterbtn")))
        connect(filter, &QToolButton::clicked, this,
                [this] { run("filterbtnClick", [this] { filterbtnClick(); }); });
    auto item = [this](const char *name, const char *handler, void (MaintenanceCommands::*cmd)()) {
        if (auto *a = page_->findChild<QAction *>(QLatin1String(name)))
            connect(a, &QAction::triggered, this,
                    [=, this] { run(handler, [=, this] { (this->*cmd)(); }); });
    };
    // These names must match exactly the object names MaintenancePage gives its popup actions. If
    // they differ, findChild returns null and the action is simply not connected.
    item("UnhideAllRcords1", "UnhideAllRcords1Click", &MaintenanceCommands::UnhideAllRcords1Click);
    item("OpenFile3", "OpenFile3Click", &MaintenanceCommands::OpenFile3Click);
    // Before the popup opens, Open File is enabled only if the selected row's attachment exists.
    connect(page_->popup(), &QMenu::aboutToShow, this,
            [this] { run("taskgridpopupPopup", [this] { taskgridpopupPopup(); }); });

    GridView *view = page_->gridView();
    connect(view, &GridView::cellClicked, this,
            [this] { run("NextGrid2CellClick", [this] { NextGrid2CellClick(); }); });
    connect(view, &GridView::cellDoubleClicked, this,
            [this] { run("NextGrid2DblClick", [this] { NextGrid2DblClick(); }); });
    connect(view, &GridView::footerClicked, this,
            [this] { run("NextGrid2FooterClick", [this] { NextGrid2FooterClick(); }); });
    // The colouring object is parented to the view, so it lives as long as the view, and no
    // pointer to it is kept here.
    new MaintenanceRowColours(view, ws_);
}

void MaintenanceCommands::run(const char *handler, const std::function<void()> &body) {
    // The body runs inside a HandlerTrace labelled through mainfrmLabel.
    HandlerTrace(mainfrmLabel(handler), body);
}

// A row counts as selected when the grid marks it so, not merely when the
// table's cursor stands on it.
int MaintenanceCommands::selectedRow() const {
    if (!page_)
        return -1;
    const GridView *view = page_->gridView();
    const int row = view->currentRow();
    // For example, with the cursor on row 4 of 10 but the selection cleared, the result is -1. The
    // same happens when the cursor row lies past the end after rows were removed.
    return row >= 0 && row < grid_.rows() && view->table()->selectionModel()->isRowSelected(row, {})
               ? row
               : -1;
}

// The dialog is filled before exec so it opens with the entry's values. exec is modal and returns
// whether the user confirmed or cancelled.
void MaintenanceCommands::showTask(const TaskEntry &entry, bool edit, bool doneEnabled) {
    taskfrm->fill(entry);
    taskfrm->done->setEnabled(doneEnabled);
    taskfrm->editornot->setChecked(edit);
    taskfrm->exec();
}

// What follows every showing of the dialog, confirmed or not: the recompute
// steps, then the follow-up of a completed recurring task, opened in its
// turn; a completion there hands the next one over, and so on.
void MaintenanceCommands::afterDialog() {
    // These steps run after every showing, including one that was cancelled.
    ws_.steps().run({Step::summaryupdate, Step::Makestat, Step::Healthindex});
    for (;;) {
        // The loop ends when a negative row comes back, meaning no follow-up was appended from the
        // dialog's pending hand-over.
        const int row = AppendRecurringFollowUp(grid_, taskfrm->pending, today());
        if (row < 0)
            return;
        // The new row is made current and selected so that selectedRow, which the dialog calls
        // back, reports it.
        page_->gridView()->setCurrentCell(row, 0);
        page_->gridView()->table()->selectRow(row);
        editRow(row);
        ws_.steps().run({Step::summaryupdate, Step::Makestat, Step::Healthindex});
    }
}

void MaintenanceCommands::addmaintenancebtnClick() {
    // With no open vehicle the add is refused with a message box, and no dialog opens.
    if (!ws_.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    TaskEntry e;
    e.date = today();
    // The new task's odometer is the text in the fuel grid's odometer footer.
    e.odometer = ws_.grid(Module::Fuel).footerText(FuelCol::Odometer);
    e.dueDate = today();
    showTask(e, false, true);
    afterDialog();
}

void MaintenanceCommands::editRow(int row) {
    // A date cell that does not read stops here, before any dialog.
    const TaskEntry e = taskEntryFromRow(grid_, row, today());
    // A done task has its Done box locked only when the ClosedFrozen setting is on; otherwise the
    // box stays enabled.
    const bool frozen = e.done && settingsIni().readBool(Key::ClosedFrozen);
    showTask(e, true, !frozen);
}

void MaintenanceCommands::editmaintenancebtnClick() {
    const int row = selectedRow();
    // With no selected row there is nothing to edit, and afterDialog is not run either.
    if (row < 0)
        return;
    editRow(row);
    afterDialog();
}

void MaintenanceCommands::setRecordButtons(bool on) {
    // The edit, delete and export buttons are always switched together.
    enableButtons(page_, {"editmaintenancebtn", "deletemaintenancebtn", "exportmaintenancebtn"},
                  on);
}

void MaintenanceCommands::deletemaintenancebtnClick() {
    // When this returns false, the buttons, the steps and the auto-save are all left alone.
    if (!deleteAfterAsking(grid_, selectedRow()))
        return;
    // After a delete no row is selected, so the row buttons and the attachment button stay off
    // until the next cell click.
    setRecordButtons(false);
    page_->button(QStringLiteral("attachmaintenancebtn"))->setEnabled(false);
    // The auto-save comes last, after the recompute steps.
    ws_.steps().run({Step::summaryupdate, Step::Makestat, Step::Healthindex});
    commands_.saveIfAutoSave();
}

bool MaintenanceCommands::selectedAttachmentExists() const {
    const int row = selectedRow();
    // The row is checked first, so without a selection no cell is read.
    return row >= 0 && attachmentExists(grid_.cell(row, MaintenanceCol::Invoice));
}

void MaintenanceCommands::attachmaintenancebtnClick() {
    const int row = selectedRow();
    if (row >= 0)
        openAttachment(grid_.cell(row, MaintenanceCol::Invoice));
}

void MaintenanceCommands::OpenFile3Click() {
    // The same file as the page's attachment button, under the network folder.
    attachmaintenancebtnClick();
}

void MaintenanceCommands::taskgridpopupPopup() {
    if (auto *open = page_->findChild<QAction *>(QStringLiteral("OpenFile3")))
        open->setEnabled(selectedAttachmentExists());
}

void MaintenanceCommands::hidecompletemaintenancebtnClick() {
    ws_.steps().run(Step::HideCompletedMaintenance);
}

void MaintenanceCommands::UnhideAllRcords1Click() {
    unhideAllRows(grid_);
}

void MaintenanceCommands::filterbtnClick() {
    auto *box = page_->findChild<QComboBox *>(QStringLiteral("filtertext"));
    // If the filter box is missing, the filter is run with an empty text.
    filterTasksByType(grid_, box ? box->currentText() : QString());
}

void MaintenanceCommands::NextGrid2CellClick() {
    // A click always enables the row buttons. The attachment button depends on whether the
    // selected row's file exists.
    setRecordButtons(true);
    page_->button(QStringLiteral("attachmaintenancebtn"))->setEnabled(selectedAttachmentExists());
}

void MaintenanceCommands::NextGrid2DblClick() {
    // The double click is traced under the edit button's handler name. It does nothing unless a
    // row is truly selected.
    if (selectedRow() >= 0)
        run("editmaintenancebtnClick", [this] { editmaintenancebtnClick(); });
}

void MaintenanceCommands::NextGrid2FooterClick() {
    // The footers follow every write already; the click has nothing to redo.
}

// The constructor parents the object to the main window, which owns it from then on.
MaintenanceCommands *setUpMaintenanceCommands(const ModuleContext &ctx) {
    return new MaintenanceCommands(ctx);
}
