// The part, payment, event and tyre pages driven as a user drives them: add,
// edit, cancel and delete through the real buttons and dialogs, the steps
// each runs, the footer, colours, hiding and the filter, the buttons, the
// dirty flag and the saved files, in-place edits of the pick lists, and
// rows that do not read.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

#include "base/messagetable.h"
#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modaldialog.h"
#include "modules/upkeep/ui/eventcommands.h"
#include "modules/upkeep/ui/eventfrm.h"
#include "modules/upkeep/ui/partcommands.h"
#include "modules/upkeep/ui/partfrm.h"
#include "modules/upkeep/ui/paymentcommands.h"
#include "modules/upkeep/ui/paymentfrm.h"
#include "modules/upkeep/ui/tirecommands.h"
#include "modules/upkeep/ui/tirefrm.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/tirecolumns.h"

namespace {

// Today as every page sees it. The tests below find red for a reminder already past, blue for one
// due today and green for one within DateBefore days ahead.
const QDate pinned(2024, 6, 15);
const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 128, 0);

// Fixture for the part, payment, event and tyre pages. It pins today on all their commands and
// colours and records each workspace step.
class RecordPagesTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        // The base SetUp can fail fatally, and then the window is not there to search.
        if (HasFatalFailure())
            return;
        // Every page's commands and colours get the same date, so default dates in the dialogs and
        // the row colours are fixed.
        for (RecordPageCommands *c : w->findChildren<RecordPageCommands *>())
            c->today = [] { return pinned; };
        for (ReminderRowColours *c : w->findChildren<ReminderRowColours *>())
            c->setToday([] { return pinned; });
        // Each step is appended in order. Parts and payments expect their step lists; events and
        // tyres expect none.
        ws().steps().setObserver([this](Step s) { steps.push_back(s); });
    }

    std::vector<Step> steps;
    GridModel &grid(Module m) { return ws().grid(m); }
    GridView *view(Module m) { return w->modulePage(m)->gridView(); }
    QToolButton *button(Module m, const char *name) {
        return w->modulePage(m)->button(QLatin1String(name));
    }
    void show(int pageIndex) { w->pagesWidget()->setCurrentIndex(pageIndex); }
    // The first child of type D under the main window.
    template <class D> D *dialog() { return w->findChild<D *>(); }

    static void type(QLineEdit *e, const QString &text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Clicking with the mouse runs the dialogs' own OK and Cancel handlers, including their
    // checks.
    static void ok(RecordDialog &d) { QTest::mouseClick(d.okbtn, Qt::LeftButton); }
    static void cancel(RecordDialog &d) { QTest::mouseClick(d.cancelbtn, Qt::LeftButton); }
    // Writes cells by index from column 0 without any dialog and returns the new row, so tests can
    // address it.
    int addRow(Module m, const QStringList &cells) {
        GridModel &g = grid(m);
        const int row = g.addRow();
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(row, c, cells[c]);
        return row;
    }
    void save() { w->findChild<QAction *>(QStringLiteral("savebtn"))->trigger(); }
    // Pinned shifted by `offset` days, written as the pages store dates; day(-2) is 13.06.2024.
    QString day(int offset) const { return pinned.addDays(offset).toString("dd.MM.yyyy"); }
    // A module file as the program writes it: UTF-16LE with its mark, CR LF.
    static QByteArray fileOf(const QStringList &lines) {
        // Two bytes of mark first, then each line as UTF-16 code units, two bytes per unit, each
        // followed by CR LF.
        QByteArray bytes("\xFF\xFE", 2);
        for (const QString &line : lines) {
            const QString l = line + QStringLiteral("\r\n");
            bytes.append(reinterpret_cast<const char *>(l.utf16()), l.size() * 2);
        }
        return bytes;
    }
    // True only if every named button is enabled; an empty list gives true.
    bool enabled(Module m, std::initializer_list<const char *> names) {
        bool all = true;
        for (const char *n : names)
            all = all && button(m, n)->isEnabled();
        return all;
    }
};

// The steps, in order, that one add, edit (even cancelled) or delete runs on each page.
const std::vector<Step> partSteps{Step::Calcpartcost, Step::ChackPartReminder, Step::summaryupdate};
const std::vector<Step> paymentSteps{Step::Calcpaymentcost, Step::CheckPaymentReminder,
                                     Step::summaryupdate};

} // namespace

