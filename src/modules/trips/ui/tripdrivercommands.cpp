/*
 * Wires the trip and driver pages of the main window to their handlers and colours the driver rows
 * by document expiry. TripDriverCommands finds each page in the window, builds the trip and driver
 * dialogs, and connects buttons, grid clicks and the driver popup to handlers run inside a
 * HandlerTrace. The add handlers clear a dialog and the edit handlers fill it from the selected
 * grid row before exec; the trip dialog writes the row itself. Deletes and in-place trip edits
 * then save when auto-save is on, and a driver delete reruns the document-date check step.
 * DriverRowColours installs a cell formatter on the driver grid and caches one colour per row
 * between repaints.
 */
#include "modules/trips/ui/tripdrivercommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/ui/languagemanager.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordrows.h"
#include "modules/trips/ui/driverfrm.h"
#include "modules/trips/ui/driverpage.h"
#include "modules/trips/ui/tripfrm.h"
#include "modules/trips/ui/trippage.h"
#include "storage/vehiclefiles.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/remindercolours.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

// ---------------------------------------------------------------- colours

DriverRowColours::DriverRowColours(GridView *view)
    : QObject(view), view_(view), watch_(new RepaintWatch(view)),
      today_([] { return QDate::currentDate(); }) {
    // The object is a child of the view, so the formatter's captured this lives exactly as long as
    // the view that calls it.
    setObjectName(QStringLiteral("NextGrid9Colours"));
    // Every cell paint of the view goes through format; the column is ignored, since the colour
    // depends on the row alone.
    view->setCellFormatter([this](int row, int col, CellFormat &f) { format(row, col, f); });
}

void DriverRowColours::setToday(std::function<QDate()> today) {
    today_ = std::move(today);
    // Marking the watch stale makes the next paint reread the day and the DateBefore setting, and
    // the viewport update asks for that paint now rather than at the next change.
    watch_->markStale();
    view_->table()->viewport()->update();
}

// The table paints row by row, so the last row's colour serves its other cells.
void DriverRowColours::format(int row, int, CellFormat &format) {
    // A stale watch starts a fresh pass: the day and DateBefore are read once here, and cachedRow_
    // is reset so the first row painted is recomputed even when it equals the row cached before.
    if (watch_->takeStale()) {
        day_ = today_();
        dateBefore_ = settingsIni().readInteger(Key::DateBefore, 0);
        cachedRow_ = -1;
    }
    if (row != cachedRow_) {
        cachedRow_ = row;
        // An invalid colour is what an empty or unreadable date or a None reminder leaves, so the
        // grid's own text colour applies to that row.
        cachedColour_ = QColor();
        const QString text =
            view_->model()->cellView(row, DriverCol::DocumentExpiration).toString();
        // An empty text skips parsing; a text parseDateTime cannot read also gives no date, and
        // both fall to ReminderColour::None.
        const auto due = text.isEmpty() ? std::nullopt : formatSettings().parseDateTime(text);
        // Example, by the class comment's rule: with DateBefore 7, an expiry four days after day_
        // is green, one equal to day_ blue, and one the day before day_ red.
        switch (due ? dateReminderColour(due->date(), day_, dateBefore_) : ReminderColour::None) {
        case ReminderColour::Green:
            cachedColour_ = QColor(0x00, 0x80, 0x00);
            break;
        case ReminderColour::Red:
            cachedColour_ = QColor(0xFF, 0x00, 0x00);
            break;
        case ReminderColour::Blue:
            cachedColour_ = QColor(0x00, 0x00, 0xFF);
            break;
        case ReminderColour::None:
            break;
        }
    }
    // Set on every call, so each cell of a row takes the row's cached colour, an invalid one
    // included.
    format.text = cachedColour_;
}

// ---------------------------------------------------------------- commands

namespace {
// A row counts as selected when the grid marks it so, not merely when the
// table's cursor stands on it.
int selectedRowOf(const GridView *view) {
    // currentRow gives -1 with no current row; otherwise the row must also be fully selected in
    // the selection model, under the root parent, to count.
    const int row = view->currentRow();
    return row >= 0 && view->table()->selectionModel()->isRowSelected(row, {}) ? row : -1;
}

// A date cell for its picker: today when empty; an unreadable text stops the
// command before anything is shown.
std::optional<QDate> storedDate(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    return strToDateTime(text).date();
}
} // namespace

