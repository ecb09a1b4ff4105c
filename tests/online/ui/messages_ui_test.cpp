/*
 * Drives the main window's messages page and nearby menu commands against loopback servers. It
 * covers checking for messages, opening, deleting and re-fetching them, and the timer-driven
 * check. It also covers composing and sending, network-mode settings, the bug-report launcher, a
 * slow check that is cancelled and sends that are refused. SetUp publishes a message folder with
 * counter 0 and sets user ID 2009351479045. Each test then acts through clicks, menu actions and
 * scripted prompt answers, and checks the grid, the settings, admin.ams and the files on the
 * servers.
 */
#include "../onlinetestsupport.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"

#include "base/inifile.h"
#include "base/messagetable.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "online/specfile.h"
#include "online/ui/mesfrm.h"
#include "online/ui/messagespage.h"
#include "online/ui/sendfrm.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/messagecolumns.h"

#include <QCheckBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Lines of a message file in the order the tests read them back: date, sender name, sender's user
// ID, group, recipient, subject and text. Recipient A001 reaches every user, while a user ID
// reaches only that user.
QStringList mail(const QString &to, const QString &subject) {
    return {"01.02.2026", "Maker", "48", "All users", to, subject, "Text of " + subject};
}
} // namespace

class MessagesWindowTest : public FuelWindowTest {
protected:
    void SetUp() override {
        FuelWindowTest::SetUp();
        publishMessageFolder(folder, servers);
        settingsIni().writeString(Key::UserID, "2009351479045");
    }
    GridModel &grid() { return ws().messageGrid(); }
    void check() { click("checkmessagebtn"); }
    // The popup's actions work on the selected row, so tests select one before triggering them.
    void selectRow(int row) { w->findChild<MessagesPage *>()->gridView()->table()->selectRow(row); }

    // Each test gets its own servers; SetUp publishes the message folder on them.
    LoopbackServers servers;
};

