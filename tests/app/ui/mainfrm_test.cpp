/*
 * Runs the main window against a temporary program folder, scripted prompts and fake vehicle
 * commands, then checks the settings file, menus, pages, prompts and logs it leaves behind. The
 * fixture's start() builds a Tmainfrm with a factory that wraps the window's workspace in a
 * FakeCommands and keeps a raw pointer to it. Tests must therefore call start() before touching w
 * or commands, and reset w before starting again. The helpers read and write keys in
 * fendelquist.ini and look up named actions and widgets. openVehicle points the workspace at an
 * empty golf.fqf with a chosen changed flag, without going through the commands.
 */
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/logpage.h"
#include "app/ui/mainfrm.h"
#include "base/applogs.h"
#include "base/inifile.h"
#include "base/programversion.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "platform/platform.h"
#include "testsupport.h"

namespace {

// Vehicle file commands that record what the window asked of them.
struct FakeCommands : VehicleCommands {
    // Holds the workspace by reference, so the object is only usable while the workspace handed to
    // the factory lives.
    explicit FakeCommands(Workspace &ws) : ws(ws) {}
    Workspace &ws;
    // Decides what save() reports; a test sets it false to act out a failed save, which leaves the
    // workspace's changed flag as it was.
    bool saveResult = true;
    // Every command in call order as plain text, such as "save", "releaseLock" or "reopen <path>";
    // tests compare the whole list against the expected one.
    QStringList calls;
    // Clears the changed flag only when saveResult is true, so tests can see that a failed save
    // leaves the edits marked as unsaved.
    bool save() override {
        calls << QStringLiteral("save");
        if (saveResult)
            ws.setChanged(false);
        return saveResult;
    }
    void releaseLock() override { calls << QStringLiteral("releaseLock"); }
    // An empty path returns false before anything is recorded, so a start-up with no stored file
    // leaves calls empty.
    bool reopenAtStartup(const QString &path) override {
        if (path.isEmpty())
            return false;
        calls << QStringLiteral("reopen ") + path;
        ws.setFuelFilePath(path);
        // Adds one fuel row holding "x" after the path is set, so the workspace has content after
        // the reopen; the reopen test still expects changed() to be false once start-up is done.
        ws.grid(Module::Fuel).setCell(ws.grid(Module::Fuel).addRow(), 0, QStringLiteral("x"));
        return true;
    }
};

class MainWindow : public ::testing::Test {
protected:
    // The program folder the window reads and writes; every path in these tests is built through
    // folder.file().
    TempProgramFolder folder;
    // Records each box the window shows and hands back the scripted answers, in order.
    ScriptedPrompter prompts;
    // Set by the factory while the window is built and owned through the returned unique_ptr, so
    // it is null before start() and must not be used after w is reset.
    FakeCommands *commands = nullptr;
    std::unique_ptr<Tmainfrm> w;

