// The password login as a user meets it: setting the password through the
// File menu's dialog, and the question at start before the last vehicle is
// reopened.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "app/passwordhash.h"
#include "app/ui/mainfrm.h"
#include "app/ui/pwdfrm.h"
#include "app/ui/shellcommands.h"
#include "app/ui/splashscreen.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "modaldialog.h"
#include "testsupport.h"
#include "vehicletoreopen.h"

namespace {
// Types as a user does; characters without a key of their own arrive as an
// input method would hand them over.
void type(QLineEdit *edit, const QString &text) {
    // Walks the text one character at a time. Codes below 0x80 go through a real key click, and
    // anything above is inserted straight into the edit. In "s3cret \"=\" é", only the é (0xE9) is
    // inserted; every other character is keyed.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            edit->insert(QString(c));
    }
}

// gtest builds a fresh fixture for each test, so every test starts with its own folder and its own
// scripted prompter.
class PasswordLogin : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;

    QString ini(const QString &section, const QString &key) const {
        return IniFile(folder.file("fendelquist.ini")).readString(section, key, "<none>");
    }
    // Writes straight to the file, so a value set before the main window is built is what start-up
    // reads.
    void set(const QString &section, const QString &key, const QString &value) {
        IniFile(folder.file("fendelquist.ini")).writeString(section, key, value);
    }

    void vehicleToReopen() { saveVehicleToReopen(folder, prompts); }
};
} // namespace

// Drives the File menu's dialog four times. After each OK it checks the last message, both
// switches and what Login/Password holds. A password that was accepted must be stored only as a
// verifiable key, never as its text.
TEST_F(PasswordLogin, SettingThePasswordStoresOnlyItsKey) {
    Tmainfrm w;
    // Kept so that, after all steps, the dialog can be checked to be closed.
    Tsetpwdfrm *dlg = w.shell->setpwdfrm;
    // Each step's settings: the text for each password box, whether usepwd is ticked, the mes()
    // entry expected last, the value both Pst and Lgn must hold, and whether OK is refused.
    struct Step {
        const char *pwd1, *pwd2;
        bool use;
        int line; // message shown
        const char *protection;
        bool staysOpen;
    } steps[] = {
        {"s3cret \"=\" \u00e9", "s3cret \"=\" \u00e9", true, 63, "1", false},
        // A confirmation that differs changes nothing, protection included.
        {"other", "Other", true, 64, "1", true},
        {"next", "next", false, 64, "0", false},
        {"", "", true, 64, "0", false},
    };
    // A refused step must leave the key exactly as the step before stored it. The differing
    // confirmation must still hold the key from the first step.
    QString previous = "<none>";
    for (const Step &s : steps) {
        // The first lambda opens the dialog and the second drives it while it is up. The result
        // tells whether a Tsetpwdfrm was shown at all.
        const bool shown = withModalDialog<Tsetpwdfrm>(
            [&] { w.shell->SetPasswordLogin1Click(); },
            [&](Tsetpwdfrm &d) {
                // The dialog starts blank and unticked even after an earlier step stored a
                // password.
                EXPECT_EQ(d.pwd1->text(), ""); // every showing starts empty
                EXPECT_FALSE(d.usepwd->isChecked());
                type(d.pwd1, QString::fromUtf8(s.pwd1));
                type(d.pwd2, QString::fromUtf8(s.pwd2));
                d.usepwd->setChecked(s.use);
                // Here the differing pair gives mes(64) and keeps the dialog open. The matching
                // pair gives mes(63) and closes it.
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                EXPECT_EQ(d.isVisible(), s.staysOpen);
                // Only the refused step is still up here; Cancel closes it so the modal run can
                // return.
                if (d.isVisible())
                    QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
            });
        ASSERT_TRUE(shown);
        // Guards last(), which must not be called on an empty list.
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_EQ(prompts.texts().last(), mes(s.line)) << s.pwd1;
        // Pst and Lgn move together. The empty pair with the box ticked still leaves both at "0",
        // just as an unticked box does.
        EXPECT_EQ(ini("Settings", "Pst"), s.protection) << s.pwd1;
        EXPECT_EQ(ini("Settings", "Lgn"), s.protection) << s.pwd1;
        const QString stored = ini("Login", "Password");
        if (s.staysOpen) {
            EXPECT_EQ(stored, previous);
        } else if (*s.pwd1) {
            // The stored value must have the hash form, must not contain the typed text, and must
            // verify against it.
            EXPECT_TRUE(passwordhash::isWellFormed(stored)) << stored;
            EXPECT_FALSE(stored.contains(QString::fromUtf8(s.pwd1)));
            EXPECT_EQ(passwordhash::verify(QString::fromUtf8(s.pwd1), stored),
                      passwordhash::Check::Match);
        } else {
            EXPECT_EQ(stored, ""); // an empty password stores nothing that could match
        }
        // Carried forward so a later refused step can be compared with it.
        previous = stored;
    }
    // The refused step was closed by Cancel, so no showing leaves the dialog up.
    EXPECT_FALSE(dlg->isVisible());
}