TEST_F(MessagesWindowTest, CheckRunsOnlyWhenAllowedAndFillsTheGridAndTheSwitches) {
    publishMessage(servers, 1, mail("A001", "hello all"));
    publishMessage(servers, 2, mail("777", "someone else"));
    servers.put("fendelquist/message/mesid.txt", "2");
    check(); // AllowAdminMes off: nothing happens
    EXPECT_EQ(grid().rows(), 0);
    EXPECT_FALSE(folder.exists("ftp.ftp"));
    EXPECT_FALSE(child<QToolButton>("sendmailbtn")->isEnabled());

    // Clicking the checkbox stores AllowAdminMes, and the next check downloads the spec file and
    // the messages above LastAdminMesID. Message 1 to A001 reaches the grid. Message 2 for user
    // 777 is skipped but still counted, so LastAdminMesID becomes 2.
    QTest::mouseClick(child<QCheckBox>("allowadminmes"), Qt::LeftButton);
    EXPECT_TRUE(settingsIni().readBool(Key::AllowAdminMes));
    check();
    ASSERT_EQ(grid().rows(), 1);
    EXPECT_EQ(grid().cell(0, MessageCol::Subject), "hello all");
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 2);
    EXPECT_TRUE(child<QToolButton>("sendmailbtn")->isEnabled());
    EXPECT_TRUE(child<QAction>("NewMessage1")->isEnabled());
    // A check that succeeds shows no prompt.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MessagesWindowTest, OpenDeleteAndReset) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    publishMessage(servers, 1, mail("A001", "first"));
    publishMessage(servers, 2, mail("2009351479045", "second"));
    servers.put("fendelquist/message/mesid.txt", "2");
    check();
    ASSERT_EQ(grid().rows(), 2);

    auto *page = w->findChild<MessagesPage *>();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::MessagesPageIndex);
    screenshot(w.get(), QStringLiteral("messages-page"));
    GridView *view = page->gridView();
    // withModalDialog runs the first function, which opens Tmesfrm by double-clicking row 1's
    // subject. It then runs the second function on the open dialog.
    withModalDialog<Tmesfrm>(
        [&] {
            const QPoint at = view->cellRect(1, MessageCol::Subject).center();
            QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->table()->viewport(), Qt::LeftButton, {}, at);
        },
        [](Tmesfrm &m) {
            EXPECT_EQ(m.subjectedt->text(), "second");
            EXPECT_EQ(m.useridedt->text(), "48");
            EXPECT_EQ(m.messageedt->toPlainText(), "Text of second");
            QTest::mouseClick(m.closebtn, Qt::LeftButton);
        });
    GridModel stored(messageColumns());
    LoadGridFromTextFile(stored, folder.file("admin.ams"));
    // Opening a message marks it read: its Icon cell becomes 1, both in the grid and in admin.ams.
    EXPECT_EQ(stored.cell(1, MessageCol::Icon), "1");
    // The Icon column shows an envelope, closed while unread, open once read;
    // the cells keep their 0 and 1.
    EXPECT_EQ(grid().cell(0, MessageCol::Icon), "0");
    EXPECT_EQ(grid().cell(1, MessageCol::Icon), "1");
    EXPECT_FALSE(view->cellImage(0, MessageCol::Icon).isNull());
    EXPECT_FALSE(view->cellImage(1, MessageCol::Icon).isNull());
    // With the selection cleared, the grabbed cells differ only by their envelope image, not by a
    // highlight.
    view->table()->clearSelection();
    auto shown = [&](int row) {
        return view->table()->viewport()->grab(view->cellRect(row, MessageCol::Icon)).toImage();
    };
    EXPECT_NE(shown(0), shown(1));
    screenshot(w.get(), QStringLiteral("messages-page-read"));

    selectRow(0);
    // The first Delete is answered No and keeps both rows. The second, answered Yes, removes row 0
    // from the grid and from admin.ams.
    prompts.answer(Prompter::No);
    page->popup()->findChild<QAction *>("Delete2")->trigger();
    EXPECT_EQ(grid().rows(), 2);
    prompts.answer(Prompter::Yes);
    page->popup()->findChild<QAction *>("Delete2")->trigger();
    ASSERT_EQ(grid().rows(), 1);
    LoadGridFromTextFile(stored, folder.file("admin.ams"));
    EXPECT_EQ(stored.rows(), 1);

    // The reset fetches everything again from number 1.
    page->popup()->findChild<QAction *>("ResetAdminModuleandDownloadAllMessagesAgain1")->trigger();
    EXPECT_EQ(grid().rows(), 2);
    // The refetch from number 1 ends at the counter, 2, and every scripted answer has been used.
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 2);
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(MessagesWindowTest, TheTimerEnablesTheOnlineDatabaseAfterAFailingCheck) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    settingsIni().writeBool(Key::CheckAdminMes, true);
    // A counter that is not a number makes the check fail with EConvertError. The two Ok answers
    // close both prompts.
    servers.put("fendelquist/message/mesid.txt", "abc");
    prompts.answer(Prompter::Ok).answer(Prompter::Ok);
    auto *timer = child<QTimer>("mestimer");
    QSignalSpy fired(timer, &QTimer::timeout);
    // Interval 0 makes the timer fire at once. QSignalSpy::wait runs the event loop until the
    // timeout signal or for up to 5 seconds.
    timer->setInterval(0);
    timer->start();
    ASSERT_TRUE(fired.wait(5000));
    // After the failure the timer's check turns CheckAdminMes off and enables the online database
    // action.
    EXPECT_TRUE(child<QAction>("onlinedb")->isEnabled());
    EXPECT_FALSE(settingsIni().readBool(Key::CheckAdminMes));
    EXPECT_EQ(prompts.shown().size(), 2u); // line 85 and the error
    EXPECT_TRUE(prompts.shown().back().text.startsWith("EConvertError: "));
}

TEST_F(MessagesWindowTest, TheComposerSendsByClicks) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    // With LastAdminMesID and the counter both at 41, the check finds nothing new but still
    // enables sending.
    settingsIni().writeInteger(Key::LastAdminMesID, 41);
    servers.put("fendelquist/message/mesid.txt", "41");
    check(); // enables sending and the recipients
    servers.put("fendelquist/message/mesid.txt", "41");
    withModalDialog<Tsendfrm>([&] { click("sendmailbtn"); },
                              [&](Tsendfrm &s) {
                                  // The composer refuses an empty subject, and with to2 chosen an
                                  // empty user field, staying open each time. Choosing to3 hides
                                  // the user field and lets the send go through.
                                  EXPECT_FALSE(s.datedt->isEnabled());
                                  QTest::keyClicks(s.fromedt, "Zoe");
                                  QTest::mouseClick(s.okbtn, Qt::LeftButton); // no subject
                                  EXPECT_TRUE(s.isVisible());
                                  QTest::keyClicks(s.subjectedt, "Hello");
                                  QTest::keyClicks(s.messageedt, "One line");
                                  QTest::mouseClick(s.to2, Qt::LeftButton);
                                  EXPECT_TRUE(s.toedt->isVisible());
                                  QTest::mouseClick(s.okbtn, Qt::LeftButton); // no user ID
                                  EXPECT_TRUE(s.isVisible());
                                  QTest::mouseClick(s.to3, Qt::LeftButton);
                                  EXPECT_FALSE(s.toedt->isVisible());
                                  screenshot(&s, QStringLiteral("composer"));
                                  QTest::mouseClick(s.okbtn, Qt::LeftButton);
                                  EXPECT_FALSE(s.isVisible());
                              });
    EXPECT_EQ(prompts.shown().size(), 2u) << prompts.texts().join(" / "); // line 80 twice
    // Sending raises the counter to 42 and stores the message as 42.txt with its fields in
    // mail()'s order. The sender's name becomes the UserName setting.
    EXPECT_EQ(servers.get("fendelquist/message/mesid.txt"), "42\r\n");
    const QByteArray sent = servers.get("fendelquist/message/42.txt");
    EXPECT_TRUE(sent.contains("\r\nZoe\r\n2009351479045\r\nAll users\r\nA001\r\nHello\r\nOne line\r\n"))
        << sent.constData();
    EXPECT_EQ(settingsIni().readString(Key::UserName), "Zoe");
}