    void start() {
        // The window calls this factory with its own workspace; the lambda stores the pointer
        // before giving up ownership.
        w = std::make_unique<Tmainfrm>([this](Workspace &ws) {
            auto c = std::make_unique<FakeCommands>(ws);
            commands = c.get();
            return c;
        });
    }
    // Called before start() to seed start-up values, or after it to change what a later read will
    // find.
    void setting(const char *key, const QString &value) {
        IniFile(folder.file(QStringLiteral("fendelquist.ini")))
            .writeString(QStringLiteral("Settings"), QLatin1String(key), value);
    }
    QString stored(const char *key, const char *section = "Settings") const {
        return IniFile(folder.file(QStringLiteral("fendelquist.ini")))
            .readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    // EXPECT_NE records a failure that names the missing action but lets the test go on, and the
    // lookup result is returned as it is.
    QAction *act(const char *name) const {
        QAction *a = w->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    template <class T> T *child(const char *name) const {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Writes an empty file so the path exists, then sets the path and the changed flag straight on
    // the workspace, which leaves commands->calls untouched.
    void openVehicle(bool dirty) {
        const QString path = folder.file(QStringLiteral("golf.fqf"));
        folder.write(QStringLiteral("golf.fqf"), QByteArray());
        w->workspace().setFuelFilePath(path);
        w->workspace().setChanged(dirty);
    }
};

TEST_F(MainWindow, FirstStartWithNoFiles) {
    start();
    // Starts counts the program's starts: a missing key gives 1 here, and a stored 7 becomes 8 in
    // the next test.
    EXPECT_EQ(stored("Starts"), "1");
    EXPECT_EQ(stored("CurrVer"), programVersion());
    EXPECT_EQ(stored("UserMode"), "User");
    // The unit edits and the reminder edits change from their empty design
    // texts, so their handlers write the keys back.
    EXPECT_EQ(stored("Distance"), "km");
    EXPECT_EQ(stored("Quantity"), "litre");
    EXPECT_EQ(stored("Currency"), "EUR");
    EXPECT_EQ(stored("DateBefore"), "0");
    EXPECT_EQ(stored("OdometerBefore"), "0");
    // The chart switches stand as their keys' defaults already: no handler runs.
    EXPECT_EQ(stored("FlexLabel"), "<none>");
    // Menu marks are set without running their commands.
    EXPECT_EQ(stored("AutoSave"), "<none>");
    EXPECT_EQ(stored("CalcMethod"), "<none>");
    EXPECT_TRUE(act("realtimefuelcheck")->isChecked());
    EXPECT_FALSE(act("autosave")->isChecked());

    EXPECT_FALSE(w->workspace().changed());
    // With no vehicle open, Save stays available even though the workspace is unchanged.
    EXPECT_TRUE(act("savebtn")->isEnabled()); // nothing open: Save asks for a name
    EXPECT_TRUE(act("SaveFile1")->isEnabled());
    EXPECT_TRUE(w->bottompanel->isHidden());
    EXPECT_TRUE(w->disabledbtn->isHidden());
    EXPECT_TRUE(act("OpenErrorlog1")->isVisible() == false);
    // Help shows its about and online items even without the file items.
    EXPECT_TRUE(w->findChild<QMenu *>(QStringLiteral("Help1"))->menuAction()->isVisible());
    EXPECT_EQ(w->windowTitle(), "Fendelquist");
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

    // The expected object names in tab order; the page index constants used below are positions in
    // this list, e.g. index 5 is trippage and 11 is calendarpage.
    const char *names[] = {"mes",         "fuelchartpage", "TntTabSheet12", "maintenancepage",
                           "paymentpage", "trippage",      "tirepage",      "driverpage",
                           "partpage",    "eventpage",     "dbpage",        "calendarpage",
                           "logpage",     "TntTabSheet13", "TntTabSheet14"};
    QTabWidget *pages = w->pagesWidget();
    ASSERT_EQ(pages->count(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_TRUE(pages->isTabVisible(i));
    }
    EXPECT_EQ(pages->currentIndex(), 0);

    const QStringList log = appLogs().applog();
    ASSERT_GE(log.size(), 2);
    // The run's log holds the dialogs the modules made before start-up began.
    const auto started =
        log.indexOf(QRegularExpression(QStringLiteral(".* > Initialization started$")));
    ASSERT_GE(started, 0);
    // Exactly one fuelfrm.FormCreate line comes before "Initialization started", and every line
    // before it is a FormCreate entry.
    EXPECT_EQ(log.mid(0, started).filter(QStringLiteral(" > fuelfrm.FormCreate")).size(), 1);
    for (const QString &line : log.mid(0, started))
        EXPECT_TRUE(line.endsWith(QStringLiteral(".FormCreate"))) << line.toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Initialization finished")).size() == 1);
    // A first start with no files shows no box at all.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainWindow, SecondStartRestoresSwitchesPagesLayoutsAndLanguage) {
    setting("Starts", QStringLiteral("7"));
    setting("AutoSave", QStringLiteral("1"));
    setting("RealTimeDBControl", QStringLiteral("0"));
    setting("ShowTripPage", QStringLiteral("0"));
    setting("ShowMessagePage", QStringLiteral("0"));
    setting("ShowTopButton", QStringLiteral("0"));
    setting("ShowIndicators", QStringLiteral("0"));
    setting("LastPage", QStringLiteral("4"));
    setting("CalcMethod", QStringLiteral("2"));
    setting("Currency", QStringLiteral("HUF"));
    setting("Language", QStringLiteral("Deutsch.lng"));
    // Sections are named after the form class and keys are objectName.Property; savebtn.Enabled=0
    // checks that a property other than a text is not applied.
    folder.write(QStringLiteral("language/Deutsch.lng"),
                 "[Tmainfrm]\r\nFile1.Caption=Datei\r\nsavebtn.Hint=Speichern\r\n"
                 "TntTabSheet12.Caption=Tanken\r\nNxTextColumn3.Header.Caption=Tacho\r\n"
                 "savebtn.Enabled=0\r\n");
    // A layout file in the folder hides column 2 of the fuel grid, which the start restores.
    IniFile layout(folder.file(QStringLiteral("fuelgrid.ini")));
    layout.writeString(QStringLiteral("Visible ColumnsTASK"), QStringLiteral("Column2"),
                       QStringLiteral("0"));

    // An error log left by an earlier run makes the Open Errorlog item visible and has its lines
    // loaded.
    folder.write(QStringLiteral("error.log"), "12.01.2026 10:00:00 EConvertError: old\r\n");
    start();
    EXPECT_EQ(stored("Starts"), "8");
    EXPECT_TRUE(act("OpenErrorlog1")->isVisible());
    EXPECT_TRUE(w->findChild<QMenu *>(QStringLiteral("Help1"))->menuAction()->isVisible());
    EXPECT_EQ(appLogs().errorlog().value(0), "12.01.2026 10:00:00 EConvertError: old");
    EXPECT_TRUE(act("autosave")->isChecked());
    EXPECT_FALSE(act("realtimefuelcheck")->isChecked());
    QTabWidget *pages = w->pagesWidget();
    EXPECT_FALSE(pages->isTabVisible(Tmainfrm::TripPageIndex));
    EXPECT_FALSE(act("trip1")->isChecked());
    EXPECT_FALSE(pages->isTabVisible(Tmainfrm::MessagesPageIndex));
    // The messages page only hides its tab, so its menu mark keeps its checked state.
    EXPECT_TRUE(act("Messages1")->isChecked()); // the messages page sets its tab only
    EXPECT_TRUE(w->toppanel->isHidden());
    EXPECT_FALSE(act("opButtons1")->isChecked());
    // ShowIndicators 0 hides the indicator panel, but the button panel beside it stays shown.
    EXPECT_TRUE(w->fuelpnl->isHidden());
    EXPECT_FALSE(w->fuelbtnpanel->isHidden());
    EXPECT_EQ(pages->currentIndex(), 4);
    // CalcMethod 2 checks the button with id 2, and the stored key is left as it was.
    EXPECT_TRUE(w->calcmethod->button(2)->isChecked());
    EXPECT_EQ(stored("CalcMethod"), "2");
    EXPECT_EQ(w->currency->text(), "HUF");
    // Comes from fuelgrid.ini, not from the settings file.
    EXPECT_FALSE(w->workspace().grid(Module::Fuel).column(2).visible);

    EXPECT_EQ(w->menuBar()->findChild<QMenu *>(QStringLiteral("File1"))->title(), "Datei");
    EXPECT_EQ(act("savebtn")->toolTip(), "Speichern");
    EXPECT_TRUE(act("savebtn")->isEnabled()); // only texts are translated
    EXPECT_EQ(pages->tabText(Tmainfrm::FuelPageIndex), "Tanken");
    EXPECT_EQ(w->workspace().grid(Module::Fuel).column(2).header, "Tacho");
}

TEST_F(MainWindow, TheLanguageFileReachesTheRecordDialogs) {
    setting("Language", QStringLiteral("Deutsch.lng"));
    folder.write(QStringLiteral("language/Deutsch.lng"),
                 "[Tfuelfrm]\r\nokbtn.Caption=Gut\r\n[Ttripfrm]\r\ncancelbtn.Caption=Nein\r\n"
                 "[Tdriverfrm]\r\nokbtn.Caption=Ja\r\n");
    start();
    // Returns null when the dialog is missing, so the ASSERT on the first lookup stops the test
    // before any dereference.
    auto button = [this](const char *form, const char *name) {
        QWidget *dialog = w->findChild<QWidget *>(QLatin1String(form));
        return dialog ? dialog->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    };
    ASSERT_TRUE(button("fuelfrm", "okbtn"));
    EXPECT_EQ(button("fuelfrm", "okbtn")->text(), "Gut");
    EXPECT_EQ(button("tripfrm", "cancelbtn")->text(), "Nein");
    EXPECT_EQ(button("driverfrm", "okbtn")->text(), "Ja");
}

// LastPage 5 is trippage, hidden by ShowTripPage 0, so the window does not show it and falls back
// to the messages page.
TEST_F(MainWindow, ALastPageWhoseTabIsHiddenIsNotShown) {
    setting("ShowTripPage", QStringLiteral("0"));
    setting("LastPage", QStringLiteral("5"));
    start();
    QTabWidget *pages = w->pagesWidget();
    EXPECT_TRUE(pages->isTabVisible(pages->currentIndex()));
    EXPECT_EQ(pages->currentIndex(), Tmainfrm::MessagesPageIndex);
}

TEST_F(MainWindow, MenuSwitchesWriteTheOppositeOfTheirMark) {
    start();
    const struct {
        const char *action, *key;
    } switches[] = {{"Checkforupdatesautomaticallyatstart1", "CheckForUpdates"},
                    {"autoopen", "OpenLastUsedFile"},
                    {"autosave", "AutoSave"},
                    {"realtimefuelcheck", "RealTimeDBControl"},
                    {"ShowFuelChartLabel1", "ShowFuelChartLabel"},
                    {"autobackup", "AutoBackup"},
                    {"SilentAutoBackupnomessageshown1", "ShowBackupMessage"},
                    {"frozen", "ClosedFrozen"},
                    {"hideclosedrecords", "StartHide"},
                    {"IncludePartCostintotheStatistics1", "IncludePartCost"},
                    {"CollectAppLogData1", "CollectLog"}};
    // The mark is read first so the check holds whatever the default is: autosave starts
    // unchecked, so the first trigger stores "1" and the second stores "0".
    for (const auto &s : switches) {
        SCOPED_TRACE(s.action);
        QAction *a = act(s.action);
        const bool before = a->isChecked();
        a->trigger();
        EXPECT_EQ(stored(s.key), before ? "0" : "1");
        EXPECT_EQ(a->isChecked(), !before);
        a->trigger();
        EXPECT_EQ(stored(s.key), before ? "1" : "0");
        EXPECT_EQ(a->isChecked(), before);
    }
    // Click handlers write a line to the app log; this is the handler of the last switch in the
    // table.
    EXPECT_TRUE(
        appLogs().applog().last().endsWith(QStringLiteral("mainfrm.CollectAppLogData1Click")));
}

TEST_F(MainWindow, PageAndPanelTogglesTakeTheStateFromThePage) {
    start();
    QTabWidget *pages = w->pagesWidget();
    const struct {
        const char *action, *key;
        Tmainfrm::Page page;
    } toggles[] = {{"Messages1", "ShowMessagePage", Tmainfrm::MessagesPageIndex},
                   {"MaintenancePayment1", "ShowMaintenancePage", Tmainfrm::MaintenancePageIndex},
                   {"Payment1", "ShowPaymentPage", Tmainfrm::PaymentPageIndex},
                   {"trip1", "ShowTripPage", Tmainfrm::TripPageIndex},
                   {"Tire1", "ShowTirePage", Tmainfrm::TirePageIndex},
                   {"Driver1", "ShowDriverPage", Tmainfrm::DriversPageIndex},
                   {"Part1", "ShowPartPage", Tmainfrm::PartsPageIndex},
                   {"EventLog1", "ShowEventPage", Tmainfrm::EventPageIndex},
                   {"Databases1", "ShowDatabasePage", Tmainfrm::DatabasesPageIndex},
                   {"Calendar1", "ShowCalendarPage", Tmainfrm::CalendarPageIndex},
                   {"AppLog1", "ShowLogPage", Tmainfrm::AppLogPageIndex},
                   {"Pictures1", "ShowPicPage", Tmainfrm::PicturesPageIndex},
                   {"VehicleData1", "ShowVehDataPage", Tmainfrm::VehicleDataPageIndex}};
    // Each page starts visible: the first trigger hides the tab and stores "0", and the second
    // shows it again, checks the mark and stores "1".
    for (const auto &t : toggles) {
        SCOPED_TRACE(t.action);
        act(t.action)->trigger();
        EXPECT_FALSE(pages->isTabVisible(t.page));
        EXPECT_EQ(stored(t.key), "0");
        act(t.action)->trigger();
        EXPECT_TRUE(pages->isTabVisible(t.page));
        EXPECT_TRUE(act(t.action)->isChecked());
        EXPECT_EQ(stored(t.key), "1");
    }
    // The payment toggle is tried once more on its own to confirm that the mark follows the page
    // as well as the stored key.
    act("Payment1")->trigger();
    EXPECT_FALSE(pages->isTabVisible(Tmainfrm::PaymentPageIndex));
    EXPECT_FALSE(act("Payment1")->isChecked());
    EXPECT_EQ(stored("ShowPaymentPage"), "0");
    act("Payment1")->trigger();
    EXPECT_TRUE(pages->isTabVisible(Tmainfrm::PaymentPageIndex));
    EXPECT_EQ(stored("ShowPaymentPage"), "1");

    // A mark that disagrees with its page is corrected by the first click.
    act("Messages1")->setChecked(false);
    // trigger() would flip the false mark to true, but the handler reads the page, which is
    // visible, hides it and sets the mark back to false.
    act("Messages1")->trigger();
    EXPECT_FALSE(pages->isTabVisible(Tmainfrm::MessagesPageIndex));
    EXPECT_FALSE(act("Messages1")->isChecked());
    EXPECT_EQ(stored("ShowMessagePage"), "0");

    // Hides the vehicle information buttons and stores "0".
    act("VehicleInformation1")->trigger();
    EXPECT_TRUE(w->fuelbtnpanel->isHidden());
    EXPECT_EQ(stored("ShowVehicleInformation"), "0");
    // With the vehicle information already hidden, hiding the indicators leaves the strip empty,
    // so the whole fuel panel is hidden.
    act("Indicators1")->trigger();
    EXPECT_TRUE(w->fuelpanel->isHidden()); // nothing left in the strip
    act("Indicators1")->trigger();
    EXPECT_FALSE(w->fuelpanel->isHidden());
    act("opButtons1")->trigger();
    EXPECT_TRUE(w->toppanel->isHidden());
    EXPECT_EQ(stored("ShowTopButton"), "0");
    EXPECT_EQ(w->createPopupMenu(), nullptr); // no other way to hide the bar
}

TEST_F(MainWindow, SetupPanelControlsWriteTheirKeys) {
    start();
    w->calcmethod->button(1)->click();
    EXPECT_EQ(stored("CalcMethod"), "1");
    // Every change to the text is stored at once: one backspace on "EUR" writes "EU".
    QTest::keyClick(w->currency, Qt::Key_Backspace);
    EXPECT_EQ(stored("Currency"), "EU");
    w->currency->clear();
    EXPECT_EQ(stored("Currency"), ""); // an empty text is stored as it is
    // The reminder edits store their text while it is not empty; clearing the edit keeps the last
    // stored value.
    w->daterem->setText(QStringLiteral("14"));
    EXPECT_EQ(stored("DateBefore"), "14");
    w->daterem->clear();
    EXPECT_EQ(stored("DateBefore"), "14"); // an empty edit writes nothing

    // The alignment buttons store 0 for left and 1 for centre, and at once change column 6 of the
    // payments grid.
    child<QToolButton>("leftalignmentbtn")->click();
    EXPECT_EQ(stored("Alignment"), "0");
    EXPECT_EQ(w->workspace().grid(Module::Payments).column(6).alignment,
              Qt::AlignLeft | Qt::AlignVCenter);
    child<QToolButton>("centeralignmentbtn")->click();
    EXPECT_EQ(stored("Alignment"), "1");
    EXPECT_EQ(w->workspace().grid(Module::Payments).column(6).alignment, Qt::AlignCenter);

    // The check boxes of the messages page and the flexible report.
    const struct {
        const char *box, *key;
    } boxes[] = {{"allowadminmes", "AllowAdminMes"},
                 {"checkadminmes", "CheckAdminMes"},
                 {"newmessage", "NewMessageNotification"},
                 {"labelchk", "FlexLabel"},
                 {"legendchk", "FlexLegend"},
                 {"dchk", "Flex3D"}};
    // Each box stores its new state on every click; reading the state first keeps the check true
    // whatever the box starts as.
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box);
        QCheckBox *box = child<QCheckBox>(b.box);
        const bool before = box->isChecked();
        box->click();
        EXPECT_EQ(stored(b.key), before ? "0" : "1");
        box->click();
        EXPECT_EQ(stored(b.key), before ? "1" : "0");
    }
}

TEST_F(MainWindow, DecimalPromptsTakeZeroToFifteen) {
    start();
    // Cancel reads the stored "01" and writes it back as the integer 1.
    setting("DecimalQ", QStringLiteral("01"));
    prompts.answerText(QString()); // Cancel writes the stored count back as an integer
    child<QToolButton>("qbtn")->click();
    EXPECT_EQ(stored("DecimalQ"), "1");
    prompts.answerText(QStringLiteral("3"));
    child<QToolButton>("qbtn")->click();
    EXPECT_EQ(stored("DecimalQ"), "3");
    for (const char *bad : {"16", "-1", "2.5", "two"}) {
        SCOPED_TRACE(bad);
        prompts.answerText(QLatin1String(bad));
        child<QToolButton>("abtn")->click();
        EXPECT_EQ(stored("DecimalA"), "<none>");
        EXPECT_EQ(prompts.shown().back().icon, Prompter::Icon::Error);
    }
    prompts.answerText(QStringLiteral(""));
    child<QToolButton>("cbtn")->click();
    EXPECT_EQ(stored("DecimalC"), "<none>"); // an empty answer writes nothing
    prompts.answerText(QStringLiteral("15"));
    child<QToolButton>("cbtn")->click();
    EXPECT_EQ(stored("DecimalC"), "15");
    // Every scripted answer has been used, so no prompt was skipped or added.
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(MainWindow, ExitWithoutVehicleStoresPageAndPanelHeight) {
    start();
    setting("OpenLastUsedFileName", QStringLiteral("/old/car.fqf"));
    // The calendar page is tab 11, which exit stores as LastPage.
    w->pagesWidget()->setCurrentIndex(Tmainfrm::CalendarPageIndex);
    act("exitbtn")->trigger();
    EXPECT_TRUE(w->terminated());
    EXPECT_EQ(stored("LastPage"), "11");
    // The window was never shown, yet the panel height is still stored as 300.
    EXPECT_EQ(stored("FuelPanelHeight"), "300");
    // No vehicle is open, so exit keeps the last used file name from the earlier run.
    EXPECT_EQ(stored("OpenLastUsedFileName"), "/old/car.fqf");
    EXPECT_TRUE(commands->calls.isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainWindow, FuelPanelHeightComesBackAsStoredAndFollowsTheUser) {
    setting("FuelPanelHeight", QStringLiteral("220"));
    start();
    w->show();
    // Polls until the layout has given the fuel panel its stored height.
    QTRY_COMPARE(w->fuelpanel->height(), 220);
    // The user drags the splitter; exit stores the new height.
    w->mainsplit->setSizes({260, w->mainsplit->height() - 260});
    act("exitbtn")->trigger();
    EXPECT_EQ(stored("FuelPanelHeight"), "260");
    // The first window is destroyed before the second is built, so both are never alive together
    // and the new one reads what the old one stored.
    w.reset();

    start();
    w->show();
    QTRY_COMPARE(w->fuelpanel->height(), 260);
    w->close();
    EXPECT_EQ(stored("FuelPanelHeight"), "260"); // no drift from start to start
}

TEST_F(MainWindow, ExitWithUnsavedChanges) {
    const struct {
        const char *what;
        Prompter::Button answer;
        bool saveWorks;
        QStringList calls;
        bool terminated;
    } cases[] = {
        {"yes saves", Prompter::Yes, true, {"save", "releaseLock"}, true},
        {"no discards", Prompter::No, true, {"releaseLock"}, true},
        // The save fails: the window stays open and nothing is lost.
        {"failing save", Prompter::Yes, false, {"save"}, false},
        // Cancel, or closing the question, keeps the window and the edits.
        {"cancel stays", Prompter::Cancel, true, {}, false},
    };
    // Each case builds a fresh window and opens a vehicle with unsaved edits, then destroys the
    // window at the end of the round.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start();
        openVehicle(true);
        commands->saveResult = c.saveWorks;
        prompts.answer(c.answer);
        act("Exit1")->trigger();
        EXPECT_EQ(prompts.shown().back().text, "Save changes?");
        EXPECT_EQ(commands->calls, c.calls);
        EXPECT_EQ(w->terminated(), c.terminated);
        // The edits stay marked as unsaved unless the answer was Yes and the save worked.
        EXPECT_EQ(w->workspace().changed(), !(c.answer == Prompter::Yes && c.saveWorks));
        // The vehicle's path is stored in every case, including those where the window stays open.
        EXPECT_EQ(stored("OpenLastUsedFileName"), folder.file(QStringLiteral("golf.fqf")));
        w.reset();
    }
}

// Typing a record with no file open still marks the workspace as changed, so exit asks about
// saving.
TEST_F(MainWindow, ExitAsksForRecordsTypedWithNoFileOpen) {
    start();
    w->workspace()
        .grid(Module::Events)
        .setCell(w->workspace().grid(Module::Events).addRow(), 0, QStringLiteral("typed"));
    ASSERT_TRUE(w->workspace().changed());
    prompts.answer(Prompter::Cancel);
    act("Exit1")->trigger();
    EXPECT_EQ(prompts.shown().back().text, "Save changes?");
    EXPECT_FALSE(w->terminated());

    // With no file open, calls holds "save" alone, whereas the opened-vehicle case above also
    // releases the lock.
    commands->saveResult = true;
    prompts.answer(Prompter::Yes);
    act("Exit1")->trigger();
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("save")});
    EXPECT_TRUE(w->terminated());
}

TEST_F(MainWindow, ClosingTheWindowRunsTheExitSteps) {
    start();
    openVehicle(false);
    w->show();
    // With no unsaved edits, close() succeeds at once; only the lock release reaches the commands.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("releaseLock")});
    // Closing stores the folder of the open vehicle as well as its name.
    EXPECT_EQ(stored("OpenLastUsedFileFolder"), folder.path());

    start();
    openVehicle(true);
    commands->saveResult = false;
    w->show();
    prompts.answer(Prompter::Yes);
    // The question is answered Yes but the save fails, so close() is refused and the edits stay.
    EXPECT_FALSE(w->close()); // the failed save keeps it open
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->workspace().changed());
}

TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenNeverKeepsTheUserFromQuitting) {
    const QString ini = folder.file(QStringLiteral("fendelquist.ini"));
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "Exit");
        start();
        openVehicle(true);
        w->show();
        // A folder in the settings file's place: every write fails.
        ASSERT_TRUE(QFile::remove(ini));
        ASSERT_TRUE(QDir().mkpath(ini));
        // Only the boxes shown after this point belong to the exit being tested.
        const size_t before = prompts.shown().size();
        prompts.answer(Prompter::No);
        if (byCloseButton)
            EXPECT_TRUE(w->close());
        else
            act("exitbtn")->trigger();
        EXPECT_TRUE(w->terminated());
        // Still asked, the lock still released, and one box for the file.
        EXPECT_EQ(commands->calls, QStringList{QStringLiteral("releaseLock")});
        QStringList seen;
        for (size_t i = before; i < prompts.shown().size(); ++i)
            seen << prompts.shown()[i].text;
        // Exactly two boxes: the save question and one box about the settings file, not one per
        // failed write.
        ASSERT_EQ(seen.size(), 2) << qPrintable(seen.join('\n'));
        EXPECT_EQ(seen.removeAll(QStringLiteral("Save changes?")), 1);
        // With the question removed, the one left must name the settings file's path.
        EXPECT_TRUE(seen[0].contains(ini)) << qPrintable(seen[0]);
        w.reset();
        // Removes the folder so the next round can start with a settings file again.
        ASSERT_TRUE(QDir(ini).removeRecursively());
    }
}

