// The logbook and the imports driven as a user does: the menus, the buttons,
// the file choosers and the dialogs on a main window with a vehicle open.
#include "base/fqexception.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "platform/platform.h"
#include "reports/logbook.h"
#include "reports/ui/logfrm.h"
#include "reports/ui/primofrm.h"
#include "storage/filesetwriter.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Adds to the record-page window fixture a log of the workspace's steps and a way to plant input
// files in the test folder.
class ImportsWindowTest : public RecordPageWindowTest {
protected:
    // Steps reported by the workspace observer since the last record(), in the order they ran.
    std::vector<Step> ran;

    // Empties the log and then installs the observer, so only steps after this call are counted.
    // Tests call it just before the press they check, which keeps steps from openGolf or an
    // earlier import out of the comparison.
    void record() {
        ran.clear();
        ws().steps().setObserver([this](Step s) { ran.push_back(s); });
    }
    // Puts the bytes into the fixture's folder and returns the full path, ready to hand to
    // prompts.answerFile.
    QString write(const QString &name, const QByteArray &bytes) {
        folder.write(name, bytes);
        return path(name);
    }
};

TEST_F(ImportsWindowTest, ImportsMenuStandsBeforeHelpWithItsThreeCommands) {
    const QList<QAction *> menus = w->menuBar()->actions();
    // Gives the index among the menu bar's actions of the one whose menu has the given object
    // name, or -1. Actions without a menu are skipped.
    const auto at = [&](const char *name) {
        for (qsizetype i = 0; i < menus.size(); ++i)
            if (menus[i]->menu() && menus[i]->menu()->objectName() == QLatin1String(name))
                return i;
        return qsizetype(-1);
    };
    ASSERT_GE(at("Imports1"), 0);
    // Help must directly follow Imports. If Imports1 were missing, -1 + 1 would equal 0, which is
    // why the assertion above comes first.
    EXPECT_EQ(at("Imports1") + 1, at("Help1"));
    EXPECT_EQ(child<QAction>("ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1")->text(),
              "Import Pell-worth PAYMENT Database into PAYMENT Module");
    EXPECT_EQ(child<QAction>("LogBook1")->text(), "LogBook");
    EXPECT_EQ(child<QAction>("logbtn")->toolTip(), "General LogBook in order to store Information");
}

TEST_F(ImportsWindowTest, FuelImportAppendsRunsTheFuelChainAndSavesOnYes) {
    openGolf();
    // A header line, then two rows. The second row has an empty date and only odometer and
    // quantity, so the import must fill it: the date becomes today and the last odometer comes
    // from the first row's 1000.
    const QString csv = write(
        "fuel.csv", "Date,Odometer\r\n01.02.2023,1000,40,Diesel,Town,1.5,1\r\n,1500,30\r\n");
    record();
    // Scripted answers are used in order: the file chooser gets the CSV, then the save question
    // gets Yes.
    prompts.answerFile(csv).answer(Prompter::Yes);
    // The count is taken before the press, so at(shown) is the first box the import itself shows.
    const size_t shown = prompts.shown().size();
    press("ImportPellworthFUELDatabase1");
    EXPECT_TRUE(prompts.scriptDone());
    EXPECT_EQ(prompts.shown().at(shown).text, mes(14));
    EXPECT_EQ(prompts.texts().last(), mes(13));
    EXPECT_EQ(prompts.dialogFolders().last(), platform::programFolder());
    GridModel &fuel = ws().grid(Module::Fuel);
    ASSERT_EQ(fuel.rows(), 2);
    EXPECT_EQ(fuel.cell(0, FuelCol::Date), "01.02.2023");
    EXPECT_EQ(fuel.cell(1, FuelCol::LastOdometer), "1000");
    EXPECT_EQ(fuel.cell(1, FuelCol::Date), QDate::currentDate().toString("dd.MM.yyyy"));
    // The chain ran before the save, which then rescans as it always does.
    ASSERT_GE(ran.size(), FuelRecalcChain.size());
    EXPECT_TRUE(std::equal(FuelRecalcChain.begin(), FuelRecalcChain.end(), ran.begin()));
    EXPECT_FALSE(ws().changed());
    // The saved file holds "1500" as UTF-16LE, each character followed by a zero byte. The length
    // 8 is given because the embedded zeros would otherwise end the literal.
    EXPECT_TRUE(fileBytes(ws().vehicleFile(".fqf")).contains(QByteArray("1\x00" "5\x00" "0\x00" "0\x00", 8)));
}