TripDriverCommands::TripDriverCommands(const ModuleContext &ctx)
    : QObject(&ctx.window), ws_(ctx.workspace), commands_(ctx.commands), window_(ctx.window),
      tripPage_(ctx.window.findChild<TripPage *>()),
      driverPage_(ctx.window.findChild<DriverPage *>()) {
    // files_ may be null; the default-driver item then stays disabled and its click handler
    // returns at once.
    files_ = ctx.commands.files();

    // Both dialogs are children of the main window and ask back for the selected row through these
    // callbacks whenever they need it.
    tripfrm = new Ttripfrm(ws_, commands_, &window_);
    tripfrm->selectedRow = [this] { return selectedTrip(); };
    driverfrm = new Tdriverfrm(ws_, commands_, &window_);
    driverfrm->selectedRow = [this] { return selectedDriver(); };
    // The driver dialog triggers the same document-date check step that a driver delete runs.
    driverfrm->checkDriverDocDate = [this] { ws_.steps().run(Step::CheckDriverDocDate); };

    // findChild gives null when the window has no such page; its handlers are then never
    // connected, and selectedTrip or selectedDriver returns -1.
    if (tripPage_) {
        auto button = [this](const char *name) { return tripPage_->button(QLatin1String(name)); };
        connect(button("addtripbtn"), &QToolButton::clicked, this,
                [this] { handle("addtripbtnClick", [this] { addtripbtnClick(); }); });
        connect(button("edittripbtn"), &QToolButton::clicked, this,
                [this] { handle("edittripbtnClick", [this] { edittripbtnClick(); }); });
        connect(button("deletetripbtn"), &QToolButton::clicked, this,
                [this] { handle("deletetripbtnClick", [this] { deletetripbtnClick(); }); });
        GridView *grid = tripPage_->gridView();
        connect(grid, &GridView::cellClicked, this,
                [this] { handle("NextGrid8CellClick", [this] { NextGrid8CellClick(); }); });
        // The column is passed on so the handler can leave editable columns to the in-place
        // editor.
        connect(grid, &GridView::cellDoubleClicked, this, [this](int, int col) {
            handle("NextGrid8DblClick", [this, col] { NextGrid8DblClick(col); });
        });
        connect(grid, &GridView::editEnded, this,
                [this] { handle("NextGrid8EditExit", [this] { NextGrid8EditExit(); }); });
    }
    if (driverPage_) {
        auto button = [this](const char *name) { return driverPage_->button(QLatin1String(name)); };
        connect(button("adddriverbtn"), &QToolButton::clicked, this,
                [this] { handle("adddriverbtnClick", [this] { adddriverbtnClick(); }); });
        connect(button("editdriverbtn"), &QToolButton::clicked, this,
                [this] { handle("editdriverbtnClick", [this] { editdriverbtnClick(); }); });
        connect(button("deletedriverbtn"), &QToolButton::clicked, this,
                [this] { handle("deletedriverbtnClick", [this] { deletedriverbtnClick(); }); });
        GridView *grid = driverPage_->gridView();
        connect(grid, &GridView::cellClicked, this,
                [this] { handle("NextGrid9CellClick", [this] { NextGrid9CellClick(); }); });
        connect(grid, &GridView::cellDoubleClicked, this,
                [this] { handle("NextGrid9DblClick", [this] { NextGrid9DblClick(); }); });
        // Owned by the grid as its QObject parent; its constructor installs the formatter, so no
        // pointer is kept here.
        new DriverRowColours(grid);
        // The popup's two handlers have no trace of their own: an error shows
        // in a plain error box.
        connect(driverPage_->popup(), &QMenu::aboutToShow, this, [this] {
            HandlerTrace(
                QStringLiteral("mainfrm.driverpopupPopup"), [this] { driverpopupPopup(); },
                TraceForm::BoxOnly);
        });
        // The item is looked up by object name; when it is absent nothing is connected, and
        // driverpopupPopup skips it too.
        if (auto *item = driverPage_->popup()->findChild<QAction *>(
                QStringLiteral("DefaultDriverofthisVehicle1")))
            connect(item, &QAction::triggered, this, [this] {
                HandlerTrace(
                    QStringLiteral("mainfrm.DefaultDriverofthisVehicle1Click"),
                    [this] { DefaultDriverofthisVehicle1Click(); }, TraceForm::BoxOnly);
            });
    }
}

// Grid and button handlers run inside a HandlerTrace labelled through mainfrmLabel with the
// default trace form, unlike the popup's two handlers.
void TripDriverCommands::handle(const char *name, const std::function<void()> &body) {
    HandlerTrace(mainfrmLabel(name), body);
}

// Callers treat -1 as no selection, whether the page is missing or no row is selected.
int TripDriverCommands::selectedTrip() const {
    return tripPage_ ? selectedRowOf(tripPage_->gridView()) : -1;
}

int TripDriverCommands::selectedDriver() const {
    return driverPage_ ? selectedRowOf(driverPage_->gridView()) : -1;
}