TEST_F(MessagesWindowTest, NetworkModeCommands) {
    auto *menu = child<QMenu>("NetworkMode1");
    ASSERT_TRUE(menu->menuAction()->isVisible());
    prompts.answerFile(QString()); // cancelled
    // An empty answer stands for a cancelled file dialog and leaves NetworkFolder unset. A chosen
    // folder is stored with a trailing slash, and "/" is stored unchanged.
    press("DefineNetworkDatabaseStrorageFolder1");
    EXPECT_FALSE(settingsIni().valueExists("Settings", "NetworkFolder"));
    QDir().mkpath(folder.file("shared"));
    prompts.answerFile(folder.file("shared"));
    press("DefineNetworkDatabaseStrorageFolder1");
    EXPECT_EQ(settingsIni().readString(Key::NetworkFolder), folder.file("shared/"));
    prompts.answerFile("/");
    press("DefineNetworkDatabaseStrorageFolder1");
    EXPECT_EQ(settingsIni().readString(Key::NetworkFolder), "/");

    prompts.answerFile(QString());
    press("DefineDriverDatabase1");
    EXPECT_FALSE(settingsIni().valueExists("Settings", "DriverDatabasePath"));
    {
        // The database named holds Carl: the drivers page shows him at once.
        Workspace other;
        GridModel &drivers = other.grid(Module::Drivers);
        drivers.setCell(drivers.addRow(), DriverCol::Name, "Carl");
        FileSetWriter writer;
        // The database is staged from a separate Workspace under a name with an accented letter,
        // so loading it also exercises non-ASCII paths.
        DriverDatabase::stage(writer, drivers, folder.file("shared/drivér.fqd"), nullptr);
        writer.commit();
    }
    prompts.answerFile(folder.file("shared/drivér.fqd"));
    press("DefineDriverDatabase1");
    EXPECT_EQ(settingsIni().readString(Key::DriverDatabasePath), folder.file("shared/drivér.fqd"));
    // The fourth file dialog opened in the program folder.
    EXPECT_EQ(prompts.dialogFolders().value(3), QDir::cleanPath(folder.path()));
    ASSERT_EQ(ws().grid(Module::Drivers).rows(), 1);
    EXPECT_EQ(ws().grid(Module::Drivers).cell(0, DriverCol::Name), "Carl");

    prompts.answer(Prompter::Ok);
    // ResetNetworkMode1 deletes both network keys, turns NetworkMode off, disables the
    // NetworkMode1 menu and shows OK. The drivers grid then reloads from the program folder, which
    // holds no drivers.
    press("ResetNetworkMode1");
    EXPECT_FALSE(settingsIni().valueExists("Settings", "NetworkFolder"));
    EXPECT_FALSE(settingsIni().valueExists("Settings", "DriverDatabasePath"));
    EXPECT_FALSE(settingsIni().readBool(Key::NetworkMode));
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    EXPECT_EQ(prompts.texts().last(), "OK");
    EXPECT_EQ(ws().grid(Module::Drivers).rows(), 0); // the program folder's: none yet
}

TEST_F(MessagesWindowTest, SendBugReportStartsTheOnlinePagesProgram) {
    LaunchRecorder launches;
    prompts.answer(Prompter::Ok);
    // Without onlinereg.exe the command only shows a message. Once the file exists, one launch is
    // recorded and onlineftp.ini gets StartPage 1.
    press("SendBugReport1");
    EXPECT_EQ(prompts.texts(), QStringList{"Missing onlinereg.exe file!"});
    folder.write("onlinereg.exe", "");
    press("SendBugReport1");
    ASSERT_EQ(launches.launches().size(), 1u);
    EXPECT_EQ(IniFile(folder.file("onlineftp.ini")).readInteger("Application", "StartPage", -1), 1);
}

