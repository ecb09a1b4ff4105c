// The maintenance page driven as a user drives it: tasks added, completed and
// followed up through the real task dialog, the row looks, hiding and the
// filter, deleting, the attachments, the part picker and Add Items.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "base/applogs.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "formatswitch.h"
#include "fuelwindowtest.h"
#include "grid/gridlayout.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "gridheaders.h"
#include "modaldialog.h"
#include "modules/upkeep/ui/importpartfrm.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "storage/gridtextfile.h"
#include "storage/ui/addlistfrm.h"
#include "testsupport.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"

namespace {

using Steps = std::vector<std::function<void(Ttaskfrm &)>>;

// Fixture that shows the maintenance page before each test and pins today's date to 15.06.2024 for
// both the commands and the row colours, so every due date, follow-up date and colour below is the
// same on any run. It also records each workspace step in `steps`. Tests clear that list before an
// action and compare it with recompute().
class MaintenancePageTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        // The base SetUp can stop with a fatal failure, and then `w` and the workspace may not be
        // usable, so nothing below it runs.
        if (HasFatalFailure())
            return;
        w->pagesWidget()->setCurrentIndex(Tmainfrm::MaintenancePageIndex);
        // Follow-up dates and default dates come from this hook, and the overdue colour comes from
        // the one on the next line. Both must give the same day or the expected cells and colours
        // disagree.
        commands()->today = [] { return QDate(2024, 6, 15); };
        colours()->setToday([] { return QDate(2024, 6, 15); });
        // Each step the workspace runs is appended in order. That lets a test prove which
        // recomputations an OK, Cancel or delete triggered, and how many times.
        ws().steps().setObserver([this](Step s) { steps.push_back(s); });
    }

    // Steps in the order they ran since the last clear(), filled by the observer installed in
    // SetUp.
    std::vector<Step> steps;
    GridModel &tasks() { return ws().grid(Module::Maintenance); }
    ModulePage *page() { return w->modulePage(Module::Maintenance); }
    GridView *view() { return page()->gridView(); }
    QToolButton *button(const char *name) { return page()->button(QLatin1String(name)); }
    MaintenanceCommands *commands() { return w->findChild<MaintenanceCommands *>(); }
    MaintenanceRowColours *colours() { return w->findChild<MaintenanceRowColours *>(); }
    // The dialog object the commands keep between openings, so its state, such as `pending`, can
    // still be read after it has closed.
    Ttaskfrm *taskfrm() { return commands()->taskfrm; }

    // Presses `start` and runs each step on the task dialog as it opens in
    // turn (a follow-up opens the same dialog again); every step must close it.
    void withTaskDialogs(const std::function<void()> &start, const Steps &script) {
        // Counts the steps run. The check at the end compares it with the script length, so a
        // dialog that never opened is a failure too.
        size_t next = 0;
        QTimer timer;
        // An interval of 0 fires on every pass of the event loop, including the nested loop the
        // modal dialog runs inside start(), which only returns once the last dialog has closed.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Anything other than a visible task dialog is ignored, so a part picker or Add Items
            // dialog opened from inside a step is left to that step's own withModalDialog.
            auto *d = qobject_cast<Ttaskfrm *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            timer.stop(); // no second look while a step runs
            // Dialogs beyond the end of the script get no step and are rejected below with a
            // failure. This is why press(), with an empty script, fails whenever a task dialog
            // opens.
            if (next < script.size())
                script[next++](*d);
            // A step that leaves the dialog open would hang the test inside its modal loop, so the
            // dialog is rejected here after the failure is recorded.
            if (d->isVisible()) {
                ADD_FAILURE() << "step " << next << " left the dialog open";
                d->reject();
            }
            // Polling again catches the follow-up dialog that a completion opens after the first
            // dialog has closed.
            timer.start();
        });
        timer.start();
        start();
        EXPECT_EQ(next, script.size()) << "dialogs shown";
    }
    // Clicks a button and expects no task dialog; any dialog that does open is rejected with a
    // failure.
    void press(const char *name) {
        withTaskDialogs([this, name] { button(name)->click(); }, {});
    }

    // Clearing first leaves exactly `text` in the field. keyClicks sends real key events, so the
    // dialog's text-change handlers run as they would for a user.
    static void type(QLineEdit *e, const QString &text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Clicks OK with the mouse rather than calling accept(), so the dialog's own checks run and
    // may keep it open.
    static void ok(Ttaskfrm &d) { QTest::mouseClick(d.okbtn, Qt::LeftButton); }

    // A recurring oil change due every 30 days and 250 km.
    static void enterRecurring(Ttaskfrm &d) {
        // Numbers the tests rely on: completing this task gives a follow-up due on 10.03.2024 + 30
        // days = 09.04.2024 and at 500 + 250 = 750 km.
        d.tdate->setDate({2024, 3, 10});
        type(d.odometer, "500");
        d.tasktype->setEditText("Engine");
        d.taskname->setEditText("Oil change");
        type(d.cost, "80");
        d.recurring->click();
        type(d.freqday, "30");
        type(d.freqodometer, "250");
        type(d.dueodometer, "750");
    }
    // Clicking a cell of the TaskName column selects the whole row, which is what enables the
    // edit, delete and attachment buttons.
    void selectRow(int row) { clickCell(Module::Maintenance, row, MaintenanceCol::TaskName); }
    // Writes cells straight into the model by column index from 0, bypassing the dialog and its
    // checks. Columns past the end of `cells` are left as addRow() created them.
    void addRow(const QStringList &cells) {
        const int row = tasks().addRow();
        for (int c = 0; c < cells.size(); ++c)
            tasks().setCell(row, c, cells[c]);
    }
    // The three steps, in this order, that one maintenance OK, Cancel or delete is expected to
    // run.
    std::vector<Step> recompute() const {
        return {Step::summaryupdate, Step::Makestat, Step::Healthindex};
    }
};

} // namespace

