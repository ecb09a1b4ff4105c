/*
 * Tests the online database window and its profile, upload and settings-switch paths against
 * loopback servers. SetUp serves a zipped four-row database and a spec file, then enables the
 * action that opens the view. inView opens the view modally from its button, runs the given steps
 * and rejects it afterwards. Most tests open a vehicle first and write a profile, because the
 * profile and upload buttons depend on both. Prompts go through the fixture's prompter, so tests
 * queue answers and count shown boxes.
 */
#include "../onlinetestsupport.h"
#include "fuelwindowtest.h"
#include "gridheaders.h"
#include "modaldialog.h"

#include "base/messagetable.h"
#include "grid/gridmodel.h"
#include "online/onlinedb.h"
#include "online/onlinedbpackage.h"
#include "online/onlineprofile.h"
#include "online/profilescrambler.h"
#include "online/ui/messagespage.h"
#include "online/ui/onlinedbfrm.h"
#include "online/ui/profilefrm.h"
#include "online/ui/sendfrm.h"
#include "storage/gridtextfile.h"
#include "vehicle/messagecolumns.h"
#include "vehicle/steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace online;

namespace {
// Builds one database row of OnlineDbColumnCount cells, with every column it does not set left
// empty. Of the Maker values SetUp passes, "BMW" and "bmw Mini" both contain "bmw" when case is
// ignored, which is why the Maker filter later leaves 2 of the 4 rows.
QStringList dbRow(const QString &user, const QString &vehicle, const QString &maker) {
    QStringList cells(OnlineDbColumnCount);
    cells[UserID] = user;
    cells[NickName] = "nick" + user;
    cells[Password] = encodeProfileValue("x");
    // The trailing space and tab match the country form that writeFullProfile stores and that the
    // profile dialog's list uses, for example "Afghanistan  \t".
    cells[Country] = "Norway \t";
    cells[VehicleNickName] = vehicle;
    cells[Maker] = maker;
    cells[Model] = "Model of " + vehicle;
    cells[FuelConsumption] = "6.4";
    return cells;
}
} // namespace

// Fixture whose SetUp publishes the database before the window's action is enabled. The view then
// finds onlinedb.zip on the first press of its button.
class OnlineDbWindowTest : public FuelWindowTest {
protected:
    void SetUp() override {
        FuelWindowTest::SetUp();
        publishSpecFile(folder, servers);
        // An empty file under backup/ gives the server a backup path; the upload test later
        // expects 1234567.zip beside it.
        servers.put("fendelquist/onlinedb/backup/.keep", {});
        GridModel g(onlineDbColumns());
        g.appendRows({dbRow("1", "Golf", "Volkswagen"), dbRow("2", "Three", "BMW"),
                      dbRow("3", "Mini", "bmw Mini"), dbRow("4", "Clio", "Renault")});
        // The grid goes to a text file, is zipped under the entry name onlinedb.dtb, and is
        // published as onlinedb.zip. The first test's check for a local onlinedb.dtb rests on this
        // entry name.
        SaveGridToTextFile(g, path("server.dtb"));
        writeZip(path("server.zip"), {{"onlinedb.dtb", folder.read("server.dtb")}});
        servers.put("fendelquist/onlinedb/onlinedb.zip", folder.read("server.zip"));
        // The action starts disabled here, and press("onlinedb") must reach the view.
        child<QAction>("onlinedb")->setEnabled(true);
    }
    // The view stays a child of the window after it closes, so tests can look it up later.
    // findChild gives null when no view has been made yet.
    Tonlinedbfrm *view() { return w->findChild<Tonlinedbfrm *>(); }
    // Opens the view from its button and runs `steps` on it; they close it.
    void inView(const std::function<void(Tonlinedbfrm &)> &steps) {
        withModalDialog<Tonlinedbfrm>([&] { press("onlinedb"); },
                                      [&](Tonlinedbfrm &v) {
                                          steps(v);
                                          // Rejecting after the steps lets steps leave the view
                                          // open; withModalDialog needs the modal loop ended
                                          // before it returns.
                                          v.reject();
                                      });
    }
    // Stores a full profile: encoded user id, nickname, country and a password value derived from
    // "pw" and the id in the settings file. Every key in VehicleProfileKeys goes into the
    // vehicle's ini, each holding its own encoded name. The default Golf.ini matches the vehicle
    // that openGolf opens.
    void writeFullProfile(const QString &vehicleIni = QStringLiteral("Golf.ini")) {
        SettingsIni &ini = settingsIni();
        ini.writeString(Key::ProfileUserID, encodeProfileValue("1234567"));
        ini.writeString(Key::ProfileNickname, encodeProfileValue("carl"));
        ini.writeString(Key::ProfilePassword, profilePasswordValue("pw", "1234567"));
        ini.writeString(Key::ProfileCountry, encodeProfileValue("Norway \t"));
        IniFile vehicle(path(vehicleIni));
        for (const char *key : VehicleProfileKeys)
            vehicle.writeString("Profile", key, encodeProfileValue(QLatin1String(key)));
    }

