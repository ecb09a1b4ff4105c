/*
 * Holds two helpers that the record pages share. ReminderRowColours hooks into a grid view's cell
 * formatter and colours each row's text by its Reminder, taking today and the DateBefore setting
 * afresh only when its RepaintWatch reports them stale. RecordPageCommands finds the ModulePage
 * that shows its module's grid and offers connection helpers that route every handler through run,
 * plus selection, button, open-vehicle, delete and modal-dialog helpers. If no page matches, page_
 * stays null; onButton, onItem, onGrid and saveAfterInPlaceEdits then connect nothing, selectedRow
 * returns -1 and colourRows returns null.
 */
#include "modules/upkeep/ui/recordpagecommands.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTableView>
#include <QToolButton>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "grid/ui/modulepage.h"
#include "modules/records/ui/recorddialog.h"
#include "modules/records/ui/recordrows.h"
#include "modules/records/ui/remindertextcolour.h"
#include "modules/records/ui/repaintwatch.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"

// ---------------------------------------------------------------- colours

ReminderRowColours::ReminderRowColours(GridView *view, RowReminder rule)
    : QObject(view), view_(view), rule_(rule), watch_(new RepaintWatch(view)),
      today_([] { return QDate::currentDate(); }) {
    // The formatter captures this; the object is parented to the view, so it lives as long as the
    // view does.
    view->setCellFormatter([this](int row, int col, CellFormat &f) { format(row, col, f); });
}

void ReminderRowColours::setToday(std::function<QDate()> today) {
    today_ = std::move(today);
    // Marking stale makes the next format call retake the day, and the viewport update asks for
    // that repaint now instead of waiting for the next one.
    watch_->markStale();
    view_->table()->viewport()->update();
}

// The table paints row by row, so the last row's colour serves its other cells.
void ReminderRowColours::format(int row, int, CellFormat &format) {
    // Stale data retakes today and DateBefore, and cachedRow_ = -1 forces a fresh colour even if
    // the next row number matches the one cached before.
    if (watch_->takeStale()) {
        day_ = today_();
        dateBefore_ = settingsIni().readInteger(Key::DateBefore);
        cachedRow_ = -1;
    }
    // Cells of one row in a row share a single computation: row 3 col 0 computes, cols 1 onward
    // reuse it, and row 4 computes again. A later return to row 3 recomputes it.
    if (row != cachedRow_) {
        cached_ =
            reminderTextColour(rowReminderColour(*view_->model(), row, rule_, day_, dateBefore_));
        cachedRow_ = row;
    }
    format.text = cached_;
}

// ---------------------------------------------------------------- commands

RecordPageCommands::RecordPageCommands(const ModuleContext &ctx, Module module, const QString &name)
    : QObject(&ctx.window), ws_(ctx.workspace), commands_(ctx.commands),
      grid_(ctx.workspace.grid(module)), page_(nullptr) {
    setObjectName(name);
    // The page is matched by model pointer, not by name; with several matches the last one found
    // wins.
    for (ModulePage *p : ctx.window.findChildren<ModulePage *>())
        if (p->model() == &grid_)
            page_ = p;
}

void RecordPageCommands::run(const char *handler, const std::function<void()> &body) {
    HandlerTrace(mainfrmLabel(handler), body);
}

void RecordPageCommands::onButton(const char *button, const char *handler,
                                  std::function<void()> body) {
    // With no page or no such button, the click is never connected and nothing reports it.
    if (QToolButton *b = page_ ? page_->button(QLatin1String(button)) : nullptr)
        connect(b, &QToolButton::clicked, this,
                [this, handler, body = std::move(body)] { run(handler, body); });
}

void RecordPageCommands::onItem(const char *action, const char *handler,
                                std::function<void()> body) {
    if (auto *a = page_ ? page_->findChild<QAction *>(QLatin1String(action)) : nullptr)
        connect(a, &QAction::triggered, this,
                [this, handler, body = std::move(body)] { run(handler, body); });
}

void RecordPageCommands::onGrid(const char *cellHandler, std::function<void()> cellClick,
                                const char *dblHandler, const char *editHandler,
                                std::function<void()> edit) {
    if (!page_)
        return;
    GridView *view = page_->gridView();
    connect(view, &GridView::cellClicked, this,
            [this, cellHandler, cellClick = std::move(cellClick)] { run(cellHandler, cellClick); });
    // A double click on a column edited in place is that edit's, not the dialog's.
    connect(view, &GridView::cellDoubleClicked, this,
            [this, dblHandler, editHandler, edit = std::move(edit)](int, int col) {
                run(dblHandler, [&] {
                    // A column outside 0 to columns()-1 counts as not in place, so the dialog edit
                    // is still allowed.
                    const bool inPlace =
                        col >= 0 && col < grid_.columns() && grid_.column(col).editable;
                    // The edit runs nested inside the double-click handler's trace, under the edit
                    // handler's own name.
                    if (!inPlace && selectedRow() >= 0)
                        run(editHandler, edit);
                });
            });
}

void RecordPageCommands::saveAfterInPlaceEdits(const char *handler) {
    if (page_)
        connect(page_->gridView(), &GridView::editEnded, this,
                [this, handler] { run(handler, [this] { commands_.saveIfAutoSave(); }); });
}

int RecordPageCommands::selectedRow() const {
    if (!page_)
        return -1;
    const GridView *view = page_->gridView();
    const int row = view->currentRow();
    // A current row alone is not enough: it must lie within the model's rows and intersect the
    // selection, so a cleared selection gives -1 even with the cursor on a row.
    return row >= 0 && row < grid_.rows() &&
                   view->table()->selectionModel()->rowIntersectsSelection(row, {})
               ? row
               : -1;
}

void RecordPageCommands::setButtons(std::initializer_list<const char *> names, bool on) {
    enableButtons(page_, names, on);
}

bool RecordPageCommands::vehicleOpen() const {
    if (ws_.isOpen())
        return true;
    prompter().warning(mes(5));
    return false;
}

bool RecordPageCommands::deleteSelectedRow() {
    // selectedRow may be -1 here; it is passed to deleteAfterAsking as it stands.
    return deleteAfterAsking(grid_, selectedRow());
}

void RecordPageCommands::showDialog(RecordDialog *dialog, bool edit) {
    // editornot is set before exec, and exec blocks until the dialog closes.
    dialog->editornot->setChecked(edit);
    dialog->exec();
}

ReminderRowColours *RecordPageCommands::colourRows(RowReminder rule) {
    if (!page_)
        return nullptr;
    auto *colours = new ReminderRowColours(page_->gridView(), rule);
    // The name is derived from the view's own name; a view named NextGrid11 would give
    // NextGrid11Colours.
    colours->setObjectName(page_->gridView()->objectName() + QStringLiteral("Colours"));
    return colours;
}
