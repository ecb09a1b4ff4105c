// The list manager and its entry dialog driven as a user does, and the
// "Add Items" sequence of a record dialog with the manager hidden.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/messagetable.h"
#include "grid/ui/gridview.h"
#include "modaldialog.h"
#include "storage/ui/addlistfrm.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "testsupport.h"

namespace {

using G = ValueListGroup::Index;

// Fills the entry dialog as a user does and presses OK; returns whether the
// dialog closed (the entry was taken).
bool fillEntry(Taddlistfrm *d, int group, const QString &parent, const QString &en,
               const QString &local = {}) {
    if (group >= 0)
        d->group->setCurrentIndex(group);
    if (!parent.isEmpty())
        d->groupid->setCurrentIndex(d->groupid->findText(parent));
    d->texten->selectAll();
    QTest::keyClicks(d->texten, en);
    d->textloc->selectAll();
    QTest::keyClicks(d->textloc, local);
    if (local.isEmpty())
        d->textloc->clear();
    QTest::mouseClick(d->okbtn, Qt::LeftButton);
    return !d->isVisible();
}

QStringList columnTexts(const GridModel &g, int col, bool visibleOnly = false) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        if (!visibleOnly || g.rowVisible(r))
            out << g.cell(r, col);
    return out;
}

QStringList comboItems(const QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

struct ListManagerTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;

    void SetUp() override { valueList().restore({}); }
    void TearDown() override { valueList().restore({}); }

    // Presses "New List Entry" of `m` and fills the dialog it shows.
    bool add(Tlistfrm *m, int group, const QString &parent, const QString &en,
             const QString &local = {}) {
        bool taken = false;
        withModalDialog<Taddlistfrm>([m] { QTest::mouseClick(m->addlistbtn, Qt::LeftButton); },
                                     [&](Taddlistfrm &d) {
                                         taken = fillEntry(&d, group, parent, en, local);
                                         if (!taken) // refused: the dialog stays up
                                             d.reject();
                                     });
        return taken;
    }

    void clickRow(Tlistfrm *m, int row) {
        QTableView *t = m->NextGrid1->table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          m->NextGrid1->cellRect(row, ValueListCol::Text_En).center());
    }

    // Writes a list file with these entries, as a saved manager would.
    void writeFile(std::initializer_list<std::tuple<int, const char *, const char *>> rows) {
        ValueList l;
        for (const auto &[g, parent, en] : rows)
            l.append(g, QString::fromUtf8(parent), QString::fromUtf8(en), {});
        l.save(ValueList::filePath());
    }
};