// Three ways out of the start-up login without the right password are tried. Each must end the
// program with no vehicle loaded, the vehicle's file untouched and no message shown.
TEST_F(PasswordLogin, WithoutThePasswordNoVehicleIsOpenedAndTheProgramEnds) {
    vehicleToReopen();
    // The vehicle file's bytes before any start. Any lock written by an open would change them.
    const QByteArray vehicleIni = folder.read("Golf.ini");
    set("Login", "Password", passwordhash::hash("right one", 1000));
    set("Settings", "Lgn", "1");
    // Counts prompts up to here so all three ways together can be shown to add none.
    const size_t shownBefore = prompts.shown().size();

    // A wrong password stays in the dialog; the close box then ends the program.
    const std::function<void(Tpwdfrm *)> ways[] = {
        [](Tpwdfrm *d) {
            // OK with a wrong password keeps the dialog up, and close() then leaves it as the
            // close box would.
            QTest::keyClicks(d->pwd1, "wrong");
            QTest::mouseClick(d->okbtn, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            d->close();
        },
        [](Tpwdfrm *d) { QTest::mouseClick(d->cancelbtn, Qt::LeftButton); },
        [](Tpwdfrm *d) {
            // "right on" differs from "right one" only by the missing final letter. Escape
            // abandons it without it ever being checked.
            QTest::keyClicks(d->pwd1, "right on");
            QTest::keyClick(d, Qt::Key_Escape);
        },
    };
    for (const auto &way : ways) {
        // Building the window inside the opener is what brings up the login. The optional lets
        // each way start a fresh window.
        std::optional<Tmainfrm> w;
        withModalDialog<Tpwdfrm>([&] { w.emplace(); }, [&](Tpwdfrm &d) { way(&d); });
        // Each exit leaves the program terminated, the workspace closed and the fuel grid empty.
        EXPECT_TRUE(w->terminated());
        EXPECT_FALSE(w->workspace().isOpen());
        EXPECT_EQ(w->workspace().grid(Module::Fuel).rows(), 0);
        EXPECT_EQ(folder.read("Golf.ini"), vehicleIni); // no lock taken
    }
    EXPECT_EQ(prompts.shown().size(), shownBefore); // a wrong password gives no message
}

TEST_F(PasswordLogin, TheRightPasswordOpensTheVehicle) {
    vehicleToReopen();
    set("Login", "Password", passwordhash::hash("right one", 1000));
    set("Settings", "Pst", "1");
    std::optional<Tmainfrm> w;
    withModalDialog<Tpwdfrm>([&] { w.emplace(); },
                             [](Tpwdfrm &d) {
                                 QTest::keyClicks(d.pwd1, "right one");
                                 // Return in the password box accepts it as OK would.
                                 QTest::keyClick(d.pwd1, Qt::Key_Return);
                             });
    EXPECT_FALSE(w->terminated());
    EXPECT_TRUE(w->workspace().isOpen());
    EXPECT_EQ(w->workspace().grid(Module::Fuel).rows(), 1);
    // Opening the vehicle marks its file locked under Connect, unlike every failed login above.
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Connect", "Locked", {}), "1");
    w->exitbtnClick();
}

TEST_F(PasswordLogin, TheLoginShowsCentredWithTheSplashGone) {
    set("Login", "Password", passwordhash::hash("right one", 1000));
    set("Settings", "Pst", "1");
    TSplashScreen splash;
    splash.show();
    // Waiting for the splash to be exposed means a hidden splash later shows the login took it
    // down, not that it never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    std::optional<Tmainfrm> w;
    withModalDialog<Tpwdfrm>(
        [&] { w.emplace(); },
        [&splash](Tpwdfrm &d) {
            EXPECT_FALSE(splash.isVisible());
            const QPoint screen = d.screen()->availableGeometry().center();
            const QPoint centre = d.frameGeometry().center();
            // Allows up to 4 pixels of drift in x and y together; an offset of 2 and 2 still
            // passes.
            EXPECT_LE((centre - screen).manhattanLength(), 4) << centre.x() << "," << centre.y();
            // FQ_SCREENSHOT_DIR keeps the whole screen for a look.
            const QString shots = qEnvironmentVariable("FQ_SCREENSHOT_DIR");
            if (!shots.isEmpty() && QTest::qWaitForWindowExposed(&d)) {
                // Forces the dialog to draw before the screen is grabbed.
                d.repaint();
                d.screen()->grabWindow(0).save(shots + QStringLiteral("/login.png"));
            }
            QTest::keyClicks(d.pwd1, "right one");
            QTest::keyClick(d.pwd1, Qt::Key_Return);
        });
    EXPECT_FALSE(w->terminated());
}

// A switch that is no integer keeps the login; with no usable password
// stored (none, damaged, of another form) the login says so and takes a new
// one, typed twice, there and then.
TEST_F(PasswordLogin, WithNoUsablePasswordTheLoginTakesANewOne) {
    set("Settings", "Pst", "true");
    // Three unusable stored values, each run through a fresh start.
    for (const char *stored : {"", "pbkdf2-sha256$0$00$00", "plain text"}) {
        set("Login", "Password", QString::fromLatin1(stored));
        // Only the messages of this round are compared.
        const auto shownBefore = prompts.texts().size();
        std::optional<Tmainfrm> w;
        const bool asked = withModalDialog<Tpwdfrm>(
            [&] { w.emplace(); },
            [](Tpwdfrm &d) {
                // The notice and the second box appear only in this mode; a normal login hides
                // both.
                EXPECT_TRUE(d.nopwdlabel->isVisible());
                EXPECT_TRUE(d.pwd2->isVisible());
                type(d.pwd1, "new one");
                type(d.pwd2, "new once");
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                EXPECT_TRUE(d.isVisible()); // the two differ: nothing is stored
                // Only the confirmation is cleared; the first box keeps "new one".
                d.pwd2->clear();
                type(d.pwd2, "new one");
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
            });
        ASSERT_TRUE(asked) << stored;
        EXPECT_FALSE(w->terminated()) << stored;
        // The differing pair gives mes(64) and the matching pair gives mes(63), in that order.
        // These are the same two messages the File menu's dialog gives.
        EXPECT_EQ(prompts.texts().mid(shownBefore), QStringList({mes(64), mes(63)}));
        EXPECT_EQ(passwordhash::verify("new one", ini("Login", "Password")),
                  passwordhash::Check::Match);
        // "true" is no integer, yet it still counts as switched on and is not rewritten.
        EXPECT_EQ(ini("Settings", "Pst"), "true"); // the switch stays as it was
    }
    // The next start asks for the password just set, as always.
    std::optional<Tmainfrm> w;
    // The last round stored "new one", so this start takes the normal path.
    withModalDialog<Tpwdfrm>([&] { w.emplace(); },
                             [](Tpwdfrm &d) {
                                 EXPECT_FALSE(d.nopwdlabel->isVisible());
                                 EXPECT_FALSE(d.pwd2->isVisible());
                                 type(d.pwd1, "new one");
                                 QTest::keyClick(d.pwd1, Qt::Key_Return);
                             });
    EXPECT_FALSE(w->terminated());
}