TEST_F(MaintenancePageTest, CompletingARecurringTaskAppendsAndOpensItsFollowUp) {
    button("addmaintenancebtn")->click(); // no vehicle open: line 5 only
    EXPECT_EQ(prompts.texts(), QStringList{mes(5)});
    // Clearing here means only the steps of the add below are compared.
    openGolf();
    steps.clear();
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[](Ttaskfrm &d) {
                        EXPECT_EQ(d.windowTitle(), "Task Form");
                        EXPECT_EQ(d.odometer->text(), "0"); // no refuelling yet
                        EXPECT_FALSE(d.reminderShown());
                        enterRecurring(d);
                        EXPECT_TRUE(d.reminderShown());
                        // The window grew to show the reminder section whole.
                        EXPECT_GE(d.tabs->height(), d.tabs->sizeHint().height());
                        // The screenshot is taken while the reminder section is shown, before OK
                        // closes the dialog.
                        screenshot(&d, QStringLiteral("taskfrm"));
                        ok(d);
                    }});
    // The due date was never set in the dialog, so it comes out as the pinned today, 15.06.2024.
    // The due odometer is the 750 that was typed.
    ASSERT_EQ(tasks().rows(), 1);
    EXPECT_EQ(rowCells(tasks(), 0).mid(MaintenanceCol::FreqDay, 4),
              QStringList({"30", "250", "15.06.2024", "750"}));
    EXPECT_EQ(steps, recompute());

    // Completing it: line 18, then the follow-up opens with the next due values.
    ws().setChanged(false);
    // The flag is cleared first so that changed() becoming true below can only come from the
    // completion.
    steps.clear();
    selectRow(0);
    withTaskDialogs([this] { button("editmaintenancebtn")->click(); },
                    {[this](Ttaskfrm &d) {
                         EXPECT_TRUE(d.editornot->isChecked());
                         EXPECT_TRUE(d.reminderShown());
                         // Ticking Done hides the reminder section and reveals s1.
                         d.done->click();
                         EXPECT_FALSE(d.reminderShown());
                         EXPECT_FALSE(d.s1->isHidden());
                         ok(d);
                         // Message 18 appears on OK; the follow-up dialog opens only after that
                         // message.
                         EXPECT_EQ(prompts.texts().last(), mes(18));
                     },
                     [](Ttaskfrm &d) {
                         // The follow-up starts on today's date with odometer and cost at 0. Its
                         // due date is the completed task's 10.03.2024 + 30 = 09.04.2024, and its
                         // due odometer is 500 + 250 = 750.
                         EXPECT_EQ(d.tdate->date(), QDate(2024, 6, 15));
                         EXPECT_EQ(d.odometer->text(), "0");
                         EXPECT_EQ(d.cost->text(), "0");
                         EXPECT_FALSE(d.done->isChecked());
                         EXPECT_TRUE(d.done->isEnabled());
                         EXPECT_TRUE(d.recurring->isChecked());
                         EXPECT_TRUE(d.reminderShown());
                         EXPECT_EQ(d.duedate->date(), QDate(2024, 4, 9));
                         EXPECT_EQ(d.dueodometer->text(), "750");
                         // The follow-up row has already been appended, so cancelling here still
                         // leaves two rows.
                         d.cancelbtn->click();
                     }});
    ASSERT_EQ(tasks().rows(), 2);
    // The first twelve columns of the follow-up: Done is "False" and Recurring is "True", so it
    // recurs again.
    EXPECT_EQ(rowCells(tasks(), 1).mid(0, 12),
              QStringList({"15.06.2024", "0", "Engine", "Oil change", "0", "", "False", "True",
                           "30", "250", "09.04.2024", "750"}));
    // The current row moves to the follow-up just appended.
    EXPECT_EQ(view()->currentRow(), 1);
    EXPECT_TRUE(ws().changed());
    // The three steps are expected twice in a row: once for the completion's OK and once for the
    // follow-up dialog that closed with Cancel.
    std::vector<Step> twice = recompute();
    const std::vector<Step> once = recompute();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(steps, twice);

    // The looks: the completed task grey and struck out, the follow-up overdue.
    const CellFormat doneLook = view()->cellFormat(0, MaintenanceCol::Date);
    EXPECT_TRUE(doneLook.strikeOut);
    EXPECT_TRUE(doneLook.text.isValid());
    EXPECT_EQ(view()->cellFormat(1, MaintenanceCol::Cost).text, QColor(255, 0, 0));
    EXPECT_FALSE(view()->cellFormat(1, MaintenanceCol::Cost).strikeOut);
    screenshot(w.get(), QStringLiteral("maintenancepage"));

    // With "Freeze Completed Entries" ticked, a done task cannot be reopened.
    QAction *frozen = w->findChild<QAction *>(QStringLiteral("frozen"));
    // The action toggles, so it must start unticked for trigger() to turn the setting on.
    ASSERT_FALSE(frozen->isChecked());
    frozen->trigger();
    ASSERT_TRUE(settingsIni().readBool(Key::ClosedFrozen));
    selectRow(0);
    withTaskDialogs([this] { button("editmaintenancebtn")->click(); }, {[](Ttaskfrm &d) {
                        EXPECT_TRUE(d.done->isChecked());
                        // With the setting on, Done is shown ticked but disabled, so it cannot be
                        // unticked.
                        EXPECT_FALSE(d.done->isEnabled());
                        d.cancelbtn->click();
                    }});

    // Saving writes Golf.fqm. Reading it back into a fresh model with the maintenance columns
    // checks what reached the disk.
    w->findChild<QAction *>(QStringLiteral("savebtn"))->trigger();
    GridModel saved{maintenanceColumns()};
    LoadGridFromTextFile(saved, folder.file("Golf.fqm"));
    ASSERT_EQ(saved.rows(), 2);
    EXPECT_EQ(saved.cell(0, MaintenanceCol::Done), "True");
    EXPECT_EQ(saved.cell(1, MaintenanceCol::DueDate), "09.04.2024");
}

