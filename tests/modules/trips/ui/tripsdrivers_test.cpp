// The trip and driver pages driven as a user drives them: the buttons, the two
// dialogs, in-place editing, the driver row colours and the default driver,
// checked in the grids, the files and the vehicle's settings.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../../../storage/vehiclefilestestutil.h"
#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "base/formatsettings.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "fuelhistory.h"
#include "fuelwindowtest.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "modaldialog.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "modules/trips/ui/driverfrm.h"
#include "modules/trips/ui/tripdrivercommands.h"
#include "modules/trips/ui/tripfrm.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/filestamp.h"
#include "storage/gridtextfile.h"
#include "storage/ui/addlistfrm.h"
#include "storage/valuelist.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/tripcolumns.h"

namespace {
// Drives the real main window. Module pages and their buttons are looked up by object name, and
// each model step the workspace traces is recorded so that a test can check which steps an action
// ran.
class TripsAndDrivers : public RecordPageWindowTest {
protected:
    // Trace labels appended by the observer set in SetUp. Tests clear the list just before the
    // action they check.
    QStringList steps;

    void SetUp() override {
        RecordPageWindowTest::SetUp();
        // Stops here when the base setup failed, so the workspace is never touched in a broken
        // state.
        if (HasFatalFailure())
            return;
        ws().steps().setObserver([this](Step s) { steps << traceLabel(s); });
    }

    GridModel &trips() { return ws().grid(Module::Trips); }
    GridModel &drivers() { return ws().grid(Module::Drivers); }
    // Pages and buttons are found through the main window on each call, so the helpers always see
    // its current widgets.
    ModulePage *page(Module m) { return w->modulePage(m); }
    QToolButton *button(Module m, const char *name) { return page(m)->button(QLatin1String(name)); }

    // The tab may be hidden, so it is made visible before it becomes current. The wait for
    // exposure lets later clicks and screenshots land on a shown page. A failed ASSERT here
    // returns only from this helper; the calling test goes on.
    void showPage(Module m) {
        w->pagesWidget()->setTabVisible(w->pagesWidget()->indexOf(page(m)), true);
        w->pagesWidget()->setCurrentWidget(page(m));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page(m)));
    }

    // Clicks `b` and runs `steps` on the modal dialog it opens.
    template <typename Dialog>
    void withDialog(QAbstractButton *b, std::function<void(Dialog &)> steps) {
        // The button is captured by value, so the click reaches the button passed in even after
        // this helper returns.
        withModalDialog<Dialog>([b] { b->click(); }, steps);
    }

    static void type(QLineEdit *e, const QString &text) {
        // Clearing first makes the new text replace the field rather than add to it.
        e->clear();
        // Typed key by key where the test keyboard has the keys.
        bool ascii = true;
        // A single character at or above 128 sends the whole text through insert. For example,
        // "Иван; \"Ivo\"" is inserted at once, while "14k00" is typed key by key.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }
};

// Expectations built with this follow whatever date format the settings hold at the time of the
// call.
QString dateText(const QDate &d) {
    return formatSettings().formatDate(d);
}
} // namespace