TEST_F(RecordPagesTest, APartAddedEditedCancelledAndDeleted) {
    show(Tmainfrm::PartsPageIndex);
    button(Module::Parts, "addpartbtn")->click(); // no vehicle: the warning, no dialog
    EXPECT_EQ(prompts.texts(), QStringList{mes(5)});
    openGolf();
    steps.clear();
    withModalDialog<Tpartfrm>([this] { button(Module::Parts, "addpartbtn")->click(); },
                              [this](Tpartfrm &d) {
                                  EXPECT_EQ(d.windowTitle(), "Part Form");
                                  // The part date stays off until its check box is ticked.
                                  EXPECT_FALSE(d.partdate->isEnabled());
                                  // The reminder date defaults to the pinned today.
                                  EXPECT_EQ(d.reminder->date(), pinned);
                                  type(d.quantity, "4");
                                  type(d.unitprice, "2.5");
                                  // 4 × 2.5 = 10.0.
                                  d.qbtn->click();
                                  EXPECT_EQ(d.purchaseprice->text(), "10.0");
                                  type(d.instock, "1");
                                  // 7.5 fits (4 − 1) × 2.5 with 1 left in stock.
                                  d.TntSpeedButton1->click();
                                  EXPECT_EQ(d.totalprice->text(), "7.5");
                                  ok(d); // no part name: nothing, silently
                                  EXPECT_TRUE(d.isVisible());
                                  d.partname->setEditText("Filter");
                                  // A name is given now, so OK reaches the price check and rejects
                                  // "7,5x".
                                  type(d.totalprice, "7,5x");
                                  ok(d);
                                  EXPECT_TRUE(prompts.texts().last().contains(
                                      "Total Used Up Part Price: \"7,5x\" is not a number"));
                                  EXPECT_EQ(grid(Module::Parts).rows(), 0);
                                  // Recomputing the price replaces the bad text with 7.5 again.
                                  d.TntSpeedButton1->click();
                                  d.partremindercheck->click();
                                  EXPECT_TRUE(d.reminder->isEnabled());
                                  // The newline is stored as CR LF in the cell and written as "|"
                                  // in the file, as the checks below show.
                                  d.comment->setPlainText("one\ntwo");
                                  ok(d);
                              });
    ASSERT_EQ(grid(Module::Parts).rows(), 1);
    EXPECT_EQ(rowCells(grid(Module::Parts), 0),
              QStringList({"Filter", "", "4", "", "2.5", "10.0", "1", "7.5", "", "", "15.06.2024",
                           "", "one\r\ntwo", "", ""}));
    EXPECT_EQ(steps, partSteps);
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(view(Module::Parts)->footerDisplayText(PartCol::TotalUsedUpPrice).contains("7.5"));
    // The reminder falls on the pinned today, which colours the row blue.
    EXPECT_EQ(view(Module::Parts)->cellFormat(0, PartCol::Vendor).text, blue);
    save();
    EXPECT_EQ(folder.read("Golf.fqp"),
              fileOf({"Filter;;4;;2.5;10.0;1;7.5;;;15.06.2024;;one|two;;"}));

    // Edit, then Cancel: the row as it was, the steps all the same.
    steps.clear();
    // Selecting a row turns on edit, delete and export. Attachment stays off since the row has
    // none.
    clickCell(Module::Parts, 0, PartCol::Quantity);
    EXPECT_TRUE(enabled(Module::Parts, {"editpartbtn", "deletepartbtn", "exportpartbtn"}));
    EXPECT_FALSE(button(Module::Parts, "partattachmentbtn")->isEnabled());
    withModalDialog<Tpartfrm>([this] { button(Module::Parts, "editpartbtn")->click(); },
                              [](Tpartfrm &d) {
                                  EXPECT_TRUE(d.editornot->isChecked());
                                  EXPECT_EQ(d.partname->currentText(), "Filter");
                                  EXPECT_TRUE(d.partremindercheck->isChecked());
                                  EXPECT_FALSE(d.partdatecheck->isChecked());
                                  EXPECT_EQ(d.comment->toPlainText(), "one\ntwo");
                                  d.partname->setEditText("changed");
                                  cancel(d);
                              });
    EXPECT_EQ(grid(Module::Parts).cell(0, PartCol::PartName), "Filter");
    // Cancel still runs the part steps once, and the row and the dirty flag stay as they were.
    EXPECT_EQ(steps, partSteps);
    EXPECT_FALSE(ws().changed());

    // A double click edits even while the edit button is disabled.
    clickCell(Module::Parts, 0, PartCol::Unit);
    button(Module::Parts, "editpartbtn")->setEnabled(false);
    withModalDialog<Tpartfrm>(
        [this] {
            QTest::mouseDClick(view(Module::Parts)->table()->viewport(), Qt::LeftButton, {},
                               view(Module::Parts)->cellRect(0, PartCol::Unit).center());
        },
        [](Tpartfrm &d) {
            // The double-click opened the dialog on the existing row, so OK edits it instead of
            // adding one.
            type(d.partodometer, "12000");
            ok(d);
        });
    EXPECT_EQ(grid(Module::Parts).cell(0, PartCol::Odometer), "12000");
    EXPECT_EQ(grid(Module::Parts).rows(), 1);

    // Delete: No keeps everything; Yes deletes, disables and marks changed.
    save();
    steps.clear();
    clickCell(Module::Parts, 0, PartCol::Quantity);
    // No keeps the row and runs no steps.
    prompts.answer(Prompter::No);
    button(Module::Parts, "deletepartbtn")->click();
    EXPECT_EQ(grid(Module::Parts).rows(), 1);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(ws().changed());
    prompts.answer(Prompter::Yes);
    button(Module::Parts, "deletepartbtn")->click();
    EXPECT_EQ(grid(Module::Parts).rows(), 0);
    // Yes deletes the row and shows message 1.
    EXPECT_EQ(prompts.texts().last(), mes(1));
    EXPECT_FALSE(button(Module::Parts, "editpartbtn")->isEnabled());
    EXPECT_FALSE(button(Module::Parts, "exportpartbtn")->isEnabled());
    EXPECT_TRUE(ws().changed());
    EXPECT_EQ(steps, partSteps);
    // With no rows the footer total falls back to 0.
    EXPECT_EQ(view(Module::Parts)->footerDisplayText(PartCol::TotalUsedUpPrice).trimmed(), "0");
    // The edit with nothing selected does nothing.
    steps.clear();
    // Forced on with nothing selected: no dialog and no steps.
    button(Module::Parts, "editpartbtn")->setEnabled(true);
    button(Module::Parts, "editpartbtn")->click();
    EXPECT_TRUE(steps.empty());
}