TEST_F(ListManagerTest, AddRefuseAndSaveReachTheFileAndTheMainWindowLists) {
    Tmainfrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Tlistfrm *m = Tlistfrm::instance();
    ASSERT_NE(m, nullptr);
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));

    EXPECT_TRUE(add(m, G::FuelType, {}, "Diesel"));
    EXPECT_TRUE(add(m, G::MaintenanceTaskType, {}, "Engine"));
    EXPECT_TRUE(add(m, G::MaintenanceTaskType, {}, "Brakes"));
    EXPECT_TRUE(add(m, G::MaintenanceTaskName, "Engine", "Oil change"));
    EXPECT_TRUE(add(m, G::MaintenanceTaskName, "Brakes", "Oil change")); // another parent
    EXPECT_FALSE(add(m, G::MaintenanceTaskName, "Engine", "OIL CHANGE"));
    EXPECT_FALSE(add(m, G::FuelType, {}, "diesel"));
    EXPECT_TRUE(add(m, G::FuelStation, {}, "Diesel"));
    EXPECT_FALSE(add(m, -1, {}, "No group"));
    // "|" stands for a line break in the list file: it cannot be typed.
    EXPECT_TRUE(add(m, G::TripType, {}, "A|B"));
    EXPECT_EQ(valueList().items(G::TripType), QStringList({"AB"}));

    // The entry dialog shows what the chosen group holds, and marks the parent
    // box mandatory for a child group only.
    withModalDialog<Taddlistfrm>(
        [m] { QTest::mouseClick(m->addlistbtn, Qt::LeftButton); },
        [](Taddlistfrm &d) {
            d.group->setCurrentIndex(G::MaintenanceTaskName);
            EXPECT_TRUE(d.elementlbl->font().bold());
            EXPECT_TRUE(d.groupid->isEnabled());
            EXPECT_EQ(comboItems(d.groupid), QStringList({"Engine", "Brakes"}));
            EXPECT_EQ(d.contentlist->count(), 0);
            d.groupid->setCurrentIndex(0);
            EXPECT_EQ(d.contentlist->item(0)->text(), "Oil change");
            d.group->setCurrentIndex(G::FuelType);
            EXPECT_FALSE(d.elementlbl->font().bold());
            EXPECT_FALSE(d.groupid->isEnabled());
            EXPECT_EQ(d.contentlist->count(), 1);
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });

    EXPECT_FALSE(folder.exists("listdata.dat")); // nothing is written before Save
    QTest::mouseClick(m->okbtn, Qt::LeftButton);
    EXPECT_FALSE(m->isVisible());
    ValueList saved;
    ASSERT_TRUE(saved.load(ValueList::filePath()));
    EXPECT_EQ(
        columnTexts(saved.grid(), ValueListCol::Text_En),
        QStringList({"Diesel", "Engine", "Brakes", "Oil change", "Oil change", "Diesel", "AB"}));
    EXPECT_EQ(columnTexts(saved.grid(), ValueListCol::GroupID),
              QStringList({"", "", "", "Engine", "Brakes", "", ""}));
    EXPECT_EQ(saved.grid().cell(0, ValueListCol::GroupName), "Fuel Type");

    // UpdateLists refilled the fuel grid's pick lists and the maintenance filter.
    const GridModel &fuel = w.workspace().grid(Module::Fuel);
    EXPECT_EQ(fuel.column(fuel.columnByName("NxComboBoxColumn3")).pickItems,
              QStringList({"Diesel"}));
    EXPECT_EQ(fuel.column(fuel.columnByName("NxComboBoxColumn1")).pickItems,
              QStringList({"Diesel"}));
    EXPECT_EQ(comboItems(w.findChild<QComboBox *>("filtertext")),
              QStringList({"Engine", "Brakes"}));
}