TEST_F(TripsAndDrivers, AddEditAndDeleteATripThroughTheDialog) {
    // Without a vehicle the dialog stays shut.
    button(Module::Trips, "addtripbtn")->click();
    // The click shows exactly one prompt, mes(5), and opens nothing.
    ASSERT_EQ(prompts.texts(), QStringList{mes(5)});
    openGolf();
    showPage(Module::Trips);
    // The blank middle line is dropped and the 0xE9 byte comes out as "é", as the driver list
    // checks below expect.
    folder.write("driver.dat", "Anna\r\n\r\nB\xE9la\r\n");
    valueList().append(ValueListGroup::TripType, {}, "Business", {});
    // The dialog lists the fourth argument when one is given, and otherwise the third. The Diesel
    // entry below belongs to the fuel group, so the trip type list still has two items.
    valueList().append(ValueListGroup::TripType, {}, "Holiday", QString::fromUtf8("Szabadság"));
    valueList().append(ValueListGroup::FuelType, {}, "Diesel", {});

    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        // A new trip starts on today's date.
        EXPECT_EQ(d.datefrom->date(), QDate::currentDate());
        EXPECT_EQ(d.driver->count(), 2);
        EXPECT_EQ(d.driver->itemText(1), QString::fromUtf8("Béla"));
        ASSERT_EQ(d.triptype->count(), 2);
        EXPECT_EQ(d.triptype->itemText(0), "Business");
        EXPECT_EQ(d.triptype->itemText(1), QString::fromUtf8("Szabadság"));
        // OK without a name does nothing.
        d.okbtn->click();
        EXPECT_TRUE(d.isVisible());
        // The distance follows each odometer as it is typed: 250.5 − 100 = 150.5, then 90 − 100 =
        // −10.
        type(d.odometerfrom, "100");
        type(d.odometerto, "250.5");
        EXPECT_EQ(d.distance->text(), "150.5");
        type(d.odometerto, "90");
        EXPECT_EQ(d.distance->text(), "-10");
        // The semicolon and quotes must reach the cell and the saved file verbatim.
        type(d.tripname, "Coast; \"north\" run");
        d.datefrom->setDate(QDate(2026, 5, 1));
        d.dateto->setDate(QDate(2026, 5, 3));
        type(d.destination, "Split");
        type(d.from, "Graz");
        d.triptype->setCurrentIndex(0);
        d.driver->setEditText("Anna");
        type(d.cost, "45");
        // The comment's line break is stored in the cell as CRLF.
        d.comment->setPlainText("two\nlines");
        d.okbtn->click();
    });
    ASSERT_EQ(trips().rows(), 1);
    // Cells in column order: name, both dates in dd.mm.yyyy form, both odometers, destination,
    // type, driver, cost, comment, distance, then the starting place.
    EXPECT_EQ(rowCells(trips(), 0),
              (QStringList{"Coast; \"north\" run", "01.05.2026", "03.05.2026", "100", "90", "Split",
                           "Business", "Anna", "45", "two\r\nlines", "-10", "Graz"}));
    EXPECT_TRUE(ws().changed());
    // After the add, editing stays off until a cell is clicked, as the next block shows.
    EXPECT_FALSE(button(Module::Trips, "edittripbtn")->isEnabled());

    // A second trip is appended at the end whatever row is selected.
    clickCell(Module::Trips, 0, TripCol::Destination);
    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        // A second add starts empty and does not carry over the last trip's fields.
        EXPECT_EQ(d.tripname->text(), "");
        EXPECT_EQ(d.distance->text(), "");
        type(d.tripname, "Second");
        d.okbtn->click();
    });
    ASSERT_EQ(trips().rows(), 2);
    EXPECT_EQ(trips().cell(1, TripCol::TripName), "Second");

    // Edit: the dialog shows the row, the stored distance stands, OK rewrites it.
    clickCell(Module::Trips, 0, TripCol::Destination);
    ASSERT_TRUE(button(Module::Trips, "edittripbtn")->isEnabled());
    ASSERT_TRUE(button(Module::Trips, "exporttripbtn")->isEnabled());
    withDialog<Ttripfrm>(button(Module::Trips, "edittripbtn"), [&](Ttripfrm &d) {
        EXPECT_EQ(d.tripname->text(), "Coast; \"north\" run");
        EXPECT_EQ(d.dateto->date(), QDate(2026, 5, 3));
        EXPECT_EQ(d.triptype->currentText(), "Business");
        EXPECT_EQ(d.driver->currentText(), "Anna");
        EXPECT_EQ(d.comment->toPlainText(), "two\nlines");
        // On opening, the dialog shows the stored "-10" as it is. Only typing recomputes it, so a
        // "to" of 130 gives 130 − 100 = 30.
        EXPECT_EQ(d.distance->text(), "-10");
        screenshot(&d, "tripfrm");
        type(d.odometerto, "130");
        type(d.destination, "Zadar");
        d.okbtn->click();
    });
    ASSERT_EQ(trips().rows(), 2);
    EXPECT_EQ(trips().cell(0, TripCol::Destination), "Zadar");
    EXPECT_EQ(trips().cell(0, TripCol::Distance), "30");

    screenshot(w.get(), "trippage");
    // Cancel writes nothing.
    clickCell(Module::Trips, 1, TripCol::TripName);
    withDialog<Ttripfrm>(button(Module::Trips, "edittripbtn"), [&](Ttripfrm &d) {
        type(d.tripname, "changed");
        d.cancelbtn->click();
    });
    EXPECT_EQ(trips().cell(1, TripCol::TripName), "Second");

    // A stored date of another format stops the edit before the dialog shows.
    trips().setCell(1, TripCol::DateTo, "2026/05/03");
    button(Module::Trips, "edittripbtn")->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompts.texts().last(), "EConvertError: '2026/05/03' is not a valid date and time");

    // Delete asks first; No keeps the row, Yes removes it.
    prompts.answer(Prompter::No).answer(Prompter::Yes);
    button(Module::Trips, "deletetripbtn")->click();
    EXPECT_EQ(trips().rows(), 2);
    button(Module::Trips, "deletetripbtn")->click();
    ASSERT_EQ(trips().rows(), 1);
    EXPECT_FALSE(button(Module::Trips, "edittripbtn")->isEnabled());
    EXPECT_FALSE(button(Module::Trips, "deletetripbtn")->isEnabled());
    EXPECT_FALSE(button(Module::Trips, "exporttripbtn")->isEnabled());

    // Save writes the trip file.
    w->findChild<QAction *>(QStringLiteral("savebtn"))->trigger();
    GridModel stored(tripColumns());
    LoadGridFromTextFile(stored, folder.file("Golf.fqt"));
    ASSERT_EQ(stored.rows(), 1);
    EXPECT_EQ(rowCells(stored, 0), rowCells(trips(), 0));
    // Both scripted answers were used up.
    EXPECT_TRUE(prompts.scriptDone());
}