TEST_F(ImportsWindowTest, MaintenanceAndPaymentImportsRunTheirChainsAndKeepChangesOnNo) {
    openGolf();
    // Every field starts empty and only the indices set below are filled. Joined with commas after
    // a header line "h", each list makes one data row.
    QStringList task(29), payment(23);
    task[1] = "Oil";
    task[3] = "02.03.2022";
    task[12] = "true";
    task[17] = "Y";
    payment[1] = "Tax";
    payment[2] = "05.06.2021";
    payment[5] = "120";
    const QString tasks = write("tasks.csv", ("h\r\n" + task.join(',')).toUtf8());
    const QString payments = write("payments.csv", ("h\r\n" + payment.join(',')).toLatin1());

    record();
    // Answering No leaves the import unsaved, so changed() stays true below.
    prompts.answerFile(tasks).answer(Prompter::No);
    const size_t shown = prompts.shown().size();
    press("ImportPellworthMAINTENANCEDatabase1");
    EXPECT_EQ(prompts.shown().at(shown).text, mes(23));
    GridModel &m = ws().grid(Module::Maintenance);
    ASSERT_EQ(m.rows(), 1);
    EXPECT_EQ(m.cell(0, MaintenanceCol::TaskName), "Oil");
    // The file's "true" and "Y" both read as "True".
    EXPECT_EQ(m.cell(0, MaintenanceCol::Done), "True");
    EXPECT_EQ(m.cell(0, MaintenanceCol::Recurring), "True");
    EXPECT_EQ(ran, (std::vector<Step>{Step::summaryupdate, Step::Makestat, Step::Healthindex}));
    EXPECT_TRUE(ws().changed());

    // The log is cleared again so the payment import's steps are compared alone.
    record();
    prompts.answerFile(payments).answer(Prompter::No);
    press("ImportPellworthPAYMENTDatabaseintoMAINTENANCEModule1");
    GridModel &p = ws().grid(Module::Payments);
    ASSERT_EQ(p.rows(), 1);
    EXPECT_EQ(p.cell(0, PaymentCol::Cost), "120");
    EXPECT_EQ(ran, (std::vector<Step>{Step::Calcpaymentcost, Step::CheckPaymentReminder,
                                      Step::summaryupdate, Step::Makestat}));
    EXPECT_TRUE(prompts.scriptDone());
}