TEST_F(RecordPagesTest, PickListsEditedInPlaceAreSavedWithAutoSave) {
    openGolf();
    // AutoSave is turned on only after the rows are saved, so each in-place edit alone triggers a
    // save.
    addRow(Module::Parts, {"Filter", "Shop", "1", "", "", "", "", "2"});
    addRow(Module::Tyres, {"Brand", "", "", "", "", "", "", "", "Front", "Fitted"});
    save();
    settingsIni().writeBool(Key::AutoSave, true);
    steps.clear();
    // The text holds a semicolon, the field separator in the saved files, and quotes; it must
    // reload unchanged.
    const QString odd = QStringLiteral("Oil; \"5W-30\"");
    struct Case {
        Module module;
        int page, col;
        const char *file;
        QVector<GridColumn> columns;
    } cases[] = {
        {Module::Parts, Tmainfrm::PartsPageIndex, PartCol::Vendor, "Golf.fqp", partColumns()},
        {Module::Tyres, Tmainfrm::TirePageIndex, TireCol::Location, "Golf.fqr", tireColumns()}};
    for (const Case &c : cases) {
        show(c.page);
        GridView *v = view(c.module);
        clickCell(c.module, 0, c.col);
        // Double-clicking these columns opens a combo box inside the table instead of the dialog.
        QTest::mouseDClick(v->table()->viewport(), Qt::LeftButton, {},
                           v->cellRect(0, c.col).center());
        auto *combo = v->table()->findChild<QComboBox *>();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no dialog over the edit
        combo->setEditText(odd);
        QTest::keyClick(combo, Qt::Key_Return);
        // The edit is committed through the event loop, so the test polls until the cell holds the
        // text, and fails on timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid(c.module).cell(0, c.col) == odd; }));
        EXPECT_FALSE(ws().changed()) << c.file; // saved at once
        GridModel stored{c.columns};
        LoadGridFromTextFile(stored, folder.file(c.file));
        // Reloading the file from disk checks that the odd text survived the save.
        EXPECT_EQ(stored.cell(0, c.col), odd) << c.file;
    }
    // Only the save's own steps ran: no recompute follows an in-place edit.
    for (Step s : {Step::Calcpartcost, Step::summaryupdate})
        EXPECT_EQ(std::count(steps.begin(), steps.end(), s), 0);
}