// The trip dialog shares the rule: OK with nothing changed marks nothing and
// saves nothing (AutoSave is on), a date stored in another spelling of its
// day included.
TEST_F(TripsAndDrivers, AnOkThatChangesNothingIsNoTripEdit) {
    openGolf();
    showPage(Module::Trips);
    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        type(d.tripname, "Coast");
        type(d.odometerfrom, "100");
        type(d.odometerto, "250.5");
        d.okbtn->click();
    });
    // Same days written without leading zeros. Their text differs from what the dialog writes, but
    // the dates are equal.
    trips().setCell(0, TripCol::DateFrom, "1.5.2026");
    trips().setCell(0, TripCol::DateTo, "3.5.2026");
    press("savebtn");
    ASSERT_FALSE(ws().changed());
    // AutoSave is turned on only after the save, so any edit would now write the file and change
    // its stamp.
    settingsIni().writeBool(Key::AutoSave, true);
    const QStringList row = rowCells(trips(), 0);
    const FileStamp stored = FileStamp::of(path("Golf.fqt"));
    clickCell(Module::Trips, 0, TripCol::TripName);
    withDialog<Ttripfrm>(button(Module::Trips, "edittripbtn"), [](Ttripfrm &d) {
        // The short spelling reads back as 1 May 2026.
        EXPECT_EQ(d.datefrom->date(), QDate(2026, 5, 1));
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    EXPECT_FALSE(ws().changed());
    // The cells keep "1.5.2026" rather than being respelled by the dialog.
    EXPECT_EQ(rowCells(trips(), 0), row);
    EXPECT_EQ(FileStamp::of(path("Golf.fqt")), stored); // no save
}

TEST_F(TripsAndDrivers, AnOdometerThatDoesNotReadYetStopsOnlyOk) {
    openGolf();
    showPage(Module::Trips);
    // Prompts counted before the dialog, so that any new box can be detected.
    const qsizetype shown = prompts.texts().size();
    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        type(d.tripname, "Work");
        type(d.odometerfrom, "14000");
        type(d.odometerto, "14234");
        // 14234 − 14000 = 234.
        EXPECT_EQ(d.distance->text(), "234");
        // A typo on the way: no box per key, the keys all arrive, and the
        // distance shows nothing while an odometer does not read.
        type(d.odometerfrom, "14k00");
        type(d.odometerto, "234");
        EXPECT_EQ(prompts.texts().size(), shown);
        EXPECT_EQ(d.odometerto->text(), "234");
        EXPECT_EQ(d.distance->text(), "");
        // OK names the field and shows the expected number form. The dialog stays open and no row
        // is added.
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        ASSERT_EQ(prompts.texts().size(), shown + 1);
        EXPECT_TRUE(prompts.texts().last().contains(
            "Odometer From: \"14k00\" is not a number of the form 1234.5."))
            << prompts.texts().last().toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(trips().rows(), 0);
        type(d.odometerfrom, "14000");
        // 234 − 14000 = −13766. OK accepts the negative distance.
        EXPECT_EQ(d.distance->text(), "-13766");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    ASSERT_EQ(trips().rows(), 1);
    EXPECT_EQ(trips().cell(0, TripCol::OdometerFrom), "14000");
}

TEST_F(TripsAndDrivers, ANewDateFormatReachesThePickersAndTheDriverDates) {
    openGolf();
    showPage(Module::Drivers);
    const QDate expiry(2026, 12, 20);
    withDialog<Tdriverfrm>(button(Module::Drivers, "adddriverbtn"), [&](Tdriverfrm &d) {
        type(d.drivername, "Anna");
        // Only the licence is ticked, so the reminder copies its date into the document
        // expiration.
        d.licence.box->click();
        d.licence.picker->setDate(expiry);
        d.setreminderbtn->click();
        d.okbtn->click();
    });
    w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
    // The fuel dialog is opened the same way through withModalDialog. 40 × 1.5 = 60, so the
    // quantity, total and unit price agree.
    withModalDialog<Tfuelfrm>([this] { button(Module::Fuel, "addfuelbtn")->click(); },
                              [](Tfuelfrm &d) {
                                  d.fdate->setDate(QDate(2026, 12, 2));
                                  type(d.lastodometer, "1000");
                                  type(d.odometer, "1000");
                                  type(d.quantity, "40");
                                  type(d.totalprice, "60");
                                  type(d.unitprice, "1.5");
                                  d.fueltype->setEditText("Diesel");
                                  QTest::mouseClick(d.okbtn, Qt::LeftButton);
                              });
    GridModel &fuel = ws().grid(Module::Fuel);
    ASSERT_EQ(fuel.rows(), 1);
    const int refuelling = 0;
    // Saving clears the changed flag, so the flag seen after the settings dialog comes from the
    // date format change alone.
    press("savebtn");
    ASSERT_FALSE(ws().changed());

    withModalDialog<Tsetfrm>(
        [this] { press("Settings1"); },
        [](Tsetfrm &d) {
            d.setpages->setCurrentIndex(1);
            // Each field is focused and fully selected, so the typed text replaces the old value.
            for (auto [field, text] : {std::pair{d.ds[1], "/"}, std::pair{d.ds[3], "mm/dd/yyyy"}}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, text);
            }
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
        });
    // Dates already stored are rewritten from the dotted form into the new month-first form, in
    // the fuel grid and in both driver date columns.
    EXPECT_EQ(fuel.cell(refuelling, FuelCol::Date), "12/02/2026");
    EXPECT_EQ(drivers().cell(0, DriverCol::DriverLicenceExpiration), "12/20/2026");
    EXPECT_EQ(drivers().cell(0, DriverCol::DocumentExpiration), "12/20/2026");
    EXPECT_TRUE(ws().changed());
    // From here on, no prompt may appear. The recount below proves no date failed to read in the
    // new format.
    const qsizetype shown = prompts.texts().size();

    // The refuelling dialog shows the date as the grid does.
    w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
    GridView *fuelView = page(Module::Fuel)->gridView();
    clickCell(Module::Fuel, refuelling, FuelCol::Odometer);
    withModalDialog<Tfuelfrm>(
        [&] {
            // A double click on the fuel odometer cell opens the refuelling dialog for that row.
            QTest::mouseDClick(fuelView->table()->viewport(), Qt::LeftButton, {},
                               fuelView->cellRect(refuelling, FuelCol::Odometer).center());
        },
        [](Tfuelfrm &d) {
            screenshot(&d, "fuel_dialog_new_date_format");
            // The picker reads "12/02/2026" month first, as 2 December and not as 12 February.
            EXPECT_EQ(d.fdate->text(), "12/02/2026");
            EXPECT_EQ(d.fdate->date(), QDate(2026, 12, 2));
            d.cancelbtn->click();
        });

    // The driver still opens with its dates, and the saved database has them
    // in the new format.
    showPage(Module::Drivers);
    clickCell(Module::Drivers, 0, DriverCol::Name);
    withDialog<Tdriverfrm>(button(Module::Drivers, "editdriverbtn"), [&](Tdriverfrm &d) {
        EXPECT_EQ(d.licence.picker->date(), expiry);
        EXPECT_EQ(d.licence.picker->text(), "12/20/2026");
        d.cancelbtn->click();
    });
    EXPECT_EQ(prompts.texts().size(), shown) << prompts.texts().join(" | ").toStdString();
    press("savebtn");
    GridModel stored(driverColumns());
    // The driver database is saved and loaded through its own path, and it holds the date in the
    // new spelling.
    ASSERT_TRUE(DriverDatabase::load(stored, DriverDatabase::path()));
    ASSERT_EQ(stored.rows(), 1);
    EXPECT_EQ(stored.cell(0, DriverCol::DriverLicenceExpiration), "12/20/2026");
}