TEST_F(MaintenancePageTest, ChainedCompletionsGiveOneRowEach) {
    openGolf();
    // Each run types odometer 1000, ticks Done and confirms, which opens one more follow-up.
    auto complete = [](Ttaskfrm &d) {
        type(d.odometer, "1000");
        d.done->click();
        ok(d);
    };
    // Trace: the new task saved done hands over row 1, due at 500 + 250 = 750. Completing row 1 at
    // 1000 gives row 2 at 1250, and completing row 2 at 1000 gives row 3 at 1250. The fourth
    // dialog is cancelled.
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); },
                    {[](Ttaskfrm &d) {
                         enterRecurring(d);
                         d.done->click(); // a new task saved done hands over too
                         ok(d);
                     },
                     complete, complete, [](Ttaskfrm &d) { d.cancelbtn->click(); }});
    ASSERT_EQ(tasks().rows(), 4);
    EXPECT_EQ(tasks().cell(1, MaintenanceCol::DueOdometer), "750");
    EXPECT_EQ(tasks().cell(2, MaintenanceCol::DueOdometer), "1250"); // 1000 + 250
    // Row 3 is due from row 2's odometer of 1000 + 250, the same as row 2's own due value.
    EXPECT_EQ(tasks().cell(3, MaintenanceCol::DueOdometer), "1250");
    // Once the last follow-up is cancelled, no handover is left pending.
    EXPECT_FALSE(taskfrm()->pending.Pending);
}