TEST_F(MainWindow, ReopensTheLastVehicleAndFollowsAMovedProgramFolder) {
    folder.write(QStringLiteral("cars/golf.fqf"), QByteArray());
    setting("OpenLastUsedFile", QStringLiteral("1"));
    // The stored file lies under the stored old folder; the window swaps that prefix for the
    // current program folder, so "/media/old/" plus "cars/golf.fqf" becomes folder/cars/golf.fqf.
    setting("OpenLastUsedFileName", QStringLiteral("/media/old/cars/golf.fqf"));
    setting("OpenLastUsedFileFolder", QStringLiteral("/media/old/"));
    start();
    const QString moved = folder.file(QStringLiteral("cars/golf.fqf"));
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("reopen ") + moved});
    // The name is written back with the new path, so the next start finds it directly.
    EXPECT_EQ(stored("OpenLastUsedFileName"), moved);
    EXPECT_FALSE(w->workspace().changed());
    // A freshly reopened vehicle has nothing to save, so Save is disabled.
    EXPECT_FALSE(act("savebtn")->isEnabled());
    // The vehicle name is the file's base name, without its folder or extension.
    EXPECT_EQ(w->vehiclename->text(), "golf");
    EXPECT_EQ(w->statusPanels[1]->text(), moved);

    // Without the old folder nothing is guessed and the key stays.
    setting("OpenLastUsedFileName", QStringLiteral("/media/old/cars/golf.fqf"));
    setting("OpenLastUsedFileFolder", QString());
    w.reset();
    start();
    EXPECT_TRUE(commands->calls.isEmpty());
    EXPECT_EQ(stored("OpenLastUsedFileName"), "/media/old/cars/golf.fqf");
    // As on a first start, Save stays available while no vehicle is open.
    EXPECT_TRUE(act("savebtn")->isEnabled());
}