    // Server contents that SetUp fills and tests inspect with has().
    LoopbackServers servers;
};

TEST_F(OnlineDbWindowTest, TheViewFromTheButtonFiltersItsRows) {
    EXPECT_EQ(child<QAction>("onlinedb")->text(), "Online Database (beta version)");
    EXPECT_TRUE(w->findChild<QWidget *>("fuelbtnpanel")->isAncestorOf(child("onlinedbbtn")));
    inView([&](Tonlinedbfrm &v) {
        EXPECT_TRUE(v.isMaximized());
        EXPECT_FALSE(v.uploadbtn->isEnabled()); // no vehicle open
        EXPECT_FALSE(v.profilebtn->isEnabled());
        ASSERT_EQ(v.table().rows(), 4);
        // 19 filter entries, the first being the UserID column.
        ASSERT_EQ(v.filter1->count(), 19);
        EXPECT_EQ(v.filter1->itemText(0), "UserID");
        // No header text is cut off at the view's column widths.
        EXPECT_EQ(cutOffHeaders(*v.NextGrid1), QStringList());
        CellFormat f = v.NextGrid1->cellFormat(0, FuelConsumption);
        EXPECT_EQ(f.text, QColor(Qt::red));
        EXPECT_TRUE(f.bold);

        // A value with no column chosen leaves every row shown.
        QTest::keyClicks(v.filter2->lineEdit(), "bmw");
        QTest::mouseClick(v.filterbtn, Qt::LeftButton);
        EXPECT_EQ(v.table().visibleRowCount(), 4);

        // The first Down picks index 0, so Maker+1 presses stop on the Maker entry.
        for (int i = 0; i <= Maker; ++i)
            QTest::keyClick(v.filter1, Qt::Key_Down);
        ASSERT_EQ(v.filter1->currentText(), "Maker");
        // One value per row for the chosen column.
        EXPECT_EQ(v.filter2->count(), 4);
        QTest::keyClicks(v.filter2->lineEdit(), "bmw");
        QTest::mouseClick(v.filterbtn, Qt::LeftButton);
        // Filtering hides rows without removing them, so the row count stays 4.
        EXPECT_EQ(v.table().visibleRowCount(), 2);
        EXPECT_EQ(v.table().rows(), 4);
        // An empty value with the Maker column chosen shows all rows again.
        v.filter2->lineEdit()->clear();
        QTest::mouseClick(v.filterbtn, Qt::LeftButton);
        EXPECT_EQ(v.table().visibleRowCount(), 4);
        // A column name typed fills the value list as picking the column does.
        QTest::keyClick(v.filter1->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(v.filter1->lineEdit(), "Model");
        EXPECT_EQ(v.filter1->currentText(), "Model");
        EXPECT_EQ(v.filter2->count(), 4);
        EXPECT_EQ(v.filter2->itemText(0), "Model of Golf");
        QTest::keyClick(v.filter1->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        // A name that matches no column empties the value list.
        QTest::keyClicks(v.filter1->lineEdit(), "Nothing");
        EXPECT_EQ(v.filter2->count(), 0);
        screenshot(&v, QStringLiteral("onlinedb-view"));

        EXPECT_FALSE(v.autoupload->isChecked());
        QTest::mouseClick(v.autoupload, Qt::LeftButton);
        // The switch writes AutoUpload at once, not when the view closes.
        EXPECT_TRUE(settingsIni().readBool(Key::AutoUpload));
        // Saving table settings writes onlinedbgrid.ini, checked after the view closes.
        v.popup->findChild<QAction *>("SaveTableSettings1")->trigger();
    });
    EXPECT_TRUE(IniFile(path("onlinedbgrid.ini")).readSections().join(' ').contains("TASK"));
    // Opening the view unpacked the served database into the program folder.
    EXPECT_TRUE(folder.exists("onlinedb.dtb"));
    EXPECT_EQ(prompts.shown().size(), 0u);
}

TEST_F(OnlineDbWindowTest, ASwitchWhoseWriteFailsShowsWhatIsStored) {
    // A folder in the settings file's place: nothing can be written to it.
    const QString settingsFile = path(SettingsIni::FileName);
    // Turns the settings file into a folder of the same name, so the next write to it fails.
    auto unwritable = [&] {
        ASSERT_TRUE(QFile::remove(settingsFile));
        ASSERT_TRUE(QDir().mkpath(settingsFile));
    };
    // Clicks a switch that is unchecked and expects exactly one box naming the settings file. The
    // switch must fall back to unchecked and the stored value must stay false.
    auto tick = [&](const char *what, QCheckBox *box, const SettingKey &key) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(box->isChecked());
        const size_t before = prompts.shown().size();
        // Clicking at x=8 hits the check indicator instead of the label text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(prompts.shown().size(), before + 1) << qPrintable(prompts.texts().join('\n'));
        EXPECT_TRUE(prompts.shown().back().text.contains(settingsFile));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(settingsIni().readBool(key));
    };
    inView([&](Tonlinedbfrm &v) {
        unwritable();
        tick("auto-upload", v.autoupload, Key::AutoUpload);
    });
    // These switches are on the main window, outside the view; the settings file is still a folder
    // here.
    tick("allow messages", child<QCheckBox>("allowadminmes"), Key::AllowAdminMes);
    tick("check messages", child<QCheckBox>("checkadminmes"), Key::CheckAdminMes);
    tick("new message notice", child<QCheckBox>("newmessage"), Key::NewMessageNotification);
    // Puts back a removable path so that later writes and cleanup do not meet a folder.
    ASSERT_TRUE(QDir(settingsFile).removeRecursively());
}

TEST_F(OnlineDbWindowTest, TheProfileDialogStoresItsPartsOnce) {
    openGolf();
    inView([&](Tonlinedbfrm &v) {
        EXPECT_FALSE(v.uploadbtn->isEnabled());
        // The profile button needs an open vehicle; the upload button also needs a complete
        // profile.
        ASSERT_TRUE(v.profilebtn->isEnabled());
        withModalDialog<Tprofilefrm>(
            [&] { QTest::mouseClick(v.profilebtn, Qt::LeftButton); },
            [&](Tprofilefrm &p) {
                EXPECT_EQ(p.userid->text(), settingsIni().readString(Key::UserID));
                EXPECT_EQ(p.country->count(), 232);
                EXPECT_EQ(p.country->itemText(0), "Afghanistan  \t");
                EXPECT_EQ(p.country->itemText(231), "Zimbabwe");
                EXPECT_EQ(p.maker->count(), 265);
                EXPECT_EQ(p.transmission->count(), 22);
                EXPECT_EQ(p.fueltype->count(), 6);
                EXPECT_EQ(p.calculation->count(), 4);
                ASSERT_TRUE(p.nickname->isEnabled());
                QTest::keyClicks(p.nickname, "carl");
                QTest::keyClicks(p.password, "pw");
                QTest::keyClicks(p.passwordagain, "pX");
                QTest::keyClicks(p.country->lineEdit(), "Norway");
                // Mismatched passwords store nothing, not even the nickname.
                QTest::mouseClick(p.okbtn, Qt::LeftButton); // passwords differ
                EXPECT_FALSE(settingsIni().valueExists(Key::ProfileNickname));
                p.passwordagain->clear();
                QTest::keyClicks(p.passwordagain, "pw");
                QTest::keyClicks(p.vehiclename, "My Golf");
                QTest::keyClicks(p.maker->lineEdit(), "Volkswagen");
                // The account part is stored, but the vehicle part lacks a model, so the dialog
                // stays open. Maker is written to Golf.ini even so.
                QTest::mouseClick(p.okbtn, Qt::LeftButton); // no model yet
                EXPECT_TRUE(p.isVisible());
                EXPECT_EQ(decodeProfileValue(settingsIni().readString(Key::ProfileNickname)),
                          "carl");
                IniFile golf(path("Golf.ini"));
                EXPECT_TRUE(golf.valueExists("Profile", "Maker"));
                EXPECT_FALSE(golf.valueExists("Profile", "Model"));

                // A new nickname typed after the first store must not replace "carl", as the
                // second opening shows.
                p.nickname->clear();
                QTest::keyClicks(p.nickname, "someone else");
                for (QLineEdit *e : {p.model, p.fullmodelname, p.productionyear, p.powerkw,
                                     p.powerhp, p.enginesize})
                    QTest::keyClicks(e, "1");
                for (QComboBox *b : {p.transmission, p.fueltype, p.calculation})
                    QTest::keyClicks(b->lineEdit(), "x");
                QTest::mouseClick(p.okbtn, Qt::LeftButton);
                EXPECT_FALSE(p.isVisible());
            });
        // With every vehicle key filled in, the profile is complete and upload turns on.
        EXPECT_TRUE(v.uploadbtn->isEnabled());
        withModalDialog<Tprofilefrm>([&] { QTest::mouseClick(v.profilebtn, Qt::LeftButton); },
                                     [&](Tprofilefrm &p) {
                                         EXPECT_EQ(p.nickname->text(), "carl");
                                         // Once stored, the nickname, password confirmation and
                                         // vehicle name are locked, and the password shows a
                                         // placeholder.
                                         EXPECT_FALSE(p.nickname->isEnabled());
                                         EXPECT_EQ(p.password->text(),
                                                   Tprofilefrm::storedPasswordPlaceholder());
                                         EXPECT_FALSE(p.passwordagain->isEnabled());
                                         EXPECT_FALSE(p.vehiclename->isEnabled());
                                         screenshot(&p, QStringLiteral("profile-dialog"));
                                         QTest::mouseClick(p.cancelbtn, Qt::LeftButton);
                                     });
    });
    // The stored password decrypts to 64 characters, not the two typed.
    EXPECT_EQ(DecryptStr(settingsIni().readString(Key::ProfilePassword).toLatin1()).size(), 64);

    // One vehicle key missing: no upload.
    IniFile(path("Golf.ini")).deleteKey("Profile", "Enginesize");
    inView([](Tonlinedbfrm &v) { EXPECT_FALSE(v.uploadbtn->isEnabled()); });
}

namespace {
// Passes every prompt on, noting whether the hourglass was up while it showed.
class CursorWatch : public Prompter {
public:
    // Installs itself as the prompter for its lifetime and puts the inner one back on destruction,
    // so its scope bounds what it records.
    explicit CursorWatch(Prompter &inner) : inner_(inner) { setPrompter(this); }
    ~CursorWatch() override { setPrompter(&inner_); }
    std::vector<bool> busy;
    Button message(Icon icon, const QString &text, Buttons buttons,
                   const QString &title) override {
        // Records whether an override cursor was set while the box was shown.
        busy.push_back(QApplication::overrideCursor() != nullptr);
        return inner_.message(icon, text, buttons, title);
    }
    QString openFileName(const QString &c, const QString &f, const QString &x) override {
        return inner_.openFileName(c, f, x);
    }
    QString saveFileName(const QString &c, const QString &f, const QString &x) override {
        return inner_.saveFileName(c, f, x);
    }
    QString folderName(const QString &c, const QString &f) override {
        return inner_.folderName(c, f);
    }
    bool inputText(const QString &c, const QString &l, QString &v) override {
        return inner_.inputText(c, l, v);
    }

private:
    Prompter &inner_;
};
} // namespace

TEST_F(OnlineDbWindowTest, TheUploadAsksAndSends) {
    openGolf();
    writeFullProfile();
    // Marks the vehicle as changed since its last upload.
    ws().setNeedUpload(true);
    CursorWatch watch(prompts);
    inView([&](Tonlinedbfrm &v) {
        ASSERT_TRUE(v.uploadbtn->isEnabled());
        // Answering No to the question sends nothing and keeps the vehicle marked.
        prompts.answer(Prompter::No);
        QTest::mouseClick(v.uploadbtn, Qt::LeftButton);
        EXPECT_EQ(v.table().rows(), 4);
        EXPECT_TRUE(ws().needUpload());
        prompts.answer(Prompter::Yes);
        QTest::mouseClick(v.uploadbtn, Qt::LeftButton);
        // The confirmed upload appears as a fifth row in the reloaded table.
        EXPECT_EQ(v.table().rows(), 5);
        EXPECT_FALSE(ws().needUpload());
    });
    // mes(87) was asked once per click.
    EXPECT_EQ(prompts.texts().count(mes(87)), 2);
    // The backup copy is named after the profile's user id 1234567.
    EXPECT_TRUE(servers.has("fendelquist/onlinedb/backup/1234567.zip"));
    // The question is asked under the arrow, not the hourglass.
    EXPECT_EQ(watch.busy, std::vector<bool>(watch.busy.size(), false));
    EXPECT_GE(watch.busy.size(), 2u);
}

TEST_F(OnlineDbWindowTest, AutoUploadRunsAtNewAndExitAskingFirst) {
    const struct {
        const char *what, *vehicle;
        // Closes the vehicle in a way that should trigger auto-upload.
        std::function<void()> closing;
    } closings[] = {
        {"New", "Golf", [&] { press("newfilebtn"); }},
        {"exit", "Polo", [&] { w->close(); }},
    };
    int uploads = 0;
    // Adds 1 for each Upload step and 0 for any other step.
    ws().steps().setObserver([&](Step s) { uploads += s == Step::Upload; });
    for (const auto &[what, vehicle, closing] : closings) {
        // The queued file name lets the save button store and open this vehicle under a name of
        // its own.
        prompts.answerFile(path(vehicle));
        press("savebtn");
        ASSERT_TRUE(ws().isOpen()) << what;
        writeFullProfile(QLatin1String(vehicle) + ".ini");
        settingsIni().writeBool(Key::AutoUpload, true);
        uploads = 0;
        ws().setNeedUpload(true);
        // The answer No is queued for mes(87), which each closing asks exactly once while one
        // Upload step is still recorded.
        prompts.answer(Prompter::No);
        const qsizetype asked = prompts.texts().size();
        closing();
        EXPECT_EQ(uploads, 1) << what;
        EXPECT_EQ(prompts.texts().mid(asked), QStringList{mes(87)}) << what;
        // The view is not left open by the auto-upload.
        EXPECT_FALSE(view()->isVisible()) << what;
    }
    // Clears the observer, since it captures the local uploads counter.
    ws().steps().setObserver({});
}

// A settings file that cannot be written, then the four actions of the
// online windows that write it: each reports the file in a box, and the
// program goes on to the next.
TEST_F(OnlineDbWindowTest, ASettingsFileThatCannotBeWrittenIsReportedByEveryAction) {
    openGolf();
    publishMessageFolder(folder, servers);
    settingsIni().writeBool(Key::AllowAdminMes, true);
    // One message is published and fetched with messages allowed, so sending is enabled.
    publishMessage(servers, 1, {"01.02.2026", "Maker", "48", "All users", "A001", "hi", "Text"});
    servers.put("fendelquist/message/mesid.txt", "1");
    click("checkmessagebtn"); // one message, and sending enabled
    ASSERT_EQ(ws().messageGrid().rows(), 1);
    const QString settingsFile = path(SettingsIni::FileName);
    // If the platform cannot make the file read-only, the test is skipped instead of failing.
    UnwritableFolder readOnly(settingsFile);
    if (!readOnly.ok())
        GTEST_SKIP() << "the settings file cannot be made read-only here";

    // Each action adds a box naming the file it could not write.
    auto reported = [&](const char *what, const std::function<void()> &action) {
        const size_t before = prompts.shown().size();
        action();
        ASSERT_GT(prompts.shown().size(), before) << what;
        EXPECT_TRUE(prompts.shown().at(before).text.startsWith("EIniFileException: "))
            << what << ": " << prompts.shown().at(before).text;
        EXPECT_TRUE(prompts.shown().at(before).text.contains(settingsFile))
            << what << ": " << prompts.shown().at(before).text;
    };
    reported("NextGrid14DblClick", [&] {
        // The message is not opened: the failure comes first.
        w->pagesWidget()->setCurrentIndex(Tmainfrm::MessagesPageIndex);
        GridView *grid = w->findChild<MessagesPage *>()->gridView();
        const QPoint at = grid->cellRect(0, MessageCol::Subject).center();
        QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->table()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
    withModalDialog<Tsendfrm>([&] { click("sendmailbtn"); },
                              [&](Tsendfrm &s) {
                                  // Clicking to2 in the send dialog writes the settings file.
                                  reported("to2Click",
                                           [&] { QTest::mouseClick(s.to2, Qt::LeftButton); });
                                  s.reject();
                              });
    inView([&](Tonlinedbfrm &v) {
        reported("autouploadClick", [&] { QTest::mouseClick(v.autoupload, Qt::LeftButton); });
        // Without a user id the profile dialog makes one as it shows.
        readOnly.restore();
        settingsIni().deleteKey(Key::UserID);
        UnwritableFolder readOnlyAgain(settingsFile);
        reported("profilefrm.FormShow", [&] {
            withModalDialog<Tprofilefrm>([&] { QTest::mouseClick(v.profilebtn, Qt::LeftButton); },
                                         [&](Tprofilefrm &p) { p.reject(); });
        });
    });
    // Still running, and the window still answers.
    auto *allow = child<QCheckBox>("allowadminmes");
    QTest::mouseClick(allow, Qt::LeftButton);
    // The switch and the stored value agree once the file can be written again.
    EXPECT_EQ(settingsIni().readBool(Key::AllowAdminMes), allow->isChecked());
    EXPECT_TRUE(w->isVisible());

    // A stored vehicle value too long to decode (a shared folder's ".ini"):
    // the dialog reports it and opens all the same.
    IniFile(path("Golf.ini")).writeString("Profile", "Maker", QString(2000, 'A'));
    inView([&](Tonlinedbfrm &v) {
        const size_t before = prompts.shown().size();
        withModalDialog<Tprofilefrm>([&] { QTest::mouseClick(v.profilebtn, Qt::LeftButton); },
                                     [&](Tprofilefrm &p) { p.reject(); });
        ASSERT_EQ(prompts.shown().size(), before + 1);
        EXPECT_TRUE(prompts.shown().back().text.contains("2000 characters is too long"))
            << prompts.shown().back().text;
    });
}