TEST_F(MaintenancePageTest, TheDialogsChecksAndBoxes) {
    openGolf();
    // "Belt" is filed under the TireModel group with parent "Engine". It must still be offered as
    // a task name for the type Engine.
    valueList().append(ValueListGroup::MaintenanceTaskType, {}, "Engine", {});
    valueList().append(ValueListGroup::MaintenanceTaskName, "Engine", "Oil change", {});
    valueList().append(ValueListGroup::TireModel, "Engine", "Belt", {}); // any group
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[this](Ttaskfrm &d) {
                        // Completing a recurring task without an odometer warns (line 61).
                        type(d.odometer, "0");
                        d.recurring->click();
                        // With odometer 0, ticking Done on a recurring task shows message 61 but
                        // leaves Done ticked; the next click unticks it.
                        d.done->click();
                        EXPECT_EQ(prompts.texts().last(), mes(61));
                        EXPECT_TRUE(d.done->isChecked());
                        d.done->click();
                        // Clearing Recurring empties the frequencies and the due odometer.
                        type(d.freqday, "30");
                        type(d.dueodometer, "900");
                        // Unticking Recurring empties and disables the frequency fields.
                        d.recurring->click();
                        EXPECT_EQ(d.freqday->text(), "");
                        EXPECT_EQ(d.dueodometer->text(), "");
                        EXPECT_FALSE(d.freqday->isEnabled());
                        // Due Odometer alone: line 20; nothing written.
                        d.recurring->click();
                        type(d.dueodometer, "900");
                        // setChecked changes the box without a click, and the field is re-enabled
                        // by hand. The dialog now holds a due odometer while Recurring is off.
                        d.recurring->setChecked(false);
                        d.dueodometer->setEnabled(true);
                        type(d.dueodometer, "900");
                        ok(d);
                        // OK is refused with message 20 and no row is written.
                        EXPECT_EQ(prompts.texts().last(), mes(20));
                        EXPECT_EQ(tasks().rows(), 0);
                        // Cleared so the later OKs are not stopped by the same check.
                        d.dueodometer->clear();
                        // The task names of the chosen type, whatever their group.
                        QTest::keyClicks(d.tasktype->lineEdit(), "Engine");
                        // Index 0 is "Oil change" from the TaskName group and index 1 is "Belt"
                        // from the other group.
                        EXPECT_EQ(d.taskname->count(), 2);
                        EXPECT_EQ(d.taskname->itemText(1), "Belt");
                        d.taskname->setEditText("Oil change");
                        // A cost that is no number: the error, nothing written or handed over.
                        type(d.odometer, "500");
                        type(d.cost, "8o");
                        ok(d);
                        EXPECT_TRUE(
                            prompts.texts().last().startsWith("Cost: \"8o\" is not a number"));
                        EXPECT_TRUE(d.isVisible());
                        EXPECT_EQ(tasks().rows(), 0);
                        // A refused OK leaves nothing pending, so no follow-up would open.
                        EXPECT_FALSE(d.pending.Pending);
                        type(d.cost, "12.5");
                        // The decimals setting is read when OK writes the row, so 12.5 is stored
                        // as "12.50".
                        settingsIni().writeString(Key::DecimalC, "2");
                        ok(d);
                    }});
    ASSERT_EQ(tasks().rows(), 1);
    EXPECT_EQ(tasks().cell(0, MaintenanceCol::Cost), "12.50");
}