TEST_F(MainWindow, FirstShowingOnTheTwentyFifthStart) {
    // A user with uid 1000 in no administrator group, so the title gets no administrator mark.
    const platform::UserIdentity user{1000, {"users"}};
    platform::setUserIdentityForTest(&user);
    // Start-up raises 24 to 25, and this 25th start shows the feedback message when the window is
    // first shown.
    setting("Starts", QStringLiteral("24"));
    setting("CheckForUpdates", QStringLiteral("1"));
    start();
    prompts.answer(Prompter::No);
    QSignalSpy shown(w.get(), &Tmainfrm::formShown);
    w->show();
    ASSERT_EQ(shown.count(), 1);
    // Exactly two boxes at the first showing: the update check's question, then the feedback
    // message.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].icon, Prompter::Icon::Question); // updater missing
    EXPECT_TRUE(prompts.shown()[1].text.contains(QStringLiteral("feedback")));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Fendelquist v") + programVersion() +
                                            QStringLiteral(" - User - ")));
    // The messages timer runs after the first showing and the online button stays disabled until
    // it fires; the test stops the timer and calls its slot directly.
    EXPECT_TRUE(w->mestimer->isActive());
    EXPECT_FALSE(w->onlinedb->isEnabled());
    w->mestimer->stop();
    w->mestimerTimer();
    EXPECT_TRUE(w->onlinedb->isEnabled());
    w->hide();
    w->show(); // shown again: no second first showing
    // Showing the window again does not emit formShown a second time.
    EXPECT_EQ(shown.count(), 1);
    platform::setUserIdentityForTest(nullptr);
}

