/*
 * Wires the fuel page's buttons, grid events and popup menu to handlers, each run through run() so
 * HandlerTrace wraps it under its handler name, and gives the workspace's step registry the bodies
 * of the footerupdate and calcmean steps. Add and edit fill the one shared Tfuelfrm, show it, and
 * then afterDialog runs FuelRecalcChain and either saves or puts the changed mark back. The
 * real-time check's cell formatter keeps its settings per repaint and its verdict per row in
 * members, so the cells of one row share one fuelCheck call. Without a page, only the dialog and
 * the step bodies are set up.
 */
#include "modules/fuel/ui/fuelcommands.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "modules/fuel/ui/fuelpage.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/recordrows.h"
#include "modules/records/ui/repaintwatch.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

FuelCommands::FuelCommands(const ModuleContext &ctx)
    : QObject(&ctx.window), ws_(ctx.workspace), commands_(ctx.commands),
      grid_(ctx.workspace.grid(Module::Fuel)), page_(ctx.window.findChild<FuelPage *>()),
      realtimecheck_(ctx.window.findChild<QAction *>(QStringLiteral("realtimefuelcheck"))),
      dialog_(new Tfuelfrm(ctx.workspace, ctx.commands, &ctx.window)) {
    setObjectName(QStringLiteral("fuelcommands"));
    // When OK rewrites a row, the dialog asks this callback for the row, so the dialog needs no
    // link to the page or its view.
    dialog_->selectedRow = [this] { return selectedRow(); };

    StepRegistry &steps = ws_.steps();
    steps.setBody(Step::footerupdate, [this] { footerupdate(); });
    steps.setBody(Step::calcmean, [this] { calcmean(); });

    // The step bodies above are set even without a page, because recomputes need them; everything
    // below needs the page's buttons and view.
    if (!page_)
        return;
    // Looks up a button by name and, when the page has it, runs the member handler under its trace
    // name; a missing button is skipped without error.
    auto click = [this](const char *button, const char *handler, void (FuelCommands::*cmd)()) {
        if (QToolButton *b = page_->button(QLatin1String(button)))
            connect(b, &QToolButton::clicked, this,
                    [=, this] { run(handler, [=, this] { (this->*cmd)(); }); });
    };
    click("addfuelbtn", "addfuelbtnClick", &FuelCommands::addfuelbtnClick);
    click("editfuelbtn", "editfuelbtnClick", &FuelCommands::editfuelbtnClick);
    click("deletefuelbtn", "deletefuelbtnClick", &FuelCommands::deletefuelbtnClick);
    click("attachbtn", "attachbtnClick", &FuelCommands::attachbtnClick);

    GridView *view = page_->gridView();
    connect(view, &GridView::cellClicked, this, [this](int row, int) {
        run("NextGrid1CellClick", [=, this] { NextGrid1CellClick(row); });
    });
    connect(view, &GridView::cellDoubleClicked, this, [this](int row, int col) {
        run("NextGrid1DblClick", [=, this] { NextGrid1DblClick(row, col); });
    });
    connect(view, &GridView::editEnded, this,
            [this] { run("NextGrid1EditExit", [this] { NextGrid1EditExit(); }); });
    connect(page_->popup(), &QMenu::aboutToShow, this,
            [this] { run("fuelgridpopupPopup", [this] { fuelgridpopupPopup(); }); });
    if (auto *open = page_->findChild<QAction *>(QStringLiteral("OpenFile1")))
        connect(open, &QAction::triggered, this,
                [this] { run("OpenFile1Click", [this] { OpenFile1Click(); }); });
    if (auto *zero = page_->findChild<QAction *>(QStringLiteral("SetFirstFuelDitanceAlwaysZero1")))
        connect(zero, &QAction::triggered, this, [this](bool checked) {
            run("SetFirstFuelDitanceAlwaysZero1Click",
                [=, this] { SetFirstFuelDitanceAlwaysZero1Click(checked); });
        });

    // The real-time check colours whole rows while its menu item is ticked.
    // The table paints row by row: a row is checked once for all its cells,
    // and the setting is read once per repaint.
    paintWatch_ = new RepaintWatch(view);
    // Called for every cell painted: rowCheck_ holds the verdict until a different row comes, so a
    // row of twenty cells costs one fuelCheck.
    view->setCellFormatter([this](int row, int, CellFormat &f) {
        if (!realtimecheck_ || !realtimecheck_->isChecked())
            return;
        // Resetting checkedRow_ here makes even the row painted last recheck with the freshly read
        // offset and switch.
        if (paintWatch_->takeStale()) {
            paintOffset_ = settingsIni().readFloat(Key::OdometerOffset, 1.0);
            paintFirstZero_ = settingsIni().readBool(Key::SetFirstFuelDistanceZero);
            checkedRow_ = -1;
        }
        if (row != checkedRow_) {
            rowCheck_ = fuelCheck(grid_, row, paintOffset_, paintFirstZero_);
            checkedRow_ = row;
        }
        // A price mismatch paints the row's text blue and a distance mismatch red; a fine row
        // keeps the view's own colour.
        switch (rowCheck_) {
        case FuelCheck::PriceMismatch:
            f.text = Qt::blue;
            break;
        case FuelCheck::DistanceMismatch:
            f.text = Qt::red;
            break;
        case FuelCheck::Fine:
            break;
        }
    });
    // Ticking or unticking the item repaints the viewport at once, so the colours appear or vanish
    // without waiting for another paint.
    if (realtimecheck_)
        connect(realtimecheck_, &QAction::toggled, view->table()->viewport(),
                qOverload<>(&QWidget::update));
}