TEST_F(ListManagerTest, EditDeleteFilterAndCancel) {
    writeFile({{G::FuelType, "", "Diesel"},
               {G::TireMaker, "", "Acme"},
               {G::TireModel, "Acme", "Road"},
               {G::TireModel, "Acme", "Snow"}});
    const QByteArray onDisk = folder.read("listdata.dat");
    Tlistfrm m;
    m.show(); // loads the file
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    GridModel &grid = valueList().grid();
    ASSERT_EQ(grid.rows(), 4);
    EXPECT_FALSE(m.editlistbtn->isEnabled());

    // Edit the second tyre model: the dialog opens on its group and parent.
    clickRow(&m, 3);
    EXPECT_TRUE(m.editlistbtn->isEnabled());
    EXPECT_TRUE(m.deletelistbtn->isEnabled());
    withModalDialog<Taddlistfrm>([&m] { QTest::mouseClick(m.editlistbtn, Qt::LeftButton); },
                                 [](Taddlistfrm &d) {
                                     EXPECT_EQ(d.group->currentText(), "Tire Model");
                                     EXPECT_EQ(d.groupid->currentText(), "Acme");
                                     EXPECT_TRUE(d.editornot->isChecked());
                                     EXPECT_TRUE(d.elementlbl->font().bold());
                                     // Unchanged text is saved: the content list is empty on an
                                     // edit.
                                     EXPECT_TRUE(fillEntry(&d, -1, {}, "Winter"));
                                 });
    EXPECT_EQ(columnTexts(grid, ValueListCol::Text_En),
              QStringList({"Diesel", "Acme", "Road", "Winter"}));

    // Delete asks first; No keeps the row.
    clickRow(&m, 0);
    prompts.answer(Prompter::No).answer(Prompter::Yes);
    QTest::mouseClick(m.deletelistbtn, Qt::LeftButton);
    EXPECT_EQ(grid.rows(), 4);
    QTest::mouseClick(m.deletelistbtn, Qt::LeftButton);
    EXPECT_EQ(columnTexts(grid, ValueListCol::Text_En), QStringList({"Acme", "Road", "Winter"}));
    EXPECT_EQ(prompts.texts(), QStringList({mes(1), mes(1)}));
    EXPECT_FALSE(m.editlistbtn->isEnabled());
    EXPECT_FALSE(m.deletelistbtn->isEnabled());

    // The popup's "Save Table Settings" keeps the layout for the next showing.
    m.SaveTableSettings3->trigger();
    EXPECT_TRUE(folder.read("listgrid.ini").contains("[Columns SizesTASK]"));

    // Filter by "Tire Model", then the empty item shows all again.
    m.filtertext->setCurrentIndex(G::TireModel + 1);
    QTest::mouseClick(m.filterbtn, Qt::LeftButton);
    EXPECT_EQ(columnTexts(grid, ValueListCol::Text_En, true), QStringList({"Road", "Winter"}));
    m.filtertext->setCurrentIndex(0);
    QTest::mouseClick(m.filterbtn, Qt::LeftButton);
    EXPECT_EQ(grid.visibleRowCount(), 3);

    // Cancel puts the table back as it was shown; the file is untouched, and
    // a later "Add Items" cancelled in the entry dialog writes the table as
    // it was shown, not the cancelled changes.
    QTest::mouseClick(m.cancelbtn, Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(columnTexts(grid, ValueListCol::Text_En),
              QStringList({"Diesel", "Acme", "Road", "Snow"}));
    EXPECT_EQ(folder.read("listdata.dat"), onDisk);
    withModalDialog<Taddlistfrm>(
        addListItems, [](Taddlistfrm &d) { QTest::mouseClick(d.cancelbtn, Qt::LeftButton); });
    EXPECT_EQ(folder.read("listdata.dat"), onDisk);
    EXPECT_TRUE(prompts.scriptDone());
}

// A record dialog of its own: a fuel type box filled from the table each time
// it is shown, and an "Add Items" button.
class FuelTypeDialog : public QDialog {
public:
    FuelTypeDialog() {
        fueltype = new QComboBox(this);
        addbtn = new QPushButton("Add Items", this);
        addbtn->move(0, 40);
        connect(addbtn, &QPushButton::clicked, this, [this] {
            addListItems();
            FormShow();
        });
        FormShow();
    }
    void FormShow() {
        fueltype->clear();
        fueltype->addItems(valueList().items(G::FuelType));
    }
    QComboBox *fueltype;
    QPushButton *addbtn;
};

TEST_F(ListManagerTest, AddItemsFromARecordDialogWithTheManagerHidden) {
    writeFile({{G::FuelType, "", "Diesel"}});
    valueList().load(ValueList::filePath());
    int updates = 0;
    Tlistfrm manager; // the program's manager, never shown
    manager.setUpdateLists([&] { ++updates; });
    FuelTypeDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(comboItems(dialog.fueltype), QStringList({"Diesel"}));

    withModalDialog<Taddlistfrm>(
        [&dialog] { QTest::mouseClick(dialog.addbtn, Qt::LeftButton); },
        [](Taddlistfrm &d) { EXPECT_TRUE(fillEntry(&d, G::FuelType, {}, "LPG")); });
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(comboItems(dialog.fueltype), QStringList({"Diesel", "LPG"}));
    EXPECT_EQ(updates, 1);
    ValueList saved;
    saved.load(ValueList::filePath());
    EXPECT_EQ(saved.items(G::FuelType), QStringList({"Diesel", "LPG"}));
}

TEST_F(ListManagerTest, TheMenuOpensTheManagerOverTheFile) {
    writeFile({{G::TripType, "", "Business"}});
    Tmainfrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The first showing loaded the file and filled the trip grid's pick list.
    const GridModel &trips = w.workspace().grid(Module::Trips);
    EXPECT_EQ(trips.column(trips.columnByName("NxComboBoxColumn7")).pickItems,
              QStringList({"Business"}));
    withModalDialog<Tlistfrm>([&w] { w.findChild<QAction *>("ListManager1")->trigger(); },
                              [](Tlistfrm &m) {
                                  EXPECT_EQ(m.windowTitle(), "List Manager");
                                  EXPECT_EQ(m.list().grid().rows(), 1);
                                  QTest::mouseClick(m.cancelbtn, Qt::LeftButton);
                              });
}

} // namespace