// ---------------------------------------------------------------- trips

void TripDriverCommands::addtripbtnClick() {
    // Without an open vehicle only a warning shows and the dialog stays closed.
    if (!ws_.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    Ttripfrm &f = *tripfrm;
    f.tripname->clear();
    // The dialog is reused between openings, so every field is reset here: both dates to today and
    // all texts and combo texts blanked.
    f.datefrom->setDate(QDate::currentDate());
    f.dateto->setDate(QDate::currentDate());
    for (QLineEdit *e : {f.odometerfrom, f.odometerto, f.from, f.destination})
        e->clear();
    f.triptype->setEditText({});
    f.driver->setEditText({});
    f.cost->clear();
    f.distance->clear();
    f.comment->clear();
    // editornot is unchecked for an add and checked by the edit handler, the one setting that
    // differs between the two openings of the same dialog.
    f.editornot->setChecked(false);
    f.exec();
}

void TripDriverCommands::edittripbtnClick() {
    const int row = selectedTrip();
    if (row < 0)
        return;
    const GridModel &g = ws_.grid(Module::Trips);
    // Both dates are read before any field changes, so an unreadable date stops the command with
    // the dialog as its last opening left it.
    const std::optional<QDate> dateFrom = storedDate(g.cell(row, TripCol::DateFrom));
    const std::optional<QDate> dateTo = storedDate(g.cell(row, TripCol::DateTo));
    Ttripfrm &f = *tripfrm;
    f.tripname->setText(g.cell(row, TripCol::TripName));
    f.odometerfrom->setText(g.cell(row, TripCol::OdometerFrom));
    f.odometerto->setText(g.cell(row, TripCol::OdometerTo));
    f.destination->setText(g.cell(row, TripCol::Destination));
    f.cost->setText(g.cell(row, TripCol::Cost));
    // After the odometers, whose change recomputes it: the stored distance stands.
    f.distance->setText(g.cell(row, TripCol::Distance));
    f.from->setText(g.cell(row, TripCol::From));
    // An empty stored date shows as today, so OK without touching the picker stores today's date.
    f.datefrom->setDate(dateFrom.value_or(QDate::currentDate()));
    f.dateto->setDate(dateTo.value_or(QDate::currentDate()));
    f.triptype->setEditText(g.cell(row, TripCol::TripType));
    f.driver->setEditText(g.cell(row, TripCol::Driver));
    // setMemoText takes the stored memo cell, the counterpart of memoCell in the dialog's OK.
    setMemoText(f.comment, g.cell(row, TripCol::Comment));
    f.editornot->setChecked(true);
    f.exec();
}

void TripDriverCommands::deletetripbtnClick() {
    // Only a true return from deleteAfterAsking disables the row buttons and saves; otherwise
    // nothing changes.
    if (!deleteAfterAsking(ws_.grid(Module::Trips), selectedTrip()))
        return;
    // With the row gone there is nothing to edit, delete or export, so these buttons wait for the
    // next cell click.
    enableButtons(tripPage_, {"edittripbtn", "deletetripbtn", "exporttripbtn"}, false);
    commands_.saveIfAutoSave();
}

void TripDriverCommands::NextGrid8CellClick() {
    // A click on any cell enables them; the edit handler still checks the selection itself and
    // does nothing without one.
    enableButtons(tripPage_, {"edittripbtn", "deletetripbtn", "exporttripbtn"}, true);
}

// A double click on a column edited in place edits the cell there; the
// dialog would cover the editor the same click opens.
void TripDriverCommands::NextGrid8DblClick(int col) {
    const GridModel &g = ws_.grid(Module::Trips);
    // Example: col -1, or one past the last column, fails the range test and so opens the dialog
    // like a read-only column.
    if (selectedTrip() < 0 || (col >= 0 && col < g.columns() && g.column(col).editable))
        return;
    // Clicking the button, instead of calling edittripbtnClick, runs the edit through the button's
    // own traced handler.
    tripPage_->button(QStringLiteral("edittripbtn"))->click();
}

void TripDriverCommands::NextGrid8EditExit() {
    // An in-place edit has already changed the grid, so only the auto-save is due.
    commands_.saveIfAutoSave();
}

// ---------------------------------------------------------------- drivers

void TripDriverCommands::adddriverbtnClick() {
    // Without an open vehicle only a warning shows and the dialog stays closed.
    if (!ws_.isOpen()) {
        prompter().warning(mes(5));
        return;
    }
    Tdriverfrm &f = *driverfrm;
    for (QLineEdit *e :
         {f.drivername, f.driveraddress, f.driverphone, f.driveremail, f.phoneprivate,
          f.placeofbirth, f.icnumber, f.dlnumber, f.pnumber, f.dtcnumber})
        e->clear();
    f.drivercomment->clear();
    for (const Tdriverfrm::DatedField *d : {&f.documentExpiration, &f.dateOfBirth, &f.identityCard,
                                            &f.licence, &f.passport, &f.tachographCard})
        d->set(std::nullopt);
    f.editornot->setChecked(false);
    f.exec();
}

void TripDriverCommands::editdriverbtnClick() {
    const int row = selectedDriver();
    if (row < 0)
        return;
    const GridModel &g = ws_.grid(Module::Drivers);
    Tdriverfrm &f = *driverfrm;
    // Each dated field pairs with its grid column; the same table drives the reading and the later
    // setting, so a new date field needs one entry here.
    const std::pair<const Tdriverfrm::DatedField *, int> dated[] = {
        {&f.documentExpiration, DriverCol::DocumentExpiration},
        {&f.dateOfBirth, DriverCol::DateOfBirth},
        {&f.identityCard, DriverCol::IdentityCardExpiration},
        {&f.licence, DriverCol::DriverLicenceExpiration},
        {&f.passport, DriverCol::PassportExpiration},
        {&f.tachographCard, DriverCol::TachographCardExpiration}};
    // Every date is read before any field changes, so a bad one shows nothing.
    std::optional<QDate> dates[std::size(dated)];
    for (size_t i = 0; i < std::size(dated); ++i)
        dates[i] = storedDate(g.cell(row, dated[i].second));
    const std::pair<QLineEdit *, int> texts[] = {{f.drivername, DriverCol::Name},
                                                 {f.driveraddress, DriverCol::Address},
                                                 {f.driverphone, DriverCol::PhoneOfficial},
                                                 {f.driveremail, DriverCol::Email},
                                                 {f.phoneprivate, DriverCol::PhonePrivate},
                                                 {f.placeofbirth, DriverCol::PlaceOfBirth},
                                                 {f.icnumber, DriverCol::IdentityCardNumber},
                                                 {f.dlnumber, DriverCol::DriverLicenceNumber},
                                                 {f.pnumber, DriverCol::PassportNumber},
                                                 {f.dtcnumber, DriverCol::TachographCardNumber}};
    for (const auto &[edit, col] : texts)
        edit->setText(g.cell(row, col));
    setMemoText(f.drivercomment, g.cell(row, DriverCol::Comment));
    f.editornot->setChecked(true);
    // Dates are set last, after the texts and editornot, from the values read before anything
    // changed.
    for (size_t i = 0; i < std::size(dated); ++i)
        dated[i].first->set(dates[i]);
    f.exec();
}

void TripDriverCommands::deletedriverbtnClick() {
    if (!deleteAfterAsking(ws_.grid(Module::Drivers), selectedDriver()))
        return;
    enableButtons(driverPage_, {"editdriverbtn", "deletedriverbtn", "exportdriverbtn"}, false);
    // The same check the driver dialog triggers runs again over the drivers that remain.
    ws_.steps().run(Step::CheckDriverDocDate);
    commands_.saveIfAutoSave();
}

void TripDriverCommands::NextGrid9CellClick() {
    enableButtons(driverPage_, {"editdriverbtn", "deletedriverbtn", "exportdriverbtn"}, true);
}

void TripDriverCommands::NextGrid9DblClick() {
    // Goes through the edit button so the edit runs in its own traced handler; nothing happens
    // without a selected driver.
    if (selectedDriver() >= 0)
        driverPage_->button(QStringLiteral("editdriverbtn"))->click();
}

void TripDriverCommands::driverpopupPopup() {
    // Enabled only with files_ present, a non-empty fuel file path and a selected driver.
    if (auto *item = driverPage_->popup()->findChild<QAction *>(
            QStringLiteral("DefaultDriverofthisVehicle1")))
        item->setEnabled(files_ && !ws_.fuelFilePath().isEmpty() && selectedDriver() >= 0);
}

void TripDriverCommands::DefaultDriverofthisVehicle1Click() {
    const int row = selectedDriver();
    // Repeats the popup's checks on files_ and the row, though not the fuel file path.
    if (!files_ || row < 0)
        return;
    // The edit's change marks the vehicle changed, as typing in it does.
    if (files_->storeDefaultDriver(ws_.grid(Module::Drivers).cell(row, DriverCol::Name)))
        ws_.setChanged(true);
}

// The commands object is parented to the window and lives as long as it; both dialogs are then
// handed to the language manager.
void setUpTripsAndDrivers(const ModuleContext &ctx) {
    auto *commands = new TripDriverCommands(ctx);
    lngManager().registerForm(commands->tripfrm);
    lngManager().registerForm(commands->driverfrm);
}