TEST_F(MaintenancePageTest, AddItemsRefreshesTheBoxesAndKeepsTheCompletion) {
    openGolf();
    // A recurring task that is not done, due 09.04.2024, written without the dialog.
    addRow(
        {"10.03.2024", "500", "Engine", "Oil", "80", "", "False", "True", "30", "", "09.04.2024"});
    selectRow(0);
    withTaskDialogs(
        [this] { button("editmaintenancebtn")->click(); },
        {[](Ttaskfrm &d) {
             // Done is ticked and an unlisted type typed before Add Items is opened, to check that
             // the list refresh keeps both.
             d.done->click();
             d.tasktype->setEditText("typed");
             // The nested Add Items dialog runs while the outer poll is stopped, so only this
             // callback drives it.
             withModalDialog<Taddlistfrm>(
                 [&d] { d.addnamebtn->click(); },
                 [](Taddlistfrm &a) {
                     // Chooses the group by the name the dialog shows for the task-type group.
                     a.group->setCurrentIndex(a.group->findText(
                         ValueList::groupNames().at(ValueListGroup::MaintenanceTaskType)));
                     a.texten->setText("Brakes");
                     a.okbtn->click();
                 });
             // The new entry is now in the box, but the text typed in the box is kept.
             EXPECT_GE(d.tasktype->findText("Brakes"), 0);
             EXPECT_EQ(d.tasktype->currentText(), "typed");
             EXPECT_TRUE(d.done->isChecked());
             d.tasktype->setEditText("Engine");
             ok(d); // still a completion: the follow-up opens
         },
         [](Ttaskfrm &d) { d.cancelbtn->click(); }});
    EXPECT_EQ(tasks().rows(), 2);
    // Adding an item writes listdata.dat into the vehicle folder.
    EXPECT_TRUE(folder.exists("listdata.dat"));
}