TEST_F(MainWindow, AnAdministratorsTitleStartsWithAMark) {
    // A sudo member and uid 0 get the "^" mark; a member of adm only does not.
    for (const platform::UserIdentity &user :
         {platform::UserIdentity{1000, {"users", "sudo"}}, platform::UserIdentity{0, {}},
          platform::UserIdentity{1000, {"users", "adm"}}}) {
        platform::setUserIdentityForTest(&user);
        start();
        w->show();
        EXPECT_EQ(w->windowTitle().startsWith(QStringLiteral("^Fendelquist v")),
                  user.groupNames != QStringList({"users", "adm"}))
            << w->windowTitle().toStdString();
        w.reset();
    }
    // The identity override is cleared so later tests see the real user.
    platform::setUserIdentityForTest(nullptr);
}

TEST_F(MainWindow, SaveTableSettingsAndSetAllColumnsVisible) {
    start();
    GridModel &trips = w->workspace().grid(Module::Trips);
    // Hides two trip columns and tells the view about it before the layout is saved.
    trips.column(3).visible = false;
    trips.column(10).visible = false;
    trips.columnsChanged();
    act("SaveTableSettings2")->trigger();
    IniFile layout(folder.file(QStringLiteral("tripgrid.ini")));
    // The trip grid's layout is written to tripgrid.ini under the TASK sections, with all 12
    // columns counted.
    EXPECT_EQ(layout.readString(QStringLiteral("CommonTASK"), QStringLiteral("ColumnsCount"), {}),
              "12");
    EXPECT_EQ(
        layout.readString(QStringLiteral("Visible ColumnsTASK"), QStringLiteral("Column3"), {}),
        "0");
    EXPECT_TRUE(
        appLogs().applog().last().endsWith(QStringLiteral("mainfrm.SaveTableSettings2Click")));

    // This writes the layout file only: Column3 becomes "1" while Column10 stays "0", and a box
    // says the change needs a restart.
    act("SetAllColumnsVisible3")->trigger();
    EXPECT_EQ(
        layout.readString(QStringLiteral("Visible ColumnsTASK"), QStringLiteral("Column3"), {}),
        "1");
    EXPECT_EQ(
        layout.readString(QStringLiteral("Visible ColumnsTASK"), QStringLiteral("Column10"), {}),
        "0");
    EXPECT_EQ(prompts.shown().back().text,
              "New settings will come into force after application restart");
    // The model in memory is left as it was until the next start.
    EXPECT_FALSE(trips.column(3).visible); // the grid itself changes at the next start

    act("savetable2")->trigger();
    // This handler's log line has a "Tmainfrm." prefix, unlike the "mainfrm." lines above, and it
    // writes taskgrid.ini.
    EXPECT_TRUE(appLogs().applog().last().endsWith(QStringLiteral("Tmainfrm.savetable2Click")));
    EXPECT_TRUE(folder.exists(QStringLiteral("taskgrid.ini")));
}

