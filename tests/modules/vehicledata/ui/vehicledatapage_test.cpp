// The vehicle-data page as a user works it: the fixed fields with their own
// save button and the main save, and the user-defined grid's input line,
// dragging, Escape and Delete.
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "base/messagetable.h"
#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "grid/ui/gridview.h"
#include "modules/vehicledata/ui/vehicledatapage.h"
#include "storage/vehicledatafile.h"

namespace {
class VehicleDataPageTest : public FuelWindowTest {
protected:
    VehicleDataPage *page() { return w->vehicleDataPage; }
    QLineEdit *vd(int n) { return page()->vd[size_t(n - 1)]; }
    VehicleDataFile::Fields stored() { return VehicleDataFile::read(path("Golf.vdt")); }
    // The editor of the cell being edited.
    static QLineEdit *cellEditor(QTableView *table) {
        for (QLineEdit *e : table->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
};
} // namespace

TEST_F(VehicleDataPageTest, TypedFieldsAreSavedByTheirButtonAndByTheMainSave) {
    // Without a vehicle the page's save writes nothing.
    click("TntSpeedButton7");
    EXPECT_EQ(prompts.texts().last(), mes(5));
    openGolf();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::VehicleDataPageIndex);

    QTest::keyClicks(vd(1), "Anna Berg");
    EXPECT_TRUE(ws().changed());
    click("TntSpeedButton7");
    EXPECT_EQ(folder.read("Golf.vdt").size(), 102 + 9 * 2);
    EXPECT_EQ(stored()[0], "Anna Berg");

    // Typed and saved with the vehicle: the page then shows what was saved.
    QTest::keyClicks(vd(3), "Maker");
    press("savebtn");
    EXPECT_EQ(stored()[2], "Maker");
    EXPECT_EQ(vd(3)->text(), "Maker");
    EXPECT_FALSE(ws().changed());

    // Closing empties the page; reopening fills it from the file.
    press("newfile1");
    EXPECT_EQ(vd(1)->text(), "");
    prompts.answerFile(path("Golf.fqf"));
    press("OpenFile2");
    EXPECT_EQ(vd(1)->text(), "Anna Berg");
    EXPECT_EQ(vd(3)->text(), "Maker");
    EXPECT_FALSE(ws().changed());
    screenshot(w.get(), "vehicle-data-page");
}

// The vehicles lie on a share that goes while Golf is open, its mount point
// left as an empty folder: the fields' own button writes nothing there and
// keeps what was typed, as the main save does.
TEST_F(VehicleDataPageTest, TheFieldsButtonWritesNothingWhereTheVehiclesFolderWent) {
    const QString share = path("share");
    QDir().mkpath(share);
    prompts.answerFile(share + "/Golf");
    press("savebtn");
    ASSERT_TRUE(ws().isOpen());
    w->pagesWidget()->setCurrentIndex(Tmainfrm::VehicleDataPageIndex);
    ASSERT_TRUE(QDir().rename(share, share + ".away"));
    ASSERT_TRUE(QDir().mkdir(share));

    QTest::keyClicks(vd(1), "Anna Berg");
    click("TntSpeedButton7");
    EXPECT_TRUE(prompts.texts().last().startsWith("Golf was not saved: its files are missing"))
        << prompts.texts().last();
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(vd(1)->text(), "Anna Berg");
    EXPECT_TRUE(ws().changed());
}

TEST_F(VehicleDataPageTest, ItemsAreAddedThroughTheInputLineDraggedEditedAndDeleted) {
    openGolf();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::VehicleDataPageIndex);
    GridView *grid = page()->NextGrid6;
    GridModel &items = ws().grid(Module::VehicleData);

    QTest::keyClicks(grid->inputBox(0), "Colour");
    QTest::keyClick(grid->inputBox(0), Qt::Key_Return);
    QTest::keyClicks(grid->inputBox(0), "Tyres");
    QTest::keyClicks(grid->inputBox(1), "205/55 R16");
    QTest::keyClick(grid->inputBox(1), Qt::Key_Enter);
    ASSERT_EQ(items.rows(), 2);
    EXPECT_EQ(items.cell(0, 0), "Colour");
    EXPECT_EQ(items.cell(0, 1), "n/a");
    EXPECT_EQ(items.cell(1, 1), "205/55 R16");
    EXPECT_EQ(grid->inputBox(0)->text(), "");
    EXPECT_TRUE(ws().changed());

    // Drag the second row above the first.
    press("savebtn");
    QWidget *vp = grid->table()->viewport();
    const QPoint from = grid->cellRect(1, 0).center();
    const QPoint to = grid->cellRect(0, 0).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, from - QPoint(0, 4));
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    EXPECT_EQ(items.cell(0, 0), "Tyres");
    EXPECT_EQ(items.cell(1, 0), "Colour");
    EXPECT_TRUE(ws().changed());

    // Escape empties the cell being edited; a second Escape keeps the cell.
    QTableView *table = grid->table();
    table->setCurrentIndex(items.index(1, 1));
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = cellEditor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "n/a");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(editor->text(), "");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(items.cell(1, 1), "n/a");
    QTest::keyClick(table, Qt::Key_F2);
    editor = cellEditor(table);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "n/a");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over queued.
    EXPECT_TRUE(QTest::qWaitFor([&] { return items.cell(1, 1).isEmpty(); }));
    EXPECT_EQ(items.cell(1, 1), "");

    // Delete asks first; No keeps the row.
    table->setCurrentIndex(items.index(0, 0));
    QAction *del = page()->vehicledatapopup->findChild<QAction *>("Delete1");
    ASSERT_NE(del, nullptr);
    prompts.answer(Prompter::No);
    del->trigger();
    EXPECT_EQ(items.rows(), 2);
    prompts.answer(Prompter::Yes);
    del->trigger();
    ASSERT_EQ(items.rows(), 1);
    EXPECT_EQ(items.cell(0, 0), "Colour");
    EXPECT_EQ(prompts.texts().last(), mes(1));
    EXPECT_TRUE(ws().changed());
    // With AutoSave the delete is saved at once.
    settingsIni().writeBool(Key::AutoSave, true);
    table->setCurrentIndex(items.index(0, 0));
    prompts.answer(Prompter::Yes);
    del->trigger();
    EXPECT_EQ(items.rows(), 0);
    EXPECT_FALSE(ws().changed());
}

TEST_F(VehicleDataPageTest, TheDisabledVehicleButtonShowsItsHint) {
    auto *disabled = child<QToolButton>("disabledbtn");
    disabled->show();
    click("disabledbtn");
    EXPECT_EQ(prompts.texts().last(), "Disabled Vehicle is in use !! Check vehicle settings in "
                                      "the Comparison module.");
}