TEST_F(MaintenancePageTest, APartPickedAfterSortingAndTheInputBox) {
    openGolf();
    // A parts file whose rows carry Tax and Net, and a layout saved from the
    // parts page with Net in the first place.
    GridModel parts{partColumns()};
    // Row r gets quantity r + 1 and price (r + 7).50. That gives Wiper 1 / 7.50, Filter 2 / 8.50
    // and Belt 3 / 9.50.
    for (const char *name : {"Wiper", "Filter", "Belt"}) {
        const int r = parts.addRow();
        parts.setCell(r, PartCol::PartName, name);
        parts.setCell(r, PartCol::Quantity, QString::number(r + 1));
        parts.setCell(r, PartCol::TotalUsedUpPrice, QStringLiteral("%1.50").arg(r + 7));
        parts.setCell(r, PartCol::Tax, "19%");
        parts.setCell(r, PartCol::Net, "6");
    }
    SaveGridToTextFile(parts, folder.file("Golf.fqp"));
    // The parts file was saved first. Only the layout in partgrid.ini, under "TASK", puts Net in
    // the first place.
    parts.setColumnPosition(PartCol::Net, 0);
    SaveGridLayoutToIni(parts, folder.file("partgrid.ini"), "TASK");

    // Opens the picker, checks it, picks the second row after sorting, and answers the input box
    // that follows OK with `answer`.
    auto pick = [this](Ttaskfrm &d, const QString &answer) {
        withModalDialog<Timportpartfrm>(
            [&d] { d.openpartmodulebtn->click(); },
            [this, answer](Timportpartfrm &p) {
                EXPECT_EQ(p.grid().rows(), 3);
                // Tax and Net stay hidden in the picker even though the rows carry them and the
                // saved layout puts Net first.
                EXPECT_FALSE(p.grid().column(PartCol::Tax).visible);
                EXPECT_FALSE(p.grid().column(PartCol::Net).visible);
                QTest::mouseClick(p.okbtn, Qt::LeftButton);
                EXPECT_TRUE(p.isVisible()); // nothing chosen
                GridView *v = p.view();
                // Emitting the header click sorts by part name as Belt, Filter, Wiper, so the row
                // clicked next, row 1, is Filter.
                v->table()->horizontalHeader()->sectionClicked(PartCol::PartName);
                EXPECT_EQ(p.grid().cell(0, PartCol::PartName), "Belt");
                // An empty list means no header of the picker is cut off.
                EXPECT_EQ(cutOffHeaders(*v), QStringList());
                QTest::mouseClick(v->table()->viewport(), Qt::LeftButton, {},
                                  v->cellRect(1, 0).center());
                // Read-only: neither keys nor a double click edit the name picked.
                for (int col : {int(PartCol::PartName), int(PartCol::Vendor)}) {
                    // For each column: type, press F2, type, double-click and type into whatever
                    // has focus. No editor may open and no cell may change.
                    v->setCurrentCell(1, col);
                    QTest::keyClicks(v->table(), "Qx");
                    QTest::keyClick(v->table(), Qt::Key_F2);
                    QTest::keyClicks(v->table(), "Qx");
                    QTest::mouseDClick(v->table()->viewport(), Qt::LeftButton, {},
                                       v->cellRect(1, col).center());
                    QTest::keyClicks(QApplication::focusWidget(), "Qx");
                    EXPECT_FALSE(v->table()->indexWidget(v->table()->currentIndex()));
                }
                EXPECT_EQ(p.grid().cell(1, PartCol::PartName), "Filter");
                EXPECT_EQ(p.grid().cell(1, PartCol::Vendor), "");
                EXPECT_TRUE(p.isVisible());
                // The next input box returns `answer`; an empty QString stands for the box being
                // cancelled.
                prompts.answerText(answer);
                QTest::mouseClick(p.okbtn, Qt::LeftButton);
            });
    };
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[&](Ttaskfrm &d) {
                        // The list entry is exactly the text given in the input box.
                        pick(d, "Filter;2;8.50 (front)");
                        ASSERT_EQ(d.partlist->count(), 1);
                        EXPECT_EQ(d.partlist->item(0)->text(), "Filter;2;8.50 (front)");
                        // The dialog being driven is the same object the commands keep as taskfrm.
                        EXPECT_EQ(taskfrm()->findChild<QListWidget *>("partlist"), d.partlist);
                        pick(d, QString()); // the input box cancelled: nothing added
                        EXPECT_EQ(d.partlist->count(), 1);
                        d.cancelbtn->click();
                    }});
    // The reference holds the picked row's name, quantity and price, Filter;2;8.50, without the "
    // (front)" typed in the input box.
    EXPECT_EQ(commands()->importpartfrm->PickedPartRef, "Filter;2;8.50");

    // A damaged parts file: reported, the picker not shown, nothing added.
    folder.write(
        "Golf.fqp",
        QByteArray("\xFF\xFE", 2) +
            QByteArray::fromRawData(
                reinterpret_cast<const char *>(u"a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q\r\n"), 68));
    // The file now holds a UTF-16LE mark and one row of seventeen fields, more than a part row
    // has, so loading it fails.
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[this](Ttaskfrm &d) {
                        // Counting prompts proves that exactly one message appears and that no
                        // picker is shown for withModalDialog to handle.
                        const size_t before = prompts.shown().size();
                        d.openpartmodulebtn->click();
                        ASSERT_EQ(prompts.shown().size(), before + 1);
                        EXPECT_TRUE(prompts.texts().last().contains("Cell out of bounds"));
                        EXPECT_EQ(d.partlist->count(), 0);
                        d.cancelbtn->click();
                    }});
}