TEST_F(MainWindow, FailingStartUpStepsAreLoggedAndTheRestStillRuns) {
    // A settings "file" that is a folder: every write fails.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("fendelquist.ini"))));
    // A readme in the folder makes its menu item visible, which shows the steps after the failures
    // still ran.
    folder.write(QStringLiteral("readme.txt"), "read me");
    start();
    EXPECT_FALSE(appLogs().errorlog().isEmpty());
    EXPECT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(act("OpenReadmetxtfile1")->isVisible()); // a step after the failures
    // The error log was made during this start: the menu item stays hidden.
    EXPECT_TRUE(folder.exists(QStringLiteral("error.log")));
    EXPECT_FALSE(act("OpenErrorlog1")->isVisible());
    // Start-up still reaches its end once, despite the failures.
    EXPECT_EQ(appLogs().applog().filter(QStringLiteral("Initialization finished")).size(), 1);
}

TEST_F(MainWindow, AFullDiskAtStartUpShowsEachKindOfFailureOnce) {
    {
        // The size limit holds only inside this block, so the writes made at exit are not
        // affected.
        const FileSizeLimit full(0); // no file can take a byte
        start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QStringList boxes;
    // Only the error boxes are kept; other prompts shown at start-up are ignored.
    for (const auto &s : prompts.shown())
        if (s.icon == Prompter::Icon::Error)
            boxes << s.text;
    // The settings file and the error log, each once, with the reason.
    ASSERT_FALSE(boxes.isEmpty());
    // The first error names the settings file and gives the reason the write failed.
    EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("fendelquist.ini. File too large")))
        << qPrintable(boxes.first());
    // removeDuplicates() returning 0 means each failure's text was shown once.
    EXPECT_EQ(boxes.removeDuplicates(), 0) << qPrintable(boxes.join('\n'));
    // Failures after the first are counted in one error log line instead of more boxes.
    EXPECT_EQ(appLogs().errorlog().filter(QStringLiteral("further failures")).size(), 1);
}

