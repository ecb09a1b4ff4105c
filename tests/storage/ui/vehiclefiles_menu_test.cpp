// The vehicle file commands driven through the main window's File menu, with
// the file dialogs answered from a script.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "../vehiclefilestestutil.h"
#include "app/ui/mainfrm.h"
#include "base/applogs.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/ui/messageboxprompter.h"
#include "modaldialog.h"
#include "reports/ui/indicatorbarwidget.h"
#include "testsupport.h"

namespace {
class VehicleFilesMenu : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    std::unique_ptr<Tmainfrm> w;

    void SetUp() override {
        w = std::make_unique<Tmainfrm>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    Workspace &ws() { return w->workspace(); }
    QString path(const QString &name) const { return folder.file(name); }

    QMenu *fileMenu() const { return w->menuBar()->findChild<QMenu *>(QStringLiteral("File1")); }

    // Opens `menu` the way a user does and clicks the item with `name`.
    void clickItem(QMenu *menu, const QString &name) {
        ASSERT_NE(menu, nullptr);
        menu->popup(w->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == name || a->text() == name)
                item = a;
        ASSERT_NE(item, nullptr) << qPrintable(name);
        if (item->menu()) {
            menu->setActiveAction(item);
            return;
        }
        ASSERT_TRUE(item->isEnabled()) << qPrintable(name);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    }
    void clickFile(const char *name) { clickItem(fileMenu(), QLatin1String(name)); }

    // The window's refuelling saved as Golf, closed and opened again: the
    // recent list names it.
    void saveAndReopenGolf(const QString &refuelling) {
        GridModel &fuel = ws().grid(Module::Fuel);
        fuel.setCell(fuel.addRow(), 0, refuelling);
        prompts.answerFile(path("Golf"));
        clickFile("SaveFile1");
        clickFile("newfile1");
        prompts.answerFile(path("Golf.fqf"));
        clickFile("OpenFile2");
        ASSERT_TRUE(ws().isOpen());
    }

    QString labelText(const char *name) const {
        auto *l = w->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
};
} // namespace

TEST_F(VehicleFilesMenu, SaveNewOpenSaveAsAndRecentThroughTheFileMenu) {
    // A refuelling typed into the empty window, saved through Save File.
    GridModel &fuel = ws().grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), 0, QStringLiteral("first"));
    auto *reg = w->findChild<QLineEdit *>(QStringLiteral("regnumber"));
    ASSERT_NE(reg, nullptr);
    prompts.answerFile(path("Golf"));
    clickFile("SaveFile1");
    EXPECT_TRUE(folder.exists("Golf.fqf"));
    EXPECT_TRUE(folder.exists("Golf.fqr"));
    EXPECT_EQ(labelText("vehiclename"), "Golf");
    EXPECT_FALSE(ws().changed());
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("SaveFile1"))->isEnabled());

    // New closes it and frees the lock.
    auto *exportFuel = w->findChild<QToolButton *>(QStringLiteral("exportfuelbtn"));
    auto *exportTrips = w->findChild<QToolButton *>(QStringLiteral("exporttripbtn"));
    exportTrips->setEnabled(true); // as a click on a trip row leaves it
    w->findChild<QLabel *>(QStringLiteral("vhi"))->setText("80%");
    w->findChild<QLabel *>(QStringLiteral("fuelaverage"))->setText("6.1");
    w->findChild<IndicatorBarWidget *>(QStringLiteral("ind3"))->setPosition(40);
    clickFile("newfile1");
    EXPECT_EQ(labelText("vhi"), "");
    EXPECT_EQ(labelText("fuelaverage"), "");
    EXPECT_EQ(w->findChild<IndicatorBarWidget *>(QStringLiteral("ind3"))->position(), 0);
    EXPECT_FALSE(ws().isOpen());
    EXPECT_EQ(fuel.rows(), 0);
    EXPECT_EQ(labelText("vehiclename"), "");
    EXPECT_EQ(IniFile(path("Golf.ini")).readString("Connect", "Locked", {}), "0");
    QAction *newEntry = fileMenu()->findChild<QMenu *>(QStringLiteral("NewEntry1"))->menuAction();
    EXPECT_FALSE(newEntry->isEnabled());
    EXPECT_FALSE(exportTrips->isEnabled());
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("SaveFile1"))->isEnabled());

    // Open brings it back; the registration number typed in reaches its file.
    prompts.answerFile(path("Golf.fqf"));
    clickFile("OpenFile2");
    EXPECT_TRUE(newEntry->isEnabled());
    EXPECT_TRUE(exportFuel->isEnabled());
    EXPECT_TRUE(w->findChild<QToolButton *>(QStringLiteral("exportmaintenancebtn"))->isEnabled());
    ASSERT_EQ(fuel.rows(), 1);
    EXPECT_EQ(fuel.cell(0, 0), "first");
    EXPECT_EQ(labelText("vehiclename"), "Golf");
    reg->setFocus();
    QTest::keyClicks(reg, "AB-123");
    EXPECT_TRUE(ws().changed());
    clickFile("SaveFile1");
    EXPECT_EQ(IniFile(path("Golf.ini")).readString("VehicleData", "RegNumber", {}), "AB-123");

    // Save As moves the vehicle to its new name.
    prompts.answerFile(path("Polo"));
    clickFile("SaveFileAs1");
    EXPECT_TRUE(folder.exists("Polo.fqf"));
    EXPECT_EQ(labelText("vehiclename"), "Polo");
    EXPECT_EQ(IniFile(path("Polo.ini")).readString("VehicleData", "RegNumber", {}), "AB-123");

    // The recent list names both; its Golf entry reopens Golf.
    clickFile("RecentFiles1");
    QMenu *recent = w->findChild<QMenu *>(QStringLiteral("RecentFiles1"));
    ASSERT_NE(recent, nullptr);
    QTRY_VERIFY(!recent->actions().isEmpty());
    QStringList captions;
    for (QAction *a : recent->actions())
        captions << a->text();
    fileMenu()->hide();
    ASSERT_EQ(captions.size(), 2);
    EXPECT_TRUE(captions[0].contains(path("Polo.fqf")));
    clickItem(recent, recent->actions().at(1)->text());
    EXPECT_EQ(labelText("vehiclename"), "Golf");
    EXPECT_EQ(reg->text(), "AB-123");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesMenu, AVanishedRecentFileIsReportedAndDropped) {
    ASSERT_NO_FATAL_FAILURE(saveAndReopenGolf("x"));
    clickFile("newfile1");
    QFile::remove(path("Golf.fqf"));

    clickFile("RecentFiles1");
    QMenu *recent = w->findChild<QMenu *>(QStringLiteral("RecentFiles1"));
    QTRY_VERIFY(!recent->actions().isEmpty());
    fileMenu()->hide();
    clickItem(recent, recent->actions().at(0)->text());
    EXPECT_EQ(prompts.texts().last(), mes(2));
    // Traced as the list's own report, not as an open.
    const QStringList log = appLogs().applog();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log.last().endsWith("mainfrm.MostRecentFiles1FileNotExist"));
    EXPECT_FALSE(log.at(log.size() - 2).endsWith("mainfrm.MostRecentFiles1MenuClick"));
    EXPECT_FALSE(ws().isOpen());
    clickFile("RecentFiles1");
    EXPECT_TRUE(recent->actions().isEmpty());
}