TEST_F(TripsAndDrivers, CalculateEstimatesTheCostFromTheFuelFooters) {
    openGolf();
    showPage(Module::Trips);
    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        type(d.odometerfrom, "12000");
        type(d.odometerto, "12100");
        // A placeholder cost, to see whether a failed Calculate leaves it alone.
        type(d.cost, "typed");
        // No refuellings: the error is shown and the cost keeps its text.
        d.addfuelbtn->click();
        EXPECT_EQ(d.cost->text(), "typed");
        EXPECT_EQ(prompts.texts().last(), "EInvalidOp: Invalid floating point operation");

        GridModel &fuel = ws().grid(Module::Fuel);
        // Refuellings are added while the dialog is open, and the next Calculate uses them: 100 km
        // at 0.2 gives 20.0.
        addFuelHistory(fuel);
        d.addfuelbtn->click();
        EXPECT_EQ(d.cost->text(), "20.0");
        // DecimalC is read on each Calculate. An unreadable value reports the error and keeps the
        // last cost.
        settingsIni().writeString(Key::DecimalC, "x");
        d.addfuelbtn->click();
        EXPECT_EQ(d.cost->text(), "20.0");
        EXPECT_EQ(prompts.texts().last(), "EConvertError: 'x' is not a valid integer value");
        settingsIni().writeString(Key::DecimalC, "2");
        // Equal odometers give 0 with two decimals. A lower "to" then clears the cost, because the
        // estimate is empty.
        type(d.odometerto, "12000");
        d.addfuelbtn->click();
        EXPECT_EQ(d.cost->text(), "0.00");
        type(d.odometerto, "11000");
        d.addfuelbtn->click();
        EXPECT_EQ(d.cost->text(), "");
        // An odometer that is no number is not reported as it is typed, but
        // by Calculate.
        const qsizetype shown = prompts.texts().size();
        type(d.odometerto, "12,5x");
        EXPECT_EQ(prompts.texts().size(), shown);
        d.addfuelbtn->click();
        // The error from Calculate is prefixed with the field's label.
        EXPECT_EQ(prompts.texts().last(),
                  "EConvertError: Odometer To: '12,5x' is not a valid floating point value");
        d.cancelbtn->click();
    });
    EXPECT_EQ(trips().rows(), 0);
}