// The parts saved under "dd.mm.yyyy" and "." and the formats switched while
// the vehicle is open: the picker shows and hands on what the parts page shows.
TEST_F(MaintenancePageTest, ThePickerShowsThePartsInTheFormatsSwitchedTo) {
    openGolf();
    // Edits the parts grid in memory and saves it with "." decimals and dd.mm.yyyy dates. The
    // switch below rewrites the cells in memory, not the file.
    GridModel &parts = ws().grid(Module::Parts);
    const int r = parts.addRow();
    parts.setCell(r, PartCol::PartName, "Oil");
    parts.setCell(r, PartCol::Quantity, "1.5");
    parts.setCell(r, PartCol::TotalUsedUpPrice, "12.5");
    parts.setCell(r, PartCol::Date, "10.02.2026");
    w->findChild<QAction *>("savebtn")->trigger();
    // The file on disk now holds the old formats, so the picker can only show "1,5" if it follows
    // what the page shows.
    ASSERT_FALSE(ws().changed());
    switchFormatsInTheDialog(*w, ",", "/", "mm/dd/yyyy");
    // The switch rewrites "1.5" as "1,5" in the open grid.
    ASSERT_EQ(parts.cell(r, PartCol::Quantity), "1,5");

    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[this](Ttaskfrm &d) {
                        withModalDialog<Timportpartfrm>(
                            [&d] { d.openpartmodulebtn->click(); },
                            [this](Timportpartfrm &p) {
                                const GridModel &g = p.grid();
                                ASSERT_EQ(g.rows(), 1);
                                EXPECT_EQ(g.cell(0, PartCol::Quantity), "1,5");
                                EXPECT_EQ(g.cell(0, PartCol::TotalUsedUpPrice), "12,5");
                                // "10.02.2026" read as day, month, year is written back as
                                // month/day/year: "02/10/2026".
                                EXPECT_EQ(g.cell(0, PartCol::Date), "02/10/2026");
                                QTest::mouseClick(p.view()->table()->viewport(), Qt::LeftButton,
                                                  {}, p.view()->cellRect(0, 0).center());
                                prompts.answerText("Oil;1,5;12,5");
                                QTest::mouseClick(p.okbtn, Qt::LeftButton);
                            });
                        d.cancelbtn->click();
                    }});
    // The reference carries the decimal comma, as the picker showed it.
    EXPECT_EQ(commands()->importpartfrm->PickedPartRef, "Oil;1,5;12,5");
}

TEST_F(MaintenancePageTest, HideFilterDeleteAndRowsThatDoNotRead) {
    openGolf();
    // Only row 1 is done. The filter below tests the task-type column.
    addRow({"01.06.2024", "0", "Oil", "a", "1", "", "False", "False"});
    addRow({"01.06.2024", "0", "OIL CHANGE", "b", "1", "", "True", "False"});
    addRow({"01.06.2024", "0", "Boiler service", "c", "1", "", "False", "False"});
    addRow({"01.06.2024", "0", "Brakes", "d", "1", "", "False", "False"});
    auto visible = [this] { return tasks().visibleRowCount(); };
    auto *filter = page()->findChild<QComboBox *>("filtertext");
    // "oil" matches Oil, OIL CHANGE and Boiler service whatever their case, but not Brakes, so 3
    // rows are shown.
    filter->setEditText("oil");
    page()->findChild<QToolButton *>("filterbtn")->click();
    EXPECT_EQ(visible(), 3);
    // Hiding has a picture of its own, not Delete's bin.
    EXPECT_NE(button("hidecompletemaintenancebtn")->icon().pixmap(24, 24).toImage(),
              button("deletemaintenancebtn")->icon().pixmap(24, 24).toImage());
    press("hidecompletemaintenancebtn");
    EXPECT_EQ(visible(), 3); // the done one hidden, the others back
    EXPECT_FALSE(tasks().rowVisible(1));
    // The action name is used as the window defines it.
    w->findChild<QAction *>("UnhideAllRcords1")->trigger();
    EXPECT_EQ(visible(), 4);

    // Edit and delete need a selected row.
    view()->table()->clearSelection();
    // Edit with nothing selected opens no dialog; press() fails if one opens.
    press("editmaintenancebtn");
    // The button is forced on so the handler itself has to refuse a delete with no row selected.
    button("deletemaintenancebtn")->setEnabled(true);
    button("deletemaintenancebtn")->click();
    EXPECT_EQ(tasks().rows(), 4);

    // A delete marks the vehicle changed and saves only with AutoSave.
    w->findChild<QAction *>("savebtn")->trigger();
    // Saving first means changed() below can only come from the delete.
    ASSERT_FALSE(ws().changed());
    steps.clear();
    // Row 3 is Brakes; answering Yes confirms the delete.
    selectRow(3);
    prompts.answer(Prompter::Yes);
    button("deletemaintenancebtn")->click();
    EXPECT_EQ(tasks().rows(), 3);
    EXPECT_TRUE(ws().changed());
    // After the delete no row is selected, so the row buttons turn off.
    EXPECT_FALSE(button("editmaintenancebtn")->isEnabled());
    EXPECT_FALSE(button("attachmaintenancebtn")->isEnabled());
    EXPECT_EQ(steps, recompute());

    // A due date that does not read: no colour, one log entry, and Edit
    // shows the error instead of the dialog.
    addRow({"01.06.2024", "0", "Tyres", "e", "1", "", "False", "True", "30", "", "someday"});
    // Row index 3 again, since one of four rows was deleted. Resetting first lets the repaint
    // below log this row's error.
    resetPaintTimeErrors();
    const qsizetype logged = appLogs().errorlog().size();
    // A due date that does not read gives neither the date cell nor the odometer cell a colour.
    EXPECT_FALSE(view()->cellFormat(3, 0).text.isValid());
    EXPECT_FALSE(view()->cellFormat(3, 1).text.isValid());
    view()->table()->viewport()->repaint();
    // The whole repaint adds one log entry, however many cells were painted.
    EXPECT_EQ(appLogs().errorlog().size(), logged + 1);
    selectRow(3);
    press("editmaintenancebtn");
    EXPECT_TRUE(prompts.texts().last().contains("'someday' is not a valid date"));
}