TEST_F(RecordPagesTest, PaymentsTheirListsStepsColoursHidingAndFilter) {
    // "Tax" is added twice, and "Toll" is filed under TireModel with parent Tax; the dialog must
    // offer both.
    valueList().append(ValueListGroup::PaymentGroup, {}, "Tax", {});
    valueList().append(ValueListGroup::PaymentGroup, {}, "Tax", {});
    valueList().append(ValueListGroup::PaymentGroup, {}, "Insurance", {});
    valueList().append(ValueListGroup::PaymentItemName, "Tax", "Road", {});
    valueList().append(ValueListGroup::TireModel, "Tax", "Toll", {});
    show(Tmainfrm::PaymentPageIndex);
    openGolf();
    steps.clear();
    withModalDialog<Tpaymentfrm>([this] { button(Module::Payments, "addpaymentbtn")->click(); },
                                 [this](Tpaymentfrm &d) {
                                     EXPECT_EQ(d.pgroup->count(), 3); // duplicates kept
                                     EXPECT_EQ(d.pdate->date(), pinned);
                                     EXPECT_FALSE(d.preminder->isEnabled());
                                     QTest::keyClicks(d.pgroup->lineEdit(), "Tax");
                                     // Road and Toll, whatever their group, with Toll at index 1.
                                     ASSERT_EQ(d.pitem->count(), 2);
                                     EXPECT_EQ(d.pitem->itemText(1), "Toll");
                                     d.pitem->setEditText("Road");
                                     ok(d); // no cost
                                     EXPECT_TRUE(d.isVisible());
                                     // Text and a number with two commas are both refused with a
                                     // message naming the field.
                                     for (const char *bad : {"abc", "1,2,3"}) {
                                         type(d.pcost, bad);
                                         ok(d);
                                         EXPECT_TRUE(prompts.texts().last().contains(
                                             QStringLiteral("Cost: \"%1\" is not").arg(bad)));
                                     }
                                     EXPECT_EQ(grid(Module::Payments).rows(), 0);
                                     // A single space is accepted as the cost and stored as it is.
                                     type(d.pcost, " ");
                                     d.remindercheck->click();
                                     // A reminder one day past, so the row is coloured red.
                                     d.preminder->setDate(pinned.addDays(-1));
                                     ok(d);
                                 });
    ASSERT_EQ(grid(Module::Payments).rows(), 1);
    EXPECT_EQ(rowCells(grid(Module::Payments), 0),
              QStringList({"15.06.2024", "", "Tax", "Road", " ", "", "14.06.2024", "", "", ""}));
    EXPECT_EQ(steps, paymentSteps);
    EXPECT_EQ(view(Module::Payments)->cellFormat(0, PaymentCol::Item).text, red);

    // Row 1 has no reminder and row 2 has one six days ahead.
    addRow(Module::Payments, {day(0), "", "Insurance", "Car", "300", "", ""});
    addRow(Module::Payments, {day(0), "", "Oil", "Boiler", "20", "", day(6)});
    // Six days ahead is within the seven-day window, so row 2 turns green after the repaint. Row 1
    // stays plain.
    settingsIni().writeInteger(Key::DateBefore, 7);
    view(Module::Payments)->table()->viewport()->repaint();
    EXPECT_EQ(view(Module::Payments)->cellFormat(2, 0).text, green);
    EXPECT_FALSE(view(Module::Payments)->cellFormat(1, 0).text.isValid());

    // Edit: the items of the row's group offered at once; Cancel still recomputes.
    steps.clear();
    // Row 1, Insurance, has no items in the lists.
    clickCell(Module::Payments, 1, PaymentCol::Item);
    withModalDialog<Tpaymentfrm>([this] { button(Module::Payments, "editpaymentbtn")->click(); },
                                 [](Tpaymentfrm &d) {
                                     EXPECT_EQ(d.pgroup->currentText(), "Insurance");
                                     EXPECT_EQ(d.pitem->count(), 0);
                                     EXPECT_FALSE(d.remindercheck->isChecked());
                                     // With no reminder stored, the reminder date defaults to
                                     // today.
                                     EXPECT_EQ(d.preminder->date(), pinned);
                                     cancel(d);
                                 });
    EXPECT_EQ(steps, paymentSteps);

    // Hide, filter, filter then hide, unhide: no cell changes.
    save();
    auto visible = [this] {
        QStringList items;
        for (int r = 0; r < grid(Module::Payments).rows(); ++r)
            if (grid(Module::Payments).rowVisible(r))
                items << grid(Module::Payments).cell(r, PaymentCol::Item);
        return items;
    };
    // Hiding keeps only the payments with a reminder: Road in row 0 and Boiler in row 2.
    button(Module::Payments, "hidepaymentrecordsbtn")->click();
    EXPECT_EQ(visible(), QStringList({"Road", "Boiler"}));
    auto *filter = w->modulePage(Module::Payments)->findChild<QComboBox *>("paymentfilter");
    EXPECT_EQ(filter->count(), 0); // the main window's lists were filled before the entries
    // "sur" matches Insurance, so the filter shows Car, which hiding had hidden.
    filter->setEditText("sur");
    w->modulePage(Module::Payments)->findChild<QToolButton *>("paymentfilterbtn")->click();
    EXPECT_EQ(visible(), QStringList{"Car"});
    // Hiding again applies to all rows, not only to the filtered ones.
    button(Module::Payments, "hidepaymentrecordsbtn")->click();
    EXPECT_EQ(visible(), QStringList({"Road", "Boiler"}));
    w->findChild<QAction *>("UnhideAllRecords1")->trigger();
    EXPECT_EQ(visible().size(), 3);
    EXPECT_FALSE(ws().changed());
    screenshot(w.get(), QStringLiteral("paymentpage"));

    // Delete: the steps once each, changed, the buttons off.
    steps.clear();
    clickCell(Module::Payments, 0, PaymentCol::Item);
    prompts.answer(Prompter::Yes);
    // Deletes Road, leaving Car and Boiler.
    button(Module::Payments, "deletepaymentbtn")->click();
    EXPECT_EQ(grid(Module::Payments).rows(), 2);
    EXPECT_EQ(steps, paymentSteps);
    EXPECT_TRUE(ws().changed());
    EXPECT_FALSE(enabled(Module::Payments, {"editpaymentbtn"}));
    EXPECT_FALSE(enabled(Module::Payments, {"deletepaymentbtn"}));
    save();

    // Opening with StartHide hides the payments without a reminder.
    settingsIni().writeBool(Key::StartHide, true);
    steps.clear();
    // Reopening the vehicle with StartHide hides once: Car has no reminder, so only Boiler stays
    // visible.
    prompts.answerFile(folder.file("Golf.fqf"));
    w->findChild<QAction *>("openfilebtn")->trigger();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::HidePaymentRecords), 1);
    EXPECT_EQ(visible(), QStringList{"Boiler"});
}

