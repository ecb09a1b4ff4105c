/*
 * Checks that texts from a .lng file replace captions, hints, combo items, button-group texts, tab
 * titles and grid headers across forms already open, and that a dialog created later is translated
 * when it registers. Choosing a language also loads the matching .mes message table and records
 * its name in fendelquist.ini. Switching to a file without texts brings back the built-in ones. A
 * language stored in the settings is applied at start, and cancelling the file prompt leaves the
 * texts as they are.
 */
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "grid/ui/languagemanager.h"
#include "testsupport.h"

namespace {

// A dialog made after the language was chosen.
class Tprobefrm : public QDialog {
    Q_OBJECT
public:
    // The translation uses the section [Tprobefrm] and child object names, so the label is created
    // and named before registerForm is called.
    Tprobefrm() {
        setObjectName(QStringLiteral("probefrm"));
        setWindowTitle(QStringLiteral("Probe"));
        auto *l = new QLabel(QStringLiteral("Name"), this);
        l->setObjectName(QStringLiteral("namelbl"));
        lngManager().registerForm(this);
    }
    // Unregistering balances the registration made in the constructor, so the manager is not left
    // pointing at a destroyed dialog.
    ~Tprobefrm() override { lngManager().unregisterForm(this); }
};

class Language : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;

    // English.lng has only an empty section, so switching to it restores the built-in texts.
    // Deutsch.lng also has Items[99], past the combo's last item, and Exit1.Visible, which must
    // not be applied.
    void writeLanguages() {
        folder.write(QStringLiteral("language/English.lng"), "[Tmainfrm]\r\n");
        folder.write(QStringLiteral("language/Deutsch.lng"),
                     "[Tmainfrm]\r\n"
                     "Exit1.Caption=Beenden\r\n"
                     "exitbtn.Hint=Programm beenden\r\n"
                     "listcombo.Items[1]=Stadt\r\n"
                     "listcombo.Items[99]=nirgends\r\n"
                     "calcmethod.Items[2]=Liter / km\r\n"
                     "TntTabSheet14.Caption=Fahrzeugdaten\r\n"
                     "NxTextColumn96.Header.Caption=Reise\r\n"
                     "Exit1.Visible=False\r\n"
                     "[Tprobefrm]\r\n"
                     "Caption=Probe DE\r\n"
                     "namelbl.Caption=Name DE\r\n");
        // The message file starts with a UTF-8 byte order mark; its first line is what mes(0)
        // returns once Deutsch is chosen.
        folder.write(QStringLiteral("language/Deutsch.mes"), "\xEF\xBB\xBF"
                                                             "Speichern?\r\n");
    }
};

TEST_F(Language, SetLanguageTranslatesEveryFormAtOnceAndBack) {
    writeLanguages();
    Tmainfrm w;
    EXPECT_EQ(mes(0), "Save changes?");
    QAction *exit = w.findChild<QAction *>(QStringLiteral("Exit1"));
    QComboBox *filter = w.findChild<QComboBox *>(QStringLiteral("listcombo"));
    QButtonGroup *method = w.findChild<QButtonGroup *>(QStringLiteral("calcmethod"));
    ASSERT_TRUE(exit && filter && method);
    EXPECT_EQ(exit->text(), "Exit");

    prompts.answerFile(folder.file(QStringLiteral("language/Deutsch.lng")));
    w.findChild<QAction *>(QStringLiteral("SetLanguage1"))->trigger();
    EXPECT_EQ(exit->text(), "Beenden");
    EXPECT_TRUE(exit->isVisible()); // only texts are taken from the file
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("exitbtn"))->toolTip(), "Programm beenden");
    EXPECT_EQ(filter->itemText(1), "Stadt");
    // The count stays at 4: an index beyond the existing items adds no entry.
    EXPECT_EQ(filter->count(), 4);
    EXPECT_EQ(method->button(2)->text(), "Liter / km");
    EXPECT_EQ(w.pagesWidget()->tabText(Tmainfrm::VehicleDataPageIndex), "Fahrzeugdaten");
    EXPECT_EQ(w.workspace().grid(Module::Trips).column(0).header, "Reise");
    EXPECT_EQ(mes(0), "Speichern?");
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("fendelquist.ini")))
                  .contains(QStringLiteral("LanguageMes=Deutsch.mes")),
              true);

    // A form made later is translated as it is made.
    {
        Tprobefrm probe;
        EXPECT_EQ(probe.windowTitle(), "Probe DE");
        EXPECT_EQ(probe.findChild<QLabel *>(QStringLiteral("namelbl"))->text(), "Name DE");
    }

    // English has none of these texts: the built-in ones come back.
    prompts.answerFile(folder.file(QStringLiteral("language/English.lng")));
    w.findChild<QAction *>(QStringLiteral("SetLanguage1"))->trigger();
    EXPECT_EQ(exit->text(), "Exit");
    EXPECT_EQ(filter->itemText(1), "Urban (town)");
    EXPECT_EQ(w.workspace().grid(Module::Trips).column(0).header, "Trip Name");
    // English has no .mes file, so the message table loaded from Deutsch.mes stays in force.
    EXPECT_EQ(mes(0), "Speichern?"); // no English.mes: the table stays
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(Language, StartUpAppliesTheStoredLanguageAndCancelChangesNothing) {
    writeLanguages();
    // The language is stored before the window exists, so the constructor applies it at start.
    IniFile(folder.file(QStringLiteral("fendelquist.ini")))
        .writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                     QStringLiteral("Deutsch.lng"));
    auto w = std::make_unique<Tmainfrm>();
    QAction *exit = w->findChild<QAction *>(QStringLiteral("Exit1"));
    EXPECT_EQ(exit->text(), "Beenden");
    EXPECT_EQ(mes(0), "Save changes?"); // LanguageMes is empty: English.mes is missing
    // An empty answer acts as a cancelled file dialog; the German texts must remain.
    prompts.answerFile(QString());
    w->findChild<QAction *>(QStringLiteral("SetLanguage1"))->trigger();
    EXPECT_EQ(exit->text(), "Beenden");

    // A later start without language files keeps the built-in texts.
    w.reset();
    // With both .lng files gone, the stored Deutsch.lng can no longer be read at the next start.
    QFile::remove(folder.file(QStringLiteral("language/Deutsch.lng")));
    QFile::remove(folder.file(QStringLiteral("language/English.lng")));
    w = std::make_unique<Tmainfrm>();
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("Exit1"))->text(), "Exit");
}

} // namespace

#include "languagemanager_test.moc"