TEST_F(MaintenancePageTest, AttachmentsOpenUnderTheNetworkFolderOnly) {
    openGolf();
    // Records each launch target instead of opening anything, so the test can count the opens.
    LaunchRecorder launches;
    QDir(folder.path()).mkpath("2024");
    folder.write("2024/oil.pdf", "%PDF");
    QTemporaryDir elsewhere;
    QFile away(elsewhere.filePath("away.pdf"));
    ASSERT_TRUE(away.open(QIODevice::WriteOnly));
    away.close();
    // A symbolic link inside the vehicle folder that points to a file outside it.
    ASSERT_TRUE(QFile::link(away.fileName(), folder.file("2024/away.pdf")));

    // Picked in the dialog: a link out of the folder is refused.
    withTaskDialogs([this] { button("addmaintenancebtn")->click(); }, {[&](Ttaskfrm &d) {
                        // The next file dialog returns this path.
                        prompts.answerFile(folder.file("2024/away.pdf"));
                        d.attachmentbtn->click();
                        EXPECT_EQ(prompts.texts().last(), mes(6));
                        // A refused file leaves the attachment field empty.
                        EXPECT_EQ(d.attachment->text(), "");
                        prompts.answerFile(folder.file("2024/oil.pdf"));
                        d.attachmentbtn->click();
                        // The attachment is stored relative to the vehicle folder.
                        EXPECT_EQ(d.attachment->text(), "2024/oil.pdf");
                        d.tasktype->setEditText("Engine");
                        d.taskname->setEditText("Oil");
                        type(d.cost, "1");
                        ok(d);
                    }});
    selectRow(0);
    EXPECT_TRUE(button("attachmaintenancebtn")->isEnabled());
    // The popup's "Open File" opens the same file under the network folder.
    w->findChild<QAction *>("OpenFile3")->trigger();
    ASSERT_EQ(launches.launches().size(), 1u);
    EXPECT_EQ(launches.launches()[0].target, folder.file("2024/oil.pdf"));

    // Each case pairs a stored invoice text with the message expected. A path out of the folder,
    // by ".." or by a link, gives message 6. An absolute path and a missing file give message 2.
    struct Case {
        const char *stored;
        QString shown;
    } cases[] = {{"..\\..\\x", mes(6)},
                 {"/etc/passwd", mes(2)},
                 {"2024/away.pdf", mes(6)},
                 {"2024/gone.pdf", mes(2)}};
    for (const Case &c : cases) {
        tasks().setCell(0, MaintenanceCol::Invoice, c.stored);
        selectRow(0);
        EXPECT_FALSE(button("attachmaintenancebtn")->isEnabled()) << c.stored;
        // Emitting aboutToShow makes the popup update its actions without showing the menu.
        emit page()->popup()->aboutToShow();
        EXPECT_FALSE(w->findChild<QAction *>("OpenFile3")->isEnabled()) << c.stored;
        // The button is forced on so the click shows the message instead of being ignored.
        button("attachmaintenancebtn")->setEnabled(true);
        button("attachmaintenancebtn")->click();
        EXPECT_EQ(prompts.texts().last(), c.shown) << c.stored;
    }
    // Only the first, valid open launched anything.
    EXPECT_EQ(launches.launches().size(), 1u);
}