TEST_F(TripsAndDrivers, ATripTypeEditedInPlaceIsSavedAtOnceWithAutoSave) {
    openGolf();
    showPage(Module::Trips);
    // The row is added straight to the model and saved before AutoSave is turned on, so the only
    // later save is the one the edit causes.
    const int row = trips().addRow();
    trips().setCell(row, TripCol::TripName, "Run");
    w->findChild<QAction *>(QStringLiteral("savebtn"))->trigger();
    settingsIni().writeBool(Key::AutoSave, true);

    GridView *v = page(Module::Trips)->gridView();
    clickCell(Module::Trips, 0, TripCol::TripType);
    // A double click on the trip type cell opens an in-place combo inside the table.
    QTest::mouseDClick(v->table()->viewport(), Qt::LeftButton, {},
                       v->cellRect(0, TripCol::TripType).center());
    auto *combo = v->table()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    // In-place editing takes the double click; no dialog opens over it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    combo->setEditText("Commute");
    QTest::keyClick(combo, Qt::Key_Return);
    // Return commits the edit. The test waits until the cell holds the new text before checking
    // the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trips().cell(0, TripCol::TripType) == "Commute"; }));
    // The end of the edit saved the vehicle at once.
    EXPECT_FALSE(ws().changed());
    GridModel stored(tripColumns());
    // Reading the file back shows that the commit itself wrote Golf.fqt.
    LoadGridFromTextFile(stored, folder.file("Golf.fqt"));
    ASSERT_EQ(stored.rows(), 1);
    EXPECT_EQ(stored.cell(0, TripCol::TripType), "Commute");
}