FuelCommands::~FuelCommands() = default;

void FuelCommands::run(const char *handler, const std::function<void()> &body) {
    HandlerTrace(mainfrmLabel(handler), body);
}

int FuelCommands::selectedRow() const {
    if (!page_)
        return -1;
    const int row = page_->gridView()->currentRow();
    // A current row beyond the grid's end counts as no selection, just like -1, so callers test
    // only for a negative row.
    return row >= 0 && row < grid_.rows() ? row : -1;
}

// `changed` stays ticked only when okbtnClick wrote a value: FormShow clears it on each show and
// okbtnClick clears it again after an edit that changes nothing, so a cancel and an empty edit
// both return false.
bool FuelCommands::showFuelDialog(const FuelEntry &entry, bool edit) {
    dialog_->fill(entry, edit);
    // editornot tells okbtnClick to rewrite the selected row instead of appending a new one.
    dialog_->editornot->setChecked(edit);
    dialog_->exec();
    return dialog_->changed->isChecked();
}

void FuelCommands::afterImportDialog(bool dialogChanged, bool changedBefore) {
    // The chain also runs after a cancel, and its rewritten cells are what can set the changed
    // mark that the branch below may undo.
    ws_.steps().run(FuelRecalcChain);
    if (dialogChanged)
        commands_.saveIfAutoSave();
    else if (settingsIni().readBool(Key::AutoSave))
        // What the recompute rewrote after a cancelled dialog is no change
        // of the user's; what was unsaved before stays unsaved.
        ws_.setChanged(changedBefore);
}

void FuelCommands::afterDialog(bool dialogChanged, bool changedBefore) {
    afterImportDialog(dialogChanged, changedBefore);
    // okbtnClick stores the dialog's date in fuelEntryDate, and countSameDay counts the rows on
    // that date; a count above one means the day already had a refuelling.
    if (ws_.fuelEntrySameDayCount > 1)
        prompter().information(mes(75));
}

void FuelCommands::addfuelbtnClick() {
    if (!ws_.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    FuelEntry e;
    e.date = QDate::currentDate();
    // The new entry's last odometer is preset from the Odometer column's footer text; on an empty
    // grid it stays empty.
    if (grid_.rows() > 0)
        e.lastOdometer = grid_.footerText(FuelCol::Odometer);
    // Taken before the dialog opens, so that a cancel can put this mark back after the recompute.
    const bool before = ws_.changed();
    afterDialog(showFuelDialog(e, false), before);
}

void FuelCommands::editfuelbtnClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // fuelEntryFromRow throws on a Date cell that is no date or a driving condition that is no
    // whole number, and then the dialog does not open.
    const FuelEntry e = fuelEntryFromRow(grid_, row);
    const bool before = ws_.changed();
    afterDialog(showFuelDialog(e, true), before);
}