TEST_F(RecordPagesTest, RowsInAnotherDateFormatStayPlainAndAreNotEdited) {
    show(Tmainfrm::PaymentPageIndex);
    openGolf();
    // Dates in year-month-day form, which the pages do not read.
    addRow(Module::Payments, {"2024-06-14", "", "Tax", "Road", "1", "", "2024-06-14"});
    addRow(Module::Parts, {"Filter", "", "", "", "", "", "", "1", "", "", "2024-06-14"});
    addRow(Module::Events, {"Recall", "15.06.2024", "", "", "2024-06-14", "False"});
    addRow(Module::Tyres, {"Brand", "", "", "", "2024-06-14", "", "", "", "", "Fitted"});
    save();
    // The file is read before the edits so it can be compared after saving again.
    const QByteArray before = folder.read("Golf.fqa");
    struct Case {
        Module module;
        int page;
        const char *edit;
    } cases[] = {{Module::Payments, Tmainfrm::PaymentPageIndex, "editpaymentbtn"},
                 {Module::Parts, Tmainfrm::PartsPageIndex, "editpartbtn"},
                 {Module::Events, Tmainfrm::EventPageIndex, "editeventbtn"},
                 {Module::Tyres, Tmainfrm::TirePageIndex, "edittirebtn"}};
    for (const Case &c : cases) {
        show(c.page);
        view(c.module)->table()->viewport()->repaint();
        // A date that does not read gives the row no colour.
        EXPECT_FALSE(view(c.module)->cellFormat(0, 0).text.isValid());
        clickCell(c.module, 0, 3);
        const size_t shown = prompts.shown().size();
        button(c.module, c.edit)->click(); // the error, and no dialog
        ASSERT_EQ(prompts.shown().size(), shown + 1);
        EXPECT_TRUE(prompts.texts().last().contains("'2024-06-14' is not a valid date"));
    }
    save();
    // The refused edits changed nothing, so saving again writes the same bytes.
    EXPECT_EQ(folder.read("Golf.fqa"), before);
}