TEST_F(MessagesWindowTest, ASlowCheckWaitsBehindAProgressDialogWhoseCancelStopsAfterTheMessage) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    for (int n = 1; n <= 3; ++n)
        publishMessage(servers, n, mail("A001", "message " + QString::number(n)));
    servers.put("fendelquist/message/mesid.txt", "3");
    // Every file of the message folder comes slowly.
    DownloadSpecFile(88, {});
    IniFile(folder.file("ftp.ftp")).writeString("mailftp", "MailDir", servers.httpUrl("slow/"));
    IniFile(folder.file("fendelquist.ini"))
        .writeString("Online", "SpecFileUrl0", servers.httpUrl("none"));
    servers.put("none", "");

    QTimer cancelWhenShown; // waits for the dialog to come up, then cancels it
    bool cancelled = false;
    QObject::connect(&cancelWhenShown, &QTimer::timeout, [&] {
        auto *progress = w->findChild<QProgressDialog *>("transferprogress");
        // The flag stops a second click while the timer keeps firing.
        if (cancelled || !progress || !progress->isVisible())
            return;
        cancelled = true;
        EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    cancelWhenShown.start(20);
    // check returns once the cancel takes effect. The message in transfer when Cancel was clicked
    // is finished and the rest are left, giving one row, LastAdminMesID 1 and one stored row.
    check();
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(grid().rows(), 1);
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 1);
    GridModel stored(messageColumns());
    LoadGridFromTextFile(stored, folder.file("admin.ams"));
    EXPECT_EQ(stored.rows(), 1);
}

TEST_F(MessagesWindowTest, AnAdministratorCannotBanWithoutTheSigningKey) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    settingsIni().writeString(Key::UserType, "Admin");
    // Using the AdminCode setting as user ID, with admin.ini and admin.dat present, puts the
    // window in administrator mode. The ban choice appears, but sending with it is refused: no
    // newmessage.txt is written and the counter stays 0.
    settingsIni().writeString(Key::UserID, settingsIni().readString(Key::Online::AdminCode));
    folder.write("admin.ini", "");
    folder.write("admin.dat", "");
    check(); // administrator mode: every recipient
    withModalDialog<Tsendfrm>([&] { click("sendmailbtn"); },
                              [&](Tsendfrm &s) {
                                  QTest::keyClicks(s.fromedt, "Admin");
                                  QTest::keyClicks(s.subjectedt, "Stop");
                                  QTest::mouseClick(s.to2, Qt::LeftButton);
                                  EXPECT_TRUE(s.ban->isVisible());
                                  QTest::keyClicks(s.toedt, "2009351479045");
                                  QTest::mouseClick(s.ban, Qt::LeftButton);
                                  QTest::mouseClick(s.okbtn, Qt::LeftButton);
                                  EXPECT_TRUE(s.isVisible()); // refused: line 80
                                  QTest::mouseClick(s.closebtn, Qt::LeftButton);
                              });
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(folder.exists("newmessage.txt"));
    EXPECT_EQ(servers.get("fendelquist/message/mesid.txt"), "0");
}

TEST_F(MessagesWindowTest, AComposerWhoseFtpSetUpFailsEndsWithTheClosingStatusLine) {
    settingsIni().writeBool(Key::AllowAdminMes, true);
    check(); // enables sending
    // "soon" is not an integer, so building the FTP options throws EConvertError. The composer
    // stays open, status panel 2 shows message 103 and the last prompt carries the conversion
    // error.
    IniFile(folder.file("onlineftp.ini")).writeString("FTP", "OTimeOut", "soon");
    withModalDialog<Tsendfrm>([&] { click("sendmailbtn"); },
                              [&](Tsendfrm &s) {
                                  QTest::keyClicks(s.fromedt, "Zoe");
                                  QTest::keyClicks(s.subjectedt, "Hello");
                                  QTest::mouseClick(s.to3, Qt::LeftButton);
                                  QTest::mouseClick(s.okbtn, Qt::LeftButton);
                                  EXPECT_TRUE(s.isVisible());
                                  EXPECT_EQ(child<QLabel>("statbarpanel2")->text(), mes(103));
                                  s.reject();
                              });
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().contains("'soon' is not a valid integer value"))
        << prompts.texts().join(" / ");
}