TEST_F(TripsAndDrivers, AddEditAndDeleteADriverThroughTheDialog) {
    openGolf();
    showPage(Module::Drivers);
    const QDate today = QDate::currentDate();
    // Cleared so that only the steps of this add are compared.
    steps.clear();
    withDialog<Tdriverfrm>(button(Module::Drivers, "adddriverbtn"), [&](Tdriverfrm &d) {
        // All six dated fields start unticked, with their pickers disabled and set to today.
        for (const Tdriverfrm::DatedField *f :
             {&d.dateOfBirth, &d.identityCard, &d.licence, &d.passport, &d.tachographCard,
              &d.documentExpiration}) {
            EXPECT_FALSE(f->box->isChecked());
            EXPECT_FALSE(f->picker->isEnabled());
            EXPECT_EQ(f->picker->date(), today);
        }
        d.okbtn->click(); // no name: nothing happens
        EXPECT_TRUE(d.isVisible());
        // The name is not ASCII, so type() inserts it whole.
        type(d.drivername, QString::fromUtf8("Иван; \"Ivo\""));
        type(d.driveraddress, "Main 1");
        type(d.icnumber, "IC-1");
        d.identityCard.box->click();
        EXPECT_TRUE(d.identityCard.picker->isEnabled());
        d.identityCard.picker->setDate(today.addYears(1));
        d.passport.box->click();
        d.passport.picker->setDate(today.addMonths(-1));
        // The reminder takes the earliest ticked date. Of +1 year and −1 month that is −1 month,
        // and the reminder also ticks and enables the document expiration.
        d.setreminderbtn->click();
        EXPECT_TRUE(d.documentExpiration.box->isChecked());
        EXPECT_TRUE(d.documentExpiration.picker->isEnabled());
        EXPECT_EQ(d.documentExpiration.picker->date(), today.addMonths(-1));
        // Unticked, the passport no longer counts.
        d.passport.box->click();
        EXPECT_FALSE(d.passport.picker->isEnabled());
        d.setreminderbtn->click();
        EXPECT_EQ(d.documentExpiration.picker->date(), today.addYears(1));
        d.okbtn->click();
    });
    ASSERT_EQ(drivers().rows(), 1);
    // Every column not set below stays empty. The unticked passport stores no date even though its
    // picker holds one.
    QStringList expected(DriverCol::Count);
    expected[DriverCol::Name] = QString::fromUtf8("Иван; \"Ivo\"");
    expected[DriverCol::Address] = "Main 1";
    expected[DriverCol::DocumentExpiration] = dateText(today.addYears(1));
    expected[DriverCol::IdentityCardNumber] = "IC-1";
    expected[DriverCol::IdentityCardExpiration] = dateText(today.addYears(1));
    EXPECT_EQ(rowCells(drivers(), 0), expected);
    // driver.dat holds the name alone, as UTF-8 with CRLF.
    EXPECT_EQ(folder.read("driver.dat"), QString::fromUtf8("Иван; \"Ivo\"\r\n").toUtf8());
    // The add ran exactly one traced step, the reminder scan.
    EXPECT_EQ(steps, QStringList{"mainfrm.CheckDriverDocDate"});

    // Edit: a stored date ticks its box; an empty one shows today, unticked.
    clickCell(Module::Drivers, 0, DriverCol::Name);
    withDialog<Tdriverfrm>(button(Module::Drivers, "editdriverbtn"), [&](Tdriverfrm &d) {
        EXPECT_EQ(d.drivername->text(), expected[DriverCol::Name]);
        EXPECT_TRUE(d.identityCard.box->isChecked());
        EXPECT_TRUE(d.identityCard.picker->isEnabled());
        EXPECT_EQ(d.identityCard.picker->date(), today.addYears(1));
        EXPECT_FALSE(d.dateOfBirth.box->isChecked());
        EXPECT_FALSE(d.dateOfBirth.picker->isEnabled());
        // An unticked date shows today in a disabled picker.
        EXPECT_EQ(d.dateOfBirth.picker->date(), today);
        screenshot(&d, "driverfrm");
        d.dateOfBirth.box->click();
        // 1980 is a leap year, so 29 February is valid and is stored as "29.02.1980".
        d.dateOfBirth.picker->setDate(QDate(1980, 2, 29));
        type(d.drivername, "Ivan");
        d.okbtn->click();
    });
    ASSERT_EQ(drivers().rows(), 1);
    EXPECT_EQ(drivers().cell(0, DriverCol::DateOfBirth), "29.02.1980");
    // The renamed driver replaces the old name in driver.dat.
    EXPECT_EQ(folder.read("driver.dat"), "Ivan\r\n");

    // A stored date that does not read stops the edit before the dialog shows.
    drivers().setCell(0, DriverCol::PassportExpiration, "2026-13-45");
    button(Module::Drivers, "editdriverbtn")->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompts.texts().last(), "EConvertError: '2026-13-45' is not a valid date and time");

    // Delete keeps "driver.dat" as it was and scans the reminders again.
    steps.clear();
    prompts.answer(Prompter::Yes);
    button(Module::Drivers, "deletedriverbtn")->click();
    EXPECT_EQ(drivers().rows(), 0);
    // Deleting the row leaves the name file untouched but runs the reminder scan once more.
    EXPECT_EQ(folder.read("driver.dat"), "Ivan\r\n");
    EXPECT_EQ(steps, QStringList{"mainfrm.CheckDriverDocDate"});
    EXPECT_FALSE(button(Module::Drivers, "editdriverbtn")->isEnabled());
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(TripsAndDrivers, AConfirmedDriverIsStoredInTheDatabaseWithAutoSave) {
    openGolf();
    showPage(Module::Drivers);
    // With AutoSave on before the add, OK writes the database itself, so the workspace is not left
    // changed.
    settingsIni().writeBool(Key::AutoSave, true);
    withDialog<Tdriverfrm>(button(Module::Drivers, "adddriverbtn"), [&](Tdriverfrm &d) {
        type(d.drivername, "Anna");
        d.okbtn->click();
    });
    EXPECT_FALSE(ws().changed());
    GridModel stored(driverColumns());
    ASSERT_TRUE(DriverDatabase::load(stored, DriverDatabase::path()));
    ASSERT_EQ(stored.rows(), 1);
    EXPECT_EQ(stored.cell(0, DriverCol::Name), "Anna");
}