void FuelCommands::setRecordButtons(bool on) {
    enableButtons(page_, {"editfuelbtn", "deletefuelbtn", "exportfuelbtn"}, on);
}

void FuelCommands::deletefuelbtnClick() {
    if (!deleteAfterAsking(grid_, selectedRow()))
        return;
    // The selection no longer names a record, so the commands that act on one are turned off until
    // the next cell click.
    setRecordButtons(false);
    page_->button(QStringLiteral("attachbtn"))->setEnabled(false);
    ws_.steps().run(FuelRecalcChain);
    commands_.saveIfAutoSave();
}

bool FuelCommands::attachmentExists(int row) const {
    // A negative row has no attachment; what an empty Invoice cell gives is left to
    // ::attachmentExists.
    return row >= 0 && ::attachmentExists(grid_.cell(row, FuelCol::Invoice));
}

void FuelCommands::NextGrid1CellClick(int) {
    setRecordButtons(true);
    page_->button(QStringLiteral("attachbtn"))->setEnabled(attachmentExists(selectedRow()));
}

void FuelCommands::NextGrid1DblClick(int row, int col) {
    // The fuel type and station cells take a double click as their own edit.
    if (row < 0 || (col >= 0 && grid_.column(col).editable))
        return;
    // A double click beyond the grid's last row gives no selection, so it opens nothing.
    if (selectedRow() >= 0)
        run("editfuelbtnClick", [this] { editfuelbtnClick(); });
}

void FuelCommands::NextGrid1EditExit() {
    commands_.saveIfAutoSave();
}

void FuelCommands::fuelgridpopupPopup() {
    if (auto *open = page_->findChild<QAction *>(QStringLiteral("OpenFile1")))
        open->setEnabled(attachmentExists(selectedRow()));
    // The tick is set from the setting each time the menu opens, because the setting is also read
    // and written elsewhere.
    if (auto *zero = page_->findChild<QAction *>(QStringLiteral("SetFirstFuelDitanceAlwaysZero1")))
        zero->setChecked(settingsIni().readBool(Key::SetFirstFuelDistanceZero));
}

void FuelCommands::openAttachment() {
    const int row = selectedRow();
    if (row >= 0)
        ::openAttachment(grid_.cell(row, FuelCol::Invoice));
}

void FuelCommands::attachbtnClick() {
    openAttachment();
}

void FuelCommands::OpenFile1Click() {
    openAttachment();
}

void FuelCommands::SetFirstFuelDitanceAlwaysZero1Click(bool checked) {
    // The item has flipped its own tick: the new tick is the opposite of the old one.
    settingsIni().writeBool(Key::SetFirstFuelDistanceZero, checked);
    // Rewrites the first refuelling's Distance cell at once, so the grid matches the new switch
    // before the automatic save.
    applyFirstDistanceSwitch(grid_, checked);
    commands_.saveIfAutoSave();
}

void FuelCommands::footerupdate() {
    const auto captions = updateFuelFooters(ws_);
    // When updateFuelFooters gives nothing, the two captions keep their last text.
    if (!captions)
        return;
    auto *window = qobject_cast<QWidget *>(parent());
    if (auto *l = window->findChild<QLabel *>(QStringLiteral("fuelaverage")))
        l->setText(captions->fuelaverage);
    if (auto *l = window->findChild<QLabel *>(QStringLiteral("fuelcost")))
        l->setText(captions->fuelcost);
}

void FuelCommands::calcmean() {
    try {
        // Both paths emit fuelChartsChanged; the exception is rethrown after the signal, so the
        // step still fails while the charts show what was computed.
        calculateAverages(grid_, chartFilter_);
    } catch (...) {
        emit fuelChartsChanged(); // the charts end at the last good point
        throw;
    }
    emit fuelChartsChanged();
}

void FuelCommands::countSameDay() {
    // Zeroed first: if sameDayCount throws, the count stays 0 instead of the last dialog's, and
    // afterDialog shows no same-day message.
    ws_.fuelEntrySameDayCount = 0;
    ws_.fuelEntrySameDayCount = sameDayCount(grid_, ws_.fuelEntryDate);
}

FuelCommands *setUpFuelCommands(const ModuleContext &ctx) {
    // The object's parent is the window, so the window deletes it.
    return new FuelCommands(ctx);
}