TEST_F(RecordPagesTest, EventsReminderAndClosedExcludeEachOther) {
    show(Tmainfrm::EventPageIndex);
    openGolf();
    steps.clear();
    withModalDialog<Teventfrm>([this] { button(Module::Events, "addeventbtn")->click(); },
                               [](Teventfrm &d) {
                                   EXPECT_EQ(d.windowTitle(), "Event Form");
                                   ok(d); // no event text
                                   EXPECT_TRUE(d.isVisible());
                                   type(d.eventname, "Inspection");
                                   d.eventremindercheck->click();
                                   EXPECT_TRUE(d.reminder->isEnabled());
                                   // Ticking Closed unticks the reminder and disables its date.
                                   d.closed->click();
                                   EXPECT_FALSE(d.eventremindercheck->isChecked());
                                   EXPECT_FALSE(d.reminder->isEnabled());
                                   // Ticking the reminder again unticks Closed.
                                   d.eventremindercheck->click();
                                   EXPECT_FALSE(d.closed->isChecked());
                                   d.reminder->setDate(pinned);
                                   ok(d);
                               });
    EXPECT_EQ(rowCells(grid(Module::Events), 0),
              QStringList({"Inspection", "15.06.2024", "", "", "15.06.2024", "False"}));
    // Events run no steps on add, edit or delete.
    EXPECT_TRUE(steps.empty());
    // The reminder falls on today, so the row is blue.
    EXPECT_EQ(view(Module::Events)->cellFormat(0, 0).text, blue);

    // A row holding both (from a file) opens closed; OK drops the reminder.
    addRow(Module::Events, {"Recall", day(-2), "", "", day(-1), "True"});
    EXPECT_FALSE(view(Module::Events)->cellFormat(1, 0).text.isValid()); // closed: plain
    // The row holds both a reminder and Closed.
    clickCell(Module::Events, 1, EventCol::Event);
    withModalDialog<Teventfrm>([this] { button(Module::Events, "editeventbtn")->click(); },
                               [](Teventfrm &d) {
                                   EXPECT_TRUE(d.closed->isChecked());
                                   EXPECT_FALSE(d.eventremindercheck->isChecked());
                                   EXPECT_FALSE(d.reminder->isEnabled());
                                   ok(d);
                               });
    // OK keeps Closed and writes the reminder cell as empty.
    EXPECT_EQ(grid(Module::Events).cell(1, EventCol::Reminder), "");
    EXPECT_TRUE(steps.empty());

    // Hiding hides the closed row 1 and keeps the open row 0.
    button(Module::Events, "hideeventbtn")->click();
    EXPECT_FALSE(grid(Module::Events).rowVisible(1));
    EXPECT_TRUE(grid(Module::Events).rowVisible(0));
    w->findChild<QAction *>("UnhideAllRecords3")->trigger();
    EXPECT_EQ(grid(Module::Events).visibleRowCount(), 2);

    save();
    steps.clear();
    clickCell(Module::Events, 0, EventCol::Event);
    prompts.answer(Prompter::Yes);
    button(Module::Events, "deleteeventbtn")->click();
    EXPECT_EQ(grid(Module::Events).rows(), 1);
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(enabled(Module::Events, {"editeventbtn"}));
    save();
    // Only the Recall row is left, with its reminder cell emptied.
    EXPECT_EQ(folder.read("Golf.fqe"), fileOf({"Recall;" + day(-2) + ";;;;True"}));
}