// OK in a driver's dialog with nothing changed is no driver edit, also with
// a date stored in another spelling of the day the dialog shows: nothing is
// marked or written, the name list stays, and no save follows (AutoSave is
// on). The next save of a record asks nothing about drivers and makes no
// copy: not after another installation wrote the database, nor with the
// database read-only. A real change is still an edit.
TEST_F(TripsAndDrivers, AnOkThatChangesNothingIsNoDriverEdit) {
    openGolf();
    showPage(Module::Drivers);
    withDialog<Tdriverfrm>(button(Module::Drivers, "adddriverbtn"), [&](Tdriverfrm &d) {
        type(d.drivername, "Anna");
        type(d.driverphone, "0171 555");
        d.drivercomment->setPlainText("two\nlines");
        d.licence.box->click();
        d.licence.picker->setDate(QDate(2027, 3, 5));
        d.okbtn->click();
    });
    // A short spelling of 1 February 1980, which the dialog shows as a date equal to what it would
    // write back.
    drivers().setCell(0, DriverCol::DateOfBirth, "1.2.1980");
    press("savebtn");
    ASSERT_FALSE(ws().changed());
    settingsIni().writeBool(Key::AutoSave, true);
    // The name file is replaced with a marker, so any rewrite of it would show.
    folder.write("driver.dat", "Kept\r\n");
    const QStringList row = rowCells(drivers(), 0);
    const qsizetype boxes = prompts.texts().size();

    // Opens the driver and presses OK without touching anything. Nothing may be marked and the
    // cells must keep their text.
    const auto okWithNothingChanged = [&] {
        clickCell(Module::Drivers, 0, DriverCol::Name);
        withDialog<Tdriverfrm>(button(Module::Drivers, "editdriverbtn"), [](Tdriverfrm &d) {
            EXPECT_EQ(d.dateOfBirth.picker->date(), QDate(1980, 2, 1));
            QTest::mouseClick(d.okbtn, Qt::LeftButton);
        });
        EXPECT_FALSE(ws().changed());
        EXPECT_EQ(rowCells(drivers(), 0), row);
    };
    // A record typed after the OK, saved as AutoSave saves it.
    const auto saveARecord = [&] {
        GridModel &events = ws().grid(Module::Events);
        events.setCell(events.addRow(), 0, "typed");
        press("savebtn");
        EXPECT_FALSE(ws().changed());
    };
    // Snapshots of every file in the folder and the vehicle file's stamp, to prove the OK wrote
    // nothing.
    const auto before = folderBytes(folder.path());
    const FileStamp vehicle = FileStamp::of(path("Golf.fqf"));
    steps.clear();
    okWithNothingChanged();
    EXPECT_EQ(folderBytes(folder.path()), before);
    EXPECT_EQ(FileStamp::of(path("Golf.fqf")), vehicle); // no save
    // Not even the reminder scan runs when nothing changed.
    EXPECT_TRUE(steps.isEmpty()) << steps.join(' ').toStdString();

    const QString db = DriverDatabase::path();
    {
        // A separate workspace writes Anna and Dora to the shared database, as another
        // installation would.
        Workspace other;
        GridModel &g = other.grid(Module::Drivers);
        for (const char *name : {"Anna", "Dora"})
            g.setCell(g.addRow(), DriverCol::Name, name);
        FileSetWriter writer;
        DriverDatabase::stage(writer, g, db, nullptr);
        writer.commit();
    }
    const QByteArray others = fileBytes(db);
    okWithNothingChanged();
    saveARecord();
    // A record save after the no-change OK leaves the other installation's database byte for byte
    // as it was.
    EXPECT_EQ(fileBytes(db), others);
    {
        UnwritableFolder readOnly(db);
        // The read-only round runs only where the folder could actually be made unwritable.
        if (readOnly.ok()) {
            okWithNothingChanged();
            saveARecord();
        }
    }
    EXPECT_EQ(fileBytes(db), others);
    // No copy of the database appeared beside the vehicle, the name file still holds the marker,
    // and no prompt was shown.
    EXPECT_FALSE(folder.exists("Golf_driver.fqd"));
    EXPECT_EQ(folder.read("driver.dat"), "Kept\r\n");
    EXPECT_EQ(prompts.texts().size(), boxes) << prompts.texts().join(" | ").toStdString();

    // Changed, the phone is an edit of the driver: the save asks before it
    // replaces the other installation's drivers.
    clickCell(Module::Drivers, 0, DriverCol::Name);
    // The scripted No answers the question that the save below asks about the drivers.
    prompts.answer(Prompter::No);
    withDialog<Tdriverfrm>(button(Module::Drivers, "editdriverbtn"), [](Tdriverfrm &d) {
        type(d.driverphone, "0171 556");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    EXPECT_EQ(drivers().cell(0, DriverCol::PhoneOfficial), "0171 556");
    // A real edit keeps an untouched date in its stored spelling.
    EXPECT_EQ(drivers().cell(0, DriverCol::DateOfBirth), "1.2.1980");
    // The only new prompt is the question about replacing the drivers. With the answer No, the
    // workspace stays changed.
    EXPECT_EQ(prompts.texts().mid(boxes), QStringList{VehicleFiles::driversChangedQuestion()});
    EXPECT_TRUE(ws().changed());
    // A real edit rewrites the name file from the grid, replacing the marker.
    EXPECT_EQ(folder.read("driver.dat"), "Anna\r\n");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(TripsAndDrivers, DriverRowsTakeTheReminderColourOfTheirDocumentExpiration) {
    // Reminders start 30 days before the document expiration.
    settingsIni().writeInteger(Key::DateBefore, 30);
    const QDate today(2026, 6, 10);
    // Ten days ahead is inside the 30-day window and gives green, today gives blue, and yesterday
    // gives red. Forty days ahead, an empty cell and an unreadable date get no colour.
    const struct {
        QString expiry;
        QColor colour;
    } rows[] = {
        {dateText(today.addDays(10)), QColor(0x00, 0x80, 0x00)},
        {dateText(today), QColor(0x00, 0x00, 0xFF)},
        {dateText(today.addDays(-1)), QColor(0xFF, 0x00, 0x00)},
        {dateText(today.addDays(40)), QColor()},
        {QString(), QColor()},
        {"2026/06/10", QColor()}, // another date format: left alone
    };
    for (const auto &r : rows) {
        const int row = drivers().addRow();
        drivers().setCell(row, DriverCol::Name, QStringLiteral("Driver %1").arg(row + 1));
        drivers().setCell(row, DriverCol::DocumentExpiration, r.expiry);
    }
    GridView *v = page(Module::Drivers)->gridView();
    auto *colours = v->findChild<DriverRowColours *>();
    ASSERT_NE(colours, nullptr);
    // Fixing today keeps the colours from depending on the real date. The name and comment columns
    // are checked to cover the whole row.
    colours->setToday([today] { return today; });
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c : {int(DriverCol::Name), int(DriverCol::Comment)})
            EXPECT_EQ(v->cellFormat(r, c).text, rows[r].colour) << "row " << r << " col " << c;
    showPage(Module::Drivers);
    screenshot(w.get(), "driverpage");
}

TEST_F(TripsAndDrivers, ThePopupNamesTheSelectedDriverTheVehiclesDefault) {
    // The drivers exist before any vehicle is open.
    drivers().setCell(drivers().addRow(), DriverCol::Name, "Anna");
    drivers().setCell(drivers().addRow(), DriverCol::Name, QString::fromUtf8("Béla Kovács"));
    showPage(Module::Drivers);
    QMenu *popup = page(Module::Drivers)->popup();
    auto *item = popup->findChild<QAction *>(QStringLiteral("DefaultDriverofthisVehicle1"));
    ASSERT_NE(item, nullptr);
    // Shows the menu at a point inside the window and waits until it is exposed.
    auto openPopup = [&] {
        popup->popup(w->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
    };
    // No vehicle: the item is disabled even with a row selected.
    clickCell(Module::Drivers, 1, DriverCol::Name);
    openPopup();
    EXPECT_FALSE(item->isEnabled());
    popup->hide();

    openGolf();
    showPage(Module::Drivers);
    GridView *v = page(Module::Drivers)->gridView();
    // A control click takes the selection off the row.
    QTest::mouseClick(v->table()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      v->cellRect(1, 0).center());
    openPopup();
    EXPECT_FALSE(item->isEnabled());
    popup->hide();
    clickCell(Module::Drivers, 1, DriverCol::Name);
    openPopup();
    ASSERT_TRUE(item->isEnabled());
    // Choosing the item fills the default driver field and writes the name into Golf.ini at once,
    // yet the workspace is still marked changed.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    QTRY_VERIFY(!popup->isVisible());
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("defdriver"))->text(),
              QString::fromUtf8("Béla Kovács"));
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("VehicleData", "DefaultDriver", {}),
              QString::fromUtf8("Béla Kovács"));
    EXPECT_TRUE(ws().changed());
}