// One cell that does not read is read by the footers, the averages and the
// summary: the import's run of steps shows one box, naming the cell.
TEST_F(ImportsWindowTest, AnUnreadableCellAfterAnImportGivesOneBoxNamingIt) {
    openGolf();
    // The second row's quantity field holds '3O'. That is the cell the single error box must name,
    // as row 2, Quantity.
    const QString csv = write("fuel.csv", "h\r\n01.02.2023,1000,40,Diesel,Town,1.5,1\r\n"
                                          "02.02.2023,1500,3O,Diesel,Town,1.5,1\r\n");
    prompts.answerFile(csv).answer(Prompter::No);
    const size_t shown = prompts.shown().size();
    press("ImportPellworthFUELDatabase1");
    ASSERT_EQ(ws().grid(Module::Fuel).rows(), 2);
    // Only error-icon boxes shown after the press are collected, so info boxes from the import do
    // not count.
    QStringList errors;
    for (size_t i = shown; i < prompts.shown().size(); ++i)
        if (prompts.shown()[i].icon == Prompter::Icon::Error)
            errors << prompts.shown()[i].text;
    EXPECT_EQ(errors, QStringList{"EConvertError: '3O' is not a valid floating point value "
                                  "(NextGrid1, row 2, Quantity)"});
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(ImportsWindowTest, ABadOrEmptyFileAppendsNothingAndAsksNothing) {
    openGolf();
    const QString bad = write("bad.csv", "h\r\n01.01.2020,1\r\n01.01.2020,abc\r\n");
    const QString empty = write("empty.csv", "");
    record();
    prompts.answerFile(bad);
    press("ImportPellworthFUELDatabase1");
    EXPECT_EQ(ws().grid(Module::Fuel).rows(), 0);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(prompts.texts().last().contains("line 3, field 2: 'abc'")) << prompts.texts().last();
    // Only a file is scripted here: an empty file stops before any question is asked.
    prompts.answerFile(empty);
    press("ImportPellworthFUELDatabase1");
    EXPECT_TRUE(prompts.texts().last().contains("holds no line"));
    EXPECT_EQ(ws().grid(Module::Fuel).rows(), 0);
    EXPECT_FALSE(ws().changed());
    EXPECT_TRUE(prompts.scriptDone());
}

// A fuel log loaded, a fill-up taken over and confirmed, then one cancelled.
TEST_F(ImportsWindowTest, FuelLogFillUpsGoThroughTheFuelDialog) {
    openGolf();
    // The stored folder does not exist. The chooser opens at the program folder instead, and
    // afterwards the setting holds the log's own folder with native separators and a trailing
    // separator.
    settingsIni().writeString(Key::PrimoFolder, path("gone/"));
    // Semicolon-separated lines. The middle line yields no row, since the grid shows two.
    const QString log = write("primo.txt", "131793679;1000;1500;40;1.5\r\nDate;a\r\n"
                                           "132582431;1500;2000;30;1.6\r\n");
    prompts.answerFile(log);
    withModalDialog<Tprimofrm>([this] { click("importigobtn"); }, [&](Tprimofrm &d) {
        EXPECT_EQ(d.grid().rows(), 2);
        EXPECT_EQ(d.grid().cell(0, 0), "15.03.2011");
        EXPECT_TRUE(prompts.texts().last().contains(": 2")) << prompts.texts().last();
        // OK without a row: nothing opens.
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        d.view()->setCurrentCell(0, 0);
        record();
        withModalDialog<Tfuelfrm>([&] { QTest::mouseClick(d.okbtn, Qt::LeftButton); },
                                  [this](Tfuelfrm &f) {
                                      // The fuel dialog is filled from the chosen row: the third
                                      // field as odometer, the second as last odometer. The price
                                      // fields are left for the user.
                                      EXPECT_EQ(f.odometer->text(), "1500");
                                      EXPECT_EQ(f.lastodometer->text(), "1000");
                                      EXPECT_TRUE(f.tax->text().isEmpty());
                                      EXPECT_TRUE(f.totalprice->text().isEmpty());
                                      QTest::keyClicks(f.totalprice, "60");
                                      QTest::mouseClick(f.okbtn, Qt::LeftButton);
                                      // If the dialog is still open, OK was refused. The boxes
                                      // shown are reported and the dialog is rejected so the modal
                                      // helper returns.
                                      if (f.isVisible()) {
                                          ADD_FAILURE() << prompts.texts().join('|').toStdString();
                                          f.reject();
                                      }
                                  });
        EXPECT_EQ(ran, std::vector<Step>(FuelRecalcChain.begin(), FuelRecalcChain.end()));
        EXPECT_TRUE(d.isVisible()); // the window stays for the next fill-up
        QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
    });
    EXPECT_EQ(prompts.dialogFolders().last(), platform::programFolder());
    EXPECT_EQ(settingsIni().readString(Key::PrimoFolder),
              QDir::toNativeSeparators(QFileInfo(log).absolutePath() + '/'));
    // Only the confirmed fill-up reaches the fuel grid; cancelling the log window adds nothing.
    ASSERT_EQ(ws().grid(Module::Fuel).rows(), 1);
    EXPECT_EQ(ws().grid(Module::Fuel).cell(0, FuelCol::Date), "15.03.2011");
}

// With AutoSave on, a cancelled fuel dialog leaves the changed mark as it was;
// a confirmed one saves.
TEST_F(ImportsWindowTest, FuelLogAutoSaveFollowsTheFuelDialog) {
    openGolf();
    const QString log = write("primo.txt", "131793679;1000;1500;40;1.5\r\n");
    for (bool autoSave : {false, true}) {
        settingsIni().writeBool(Key::AutoSave, autoSave);
        // An unsaved Trips edit makes changed() true before each round, so the checks can see
        // whether a save happened.
        ws().grid(Module::Trips).addRow();
        ws().grid(Module::Trips).setCell(0, 0, "unsaved edit");
        ASSERT_TRUE(ws().changed());
        prompts.answerFile(log);
        withModalDialog<Tprimofrm>([this] { click("importigobtn"); }, [&](Tprimofrm &d) {
            d.view()->setCurrentCell(0, 0);
            withModalDialog<Tfuelfrm>([&] { QTest::mouseClick(d.okbtn, Qt::LeftButton); },
                                      [](Tfuelfrm &f) { f.reject(); });
            EXPECT_TRUE(ws().changed()) << autoSave; // the edit before stays unsaved
            withModalDialog<Tfuelfrm>([&] { QTest::mouseClick(d.okbtn, Qt::LeftButton); },
                                      [](Tfuelfrm &f) {
                                          QTest::keyClicks(f.totalprice, "60");
                                          QTest::mouseClick(f.okbtn, Qt::LeftButton);
                                      });
            // A confirmed fill-up clears the mark only when AutoSave is on.
            EXPECT_EQ(ws().changed(), !autoSave) << autoSave;
            QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
        });
        screenshot(w->findChild<Tprimofrm *>(), "primofrm");
        // Clearing the rows lets the next round's setCell(0, 0) hit a freshly added row 0.
        ws().grid(Module::Trips).clearRows();
    }
}

TEST_F(ImportsWindowTest, FuelLogWantsAnOpenVehicle) {
    click("importigobtn");
    // With no vehicle open, the fuel-log button shows only mes(5).
    EXPECT_EQ(prompts.texts().last(), mes(5));
}

TEST_F(ImportsWindowTest, LogbookWritesBothFilesOnOkAndNoneOnCancel) {
    openGolf();
    withModalDialog<Tlogfrm>([this] { press("logbtn"); }, [&](Tlogfrm &d) {
        // The vehicle tab is titled with the open vehicle's name.
        EXPECT_EQ(d.pages->tabText(1), "Golf");
        EXPECT_TRUE(d.pages->isTabEnabled(1));
        QTest::keyClicks(d.memo1, "general");
        d.pages->setCurrentWidget(d.vehtab);
        QTest::keyClicks(d.memo2, "car");
        // Return in the editor is stored as "\r\n" in the file and shown as "\n" when reopened.
        // Both files are UTF-16LE with a BOM.
        QTest::keyClick(d.memo2, Qt::Key_Return);
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    EXPECT_EQ(fileBytes(path("log.dat")), textcodec::utf16LeWithBom("general"));
    EXPECT_EQ(fileBytes(ws().vehicleFile("_log.dat")), textcodec::utf16LeWithBom("car\r\n"));
    withModalDialog<Tlogfrm>([this] { press("LogBook1"); }, [&](Tlogfrm &d) {
        // Reopening from the menu shows the page last shown by the dialog.
        EXPECT_EQ(d.pages->currentWidget(), d.vehtab); // the page last shown
        EXPECT_EQ(d.memo2->toPlainText(), "car\n");
        QTest::keyClicks(d.memo2, "lost");
        QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
    });
    // Cancel writes nothing, so the typed "lost" never reaches the file.
    EXPECT_EQ(fileBytes(ws().vehicleFile("_log.dat")), textcodec::utf16LeWithBom("car\r\n"));
    // A failing write keeps the dialog open with its texts, and both files.
    FileSetWriter::setFailureHookForTest([](const QString &target) {
        if (target.endsWith("_log.dat"))
            throw FqException("disk full");
    });
    withModalDialog<Tlogfrm>([this] { press("logbtn"); }, [&](Tlogfrm &d) {
        // Ctrl+End moves the cursor to the end, so " more" is appended after "general".
        QTest::keyClick(d.memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(d.memo1, " more");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.memo1->toPlainText(), "general more");
        // The hook is cleared inside the dialog so no later write fails.
        FileSetWriter::setFailureHookForTest({});
        screenshot(&d, "logfrm");
        QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
    });
    EXPECT_EQ(fileBytes(path("log.dat")), textcodec::utf16LeWithBom("general"));
}

TEST_F(ImportsWindowTest, LogbookWithoutAVehicleTouchesNoVehicleFile) {
    // The working folder is set to the test folder, so a _log.dat written by a bare name would
    // land where the last check looks.
    const WorkingFolder here(folder.path()); // where a file without a vehicle's folder would go
    withModalDialog<Tlogfrm>([this] { press("logbtn"); }, [&](Tlogfrm &d) {
        // Without a vehicle the vehicle tab is disabled and the general tab is shown.
        EXPECT_FALSE(d.pages->isTabEnabled(1));
        EXPECT_EQ(d.pages->currentWidget(), d.gentab);
        QTest::keyClicks(d.memo1, "notes");
        QTest::mouseClick(d.okbtn, Qt::LeftButton);
    });
    EXPECT_EQ(fileBytes(path("log.dat")), textcodec::utf16LeWithBom("notes"));
    EXPECT_FALSE(QFileInfo::exists(path("_log.dat")));
}

} // namespace