TEST_F(RecordPagesTest, TyresListsDistanceAndMileage) {
    valueList().append(ValueListGroup::TireMaker, {}, "Brand", {});
    valueList().append(ValueListGroup::TireModel, "Brand", "Sport", {});
    valueList().append(ValueListGroup::TireOperation, {}, "Fitted", {});
    show(Tmainfrm::TirePageIndex);
    openGolf();
    steps.clear();
    withModalDialog<Ttirefrm>(
        [this] { button(Module::Tyres, "addtirebtn")->click(); },
        [this](Ttirefrm &d) {
            EXPECT_EQ(d.windowTitle(), "Tire Form");
            EXPECT_EQ(d.tmaker->count(), 1);
            EXPECT_EQ(d.toperation->count(), 1);
            // "brand" in lower case matches no maker, so no models are offered.
            QTest::keyClicks(d.tmaker->lineEdit(), "brand");
            EXPECT_EQ(d.tmodel->count(), 0); // letter case counts
            d.tmaker->setEditText("Brand");
            EXPECT_EQ(d.tmodel->count(), 1);
            // The distance is To − From: 12500 − 10000 = 2500.
            type(d.todometerfrom, "10000");
            type(d.todometerto, "12500");
            EXPECT_EQ(d.distance->text(), "2500");
            const size_t shown = prompts.shown().size();
            type(d.todometerto, "125");
            // 125 − 10000 = −9875; a negative distance is shown as it is.
            EXPECT_EQ(d.distance->text(), "-9875");
            // "125a" is no number, so the distance is emptied without a message.
            QTest::keyClicks(d.todometerto, "a");
            EXPECT_EQ(d.distance->text(), ""); // no figure, no box
            EXPECT_EQ(prompts.shown().size(), shown);
            d.toperation->setEditText("Fitted");
            ok(d);
            // OK names the bad field and puts the focus on it.
            EXPECT_TRUE(prompts.texts().last().startsWith("Odometer (to): \"125a\" is not a"));
            EXPECT_EQ(d.focusWidget(), d.todometerto);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(grid(Module::Tyres).rows(), 0);
            // With To cleared, ticking From stores the pinned date in column 4, and In Use is
            // stored as "True".
            type(d.todometerto, "");
            d.tfrom->click();
            d.tinuse->click();
            ok(d);
        });
    ASSERT_EQ(grid(Module::Tyres).rows(), 1);
    EXPECT_EQ(rowCells(grid(Module::Tyres), 0),
              QStringList({"Brand", "", "", "", "15.06.2024", "", "10000", "", "", "Fitted", "", "",
                           "", "True", ""}));
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(ws().changed());

    // Edit: the stored mileage shows; To filled gives the mileage at OK.
    addRow(Module::Tyres,
           {"Brand", "", "", "", "", "", "100", "300", "", "Removed", "", "", "200", "False"});
    // Row 1 has From 100, To 300 and a stored mileage of 200.
    clickCell(Module::Tyres, 1, TireCol::SerialNo);
    withModalDialog<Ttirefrm>([this] { button(Module::Tyres, "edittirebtn")->click(); },
                              [](Ttirefrm &d) {
                                  // The stored mileage is shown as it is, not recomputed on
                                  // opening.
                                  EXPECT_EQ(d.distance->text(), "200");
                                  EXPECT_EQ(d.tmodel->count(), 1);
                                  EXPECT_FALSE(d.tto->isChecked());
                                  EXPECT_FALSE(d.tdateto->isEnabled());
                                  type(d.todometerfrom, "50");
                                  // OK computes the mileage again: 300 − 50 = 250.
                                  ok(d);
                              });
    EXPECT_EQ(grid(Module::Tyres).cell(1, TireCol::Mileage), "250");

    // Row 1, with In Use "False", is hidden; clicking a second time does not show it again.
    button(Module::Tyres, "hideinactivetirebtn")->click();
    button(Module::Tyres, "hideinactivetirebtn")->click(); // no toggle
    EXPECT_TRUE(grid(Module::Tyres).rowVisible(0));
    EXPECT_FALSE(grid(Module::Tyres).rowVisible(1));
    w->findChild<QAction *>("UnhideAllRecords2")->trigger();
    EXPECT_EQ(grid(Module::Tyres).visibleRowCount(), 2);

    save();
    steps.clear();
    clickCell(Module::Tyres, 1, TireCol::SerialNo);
    prompts.answer(Prompter::Yes);
    button(Module::Tyres, "deletetirebtn")->click();
    EXPECT_EQ(grid(Module::Tyres).rows(), 1);
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(steps.empty());
    save();
    // Only the first tyre row is left in the file.
    EXPECT_EQ(folder.read("Golf.fqr"), fileOf({"Brand;;;;15.06.2024;;10000;;;Fitted;;;;True;"}));
}