TEST_F(TripsAndDrivers, AddItemsAddsATripTypeAndKeepsTheTypedTexts) {
    openGolf();
    showPage(Module::Trips);
    withDialog<Ttripfrm>(button(Module::Trips, "addtripbtn"), [&](Ttripfrm &d) {
        // Texts in neither list, to check that reloading the lists keeps them.
        d.triptype->setEditText("typed");
        d.driver->setEditText("someone");
        withModalDialog<Taddlistfrm>(
            [&d] { d.addnamebtn->click(); },
            [&d](Taddlistfrm &a) {
                // Opened over the trip dialog.
                const QPoint off = a.frameGeometry().center() - d.frameGeometry().center();
                EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
                // The group is chosen by the trip type group's display name.
                a.group->setCurrentIndex(
                    a.group->findText(ValueList::groupNames().at(ValueListGroup::TripType)));
                a.texten->setText("Commute");
                a.okbtn->click();
            });
        // The new type appears in the trip dialog's list at index 0, while both edit texts stay as
        // typed.
        EXPECT_EQ(d.triptype->findText("Commute"), 0);
        EXPECT_EQ(d.triptype->currentText(), "typed");
        EXPECT_EQ(d.driver->currentText(), "someone");
        d.cancelbtn->click();
    });
    // The list was written to listdata.dat even though the trip dialog was cancelled and no trip
    // was added.
    EXPECT_TRUE(folder.exists("listdata.dat"));
    EXPECT_EQ(trips().rows(), 0);
}