TEST_F(MainWindow, ModulePagesShowTheirGridsAndButtons) {
    start();
    // Each module's page, the object name of its grid view and the object name of its Add button.
    const struct {
        Module module;
        const char *grid, *addButton;
    } pages[] = {{Module::Fuel, "NextGrid1", "addfuelbtn"},
                 {Module::Maintenance, "NextGrid2", "addmaintenancebtn"},
                 {Module::Events, "NextGrid7", "addeventbtn"},
                 {Module::Trips, "NextGrid8", "addtripbtn"},
                 {Module::Drivers, "NextGrid9", "adddriverbtn"},
                 {Module::Parts, "NextGrid10", "addpartbtn"},
                 {Module::Payments, "NextGrid11", "addpaymentbtn"},
                 {Module::Tyres, "NextGrid12", "addtirebtn"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.grid);
        ModulePage *page = w->modulePage(p.module);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->gridView()->objectName(), QLatin1String(p.grid));
        // The view shows the workspace's own model, so cells written into the model appear on the
        // page without copying.
        EXPECT_EQ(page->gridView()->model(), &w->workspace().grid(p.module));
        EXPECT_TRUE(page->button(QLatin1String(p.addButton))->isEnabled());
    }
    // On the fuel page Edit starts disabled while Add is enabled.
    EXPECT_FALSE(w->modulePage(Module::Fuel)->button(QStringLiteral("editfuelbtn"))->isEnabled());
    EXPECT_EQ(child<GridView>("NextGrid6")->model(), &w->workspace().grid(Module::VehicleData));
    EXPECT_EQ(child<GridView>("NextGrid13")->model(), &w->workspace().calendarGrid());
    EXPECT_EQ(child<GridView>("NextGrid14")->model(), &w->workspace().messageGrid());

    // A cell written into a module grid makes Save available.
    openVehicle(false);
    EXPECT_FALSE(act("savebtn")->isEnabled());
    GridModel &events = w->workspace().grid(Module::Events);
    events.setCell(events.addRow(), 0, QStringLiteral("Car wash"));
    EXPECT_TRUE(act("savebtn")->isEnabled());
    EXPECT_TRUE(act("SaveFile1")->isEnabled());
}

TEST_F(MainWindow, LogPageShowsBothLogs) {
    start();
    QPlainTextEdit *applog = child<QPlainTextEdit>("applog");
    EXPECT_TRUE(applog->isReadOnly());
    // The page already holds the lines logged during start-up, and new lines are appended as they
    // are logged.
    EXPECT_TRUE(applog->toPlainText().contains(QStringLiteral("Initialization started")));
    act("autosave")->trigger();
    EXPECT_TRUE(applog->toPlainText().endsWith(QStringLiteral("mainfrm.autosaveClick")));
}

TEST_F(MainWindow, EveryPageDraws) {
    // FQ_SCREENSHOT_DIR keeps a picture of each page for a look by eye.
    const QString shots = qEnvironmentVariable("FQ_SCREENSHOT_DIR");
    start();
    // Leaves the maximised state so the fixed size set next takes effect, and every grab has that
    // size.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 800);
    w->show();
    QTabWidget *pages = w->pagesWidget();
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(i);
        pages->setCurrentIndex(i);
        const QPixmap shot = w->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), w->size());
        if (!shots.isEmpty())
            shot.save(QStringLiteral("%1/page%2_%3.png")
                          .arg(shots)
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .arg(pages->widget(i)->objectName()));
    }
}

} // namespace