// The shared folder turns read-only while a vehicle with unsaved records is
// open: Save names the file it could not write, and Save As may put a copy
// outside the network folder, which opens again once network mode is off.
TEST_F(VehicleFilesMenu, AnUnwritableFolderLeavesSaveAsElsewhereAsTheWayOut) {
    QDir(folder.path()).mkpath("share");
    QDir(folder.path()).mkpath("rescue");
    IniFile(path("fendelquist.ini")).writeString("Settings", "NetworkFolder", path("share/"));
    GridModel &fuel = ws().grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), 0, QStringLiteral("first"));
    prompts.answerFile(path("share/Golf"));
    clickFile("SaveFile1");
    ASSERT_TRUE(folder.exists("share/Golf.fqf"));
    fuel.setCell(0, 1, QStringLiteral("unsaved"));

    UnwritableFolder readOnly(path("share"));
    if (!readOnly.ok())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    const auto shared = folderBytes(path("share"));
    clickFile("SaveFile1");
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith("EFCreateError: Cannot create file \"" +
                                                  path("share/Golf.fqf") + "\". "))
        << qPrintable(prompts.texts().last());
    EXPECT_TRUE(ws().changed());

    prompts.answerFile(path("rescue/Golf")).answer(Prompter::Ok);
    clickFile("SaveFileAs1");
    EXPECT_EQ(prompts.texts().last(), mes(110));
    EXPECT_TRUE(folder.exists("rescue/Golf.fqf"));
    EXPECT_EQ(labelText("vehiclename"), "Golf");
    EXPECT_FALSE(ws().changed());
    EXPECT_EQ(folderBytes(path("share")), shared);
    readOnly.restore();

    clickFile("newfile1");
    IniFile(path("fendelquist.ini")).deleteKey("Settings", "NetworkFolder");
    prompts.answerFile(path("rescue/Golf.fqf"));
    clickFile("OpenFile2");
    ASSERT_EQ(fuel.rows(), 1);
    EXPECT_EQ(fuel.cell(0, 1), "unsaved");
    EXPECT_TRUE(prompts.scriptDone());
}

// Escape, or the close button of "Save changes?", before New, Open and a
// recent file stops the command, as Cancel does at exit: the vehicle stays
// open with the record typed since the last save, and nothing is written or
// asked for. Only the No button drops the record.
TEST_F(VehicleFilesMenu, EscapeAtSaveChangesKeepsTheUnsavedRecord) {
    ASSERT_NO_FATAL_FAILURE(saveAndReopenGolf("saved"));
    GridModel &fuel = ws().grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), 0, QStringLiteral("typed"));
    const auto files = folderBytes(folder.path());

    // The real boxes; a file chooser the command should never reach is
    // cancelled rather than shown.
    struct Boxes : MessageBoxPrompter {
        using MessageBoxPrompter::MessageBoxPrompter;
        QString openFileName(const QString &, const QString &, const QString &) override {
            return {};
        }
    } boxes(w.get());
    setPrompter(&boxes);
    const auto answer = [&](const std::function<void()> &command,
                            const std::function<void(QMessageBox &)> &how) {
        withModalDialog<QMessageBox>(command, [&](QMessageBox &box) {
            EXPECT_EQ(box.text(), mes(0));
            how(box);
        });
    };
    const auto recent = [&] {
        clickFile("RecentFiles1");
        QMenu *list = w->findChild<QMenu *>(QStringLiteral("RecentFiles1"));
        ASSERT_NE(list, nullptr);
        QTRY_VERIFY(!list->actions().isEmpty());
        fileMenu()->hide();
        clickItem(list, list->actions().at(0)->text());
    };
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"New", [&] { clickFile("newfile1"); }},
        {"Open", [&] { clickFile("OpenFile2"); }},
        {"recent file", recent},
    };
    const std::pair<const char *, std::function<void(QMessageBox &)>> ways[] = {
        {"Escape", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"close button", [](QMessageBox &box) { box.close(); }},
    };
    for (const auto &[command, run] : commands)
        for (const auto &[way, how] : ways) {
            SCOPED_TRACE(std::string(command) + ", " + way);
            answer(run, how);
            EXPECT_TRUE(ws().isOpen());
            EXPECT_EQ(labelText("vehiclename"), "Golf");
            ASSERT_EQ(fuel.rows(), 2);
            EXPECT_EQ(fuel.cell(1, 0), "typed");
            EXPECT_TRUE(ws().changed());
            EXPECT_EQ(folderBytes(folder.path()), files);
        }

    answer(
        [&] { clickFile("newfile1"); },
        [](QMessageBox &box) { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); });
    EXPECT_FALSE(ws().isOpen());
    EXPECT_EQ(fuel.rows(), 0);
    setPrompter(&prompts);
    EXPECT_TRUE(prompts.scriptDone());
}
