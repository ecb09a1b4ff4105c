// The settings dialog as a user drives it from File, Preferences, Settings.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/passwordhash.h"
#include "app/signaturertf.h"
#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "app/ui/shellcommands.h"
#include "base/formatconversion.h"
#include "base/formatsettings.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "modaldialog.h"
#include "online/ui/messagespage.h"
#include "reports/ui/reportspage.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"

namespace {
// A new main window is built for each test and dropped at its end, and the formats in force are
// put back.
class SettingsDialog : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    // Captured when the fixture is constructed, before SetUp builds the window.
    FormatSettings formatsBefore = formatSettings();
    std::unique_ptr<Tmainfrm> w;

    void SetUp() override { w = std::make_unique<Tmainfrm>(); }
    void TearDown() override {
        // The window goes first, then the formats in force before the test are restored for the
        // next one.
        w.reset();
        formatSettings() = formatsBefore; // the dialog puts new formats in force
    }

    // Opens the dialog from its menu item and runs `drive` on it while it is
    // up; Cancel closes what `drive` leaves open.
    void withDialog(const std::function<void(Tsetfrm *)> &drive) {
        // Triggers the menu action by its object name, as choosing it from the menu would.
        withModalDialog<Tsetfrm>(
            [this] { w->findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
            [&](Tsetfrm &d) {
                drive(&d);
                // Cancel is pressed only if `drive` left the dialog up, so the modal run always
                // ends.
                if (d.isVisible())
                    QTest::mouseClick(d.cancelbtn, Qt::LeftButton);
            });
    }

    // Focus, select all, Delete, then typing lets the field see real key events. An empty `text`
    // leaves the field empty.
    static void retype(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    QString stored(const char *key, const char *section = "Settings") const {
        return IniFile(folder.file("fendelquist.ini"))
            .readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
};
} // namespace

TEST_F(SettingsDialog, FieldsOnSeveralPagesReachTheFileAndTheWindowFollows) {
    // The spies count toggles, so the boxes can be shown to change once each rather than flip back
    // and forth.
    QSignalSpy labels(w->reportsPage->labelchk, &QCheckBox::toggled);
    QSignalSpy allow(w->messagesPage->allowadminmes, &QCheckBox::toggled);
    withDialog([&](Tsetfrm *d) {
        EXPECT_EQ(d->setpages->currentIndex(), 0);
        EXPECT_EQ(d->daterem->text(), "0"); // start-up stored the window's own 0
        // edt[7] is derived from other fields. Setting edt[0] to 40 moves it to 110 and red;
        // setting edt[3] to 20 then brings it back to 100 and green.
        EXPECT_EQ(d->edt[7]->text(), "100");
        EXPECT_TRUE(d->edt[7]->styleSheet().contains("0,128,0"));
        // Clicks 4 pixels from the box's left edge at mid-height, where its indicator sits.
        QTest::mouseClick(d->ch[2], Qt::LeftButton, {}, QPoint(4, d->ch[2]->height() / 2));
        d->setpages->setCurrentIndex(1);
        retype(d->currency, "HUF");
        retype(d->distance, ""); // an empty unit keeps the stored one
        d->setpages->setCurrentIndex(3);
        QTest::mouseClick(d->ch[14], Qt::LeftButton, {}, QPoint(4, d->ch[14]->height() / 2));
        retype(d->usernameedt, "Kim");
        d->setpages->setCurrentIndex(4);
        retype(d->edt[0], "40");
        EXPECT_EQ(d->edt[7]->text(), "110");
        EXPECT_TRUE(d->edt[7]->styleSheet().contains("255,0,0"));
        retype(d->edt[3], "20");
        EXPECT_EQ(d->edt[7]->text(), "100");
        EXPECT_TRUE(d->edt[7]->styleSheet().contains("0,128,0"));
        d->setpages->setCurrentIndex(6);
        QTest::mouseClick(d->ch[17], Qt::LeftButton, {}, QPoint(4, d->ch[17]->height() / 2));
        QTest::mouseClick(d->ch[19], Qt::LeftButton, {}, QPoint(4, d->ch[19]->height() / 2));
        d->setpages->setCurrentIndex(7);
        // The note's text is typed, selected, and given formatting by the two tool buttons. It
        // reads back from signature.rtf as bold and red.
        d->TntRichEdit1->setFocus();
        QTest::keyClicks(d->TntRichEdit1, "Kim Ltd");
        d->TntRichEdit1->selectAll();
        QTest::mouseClick(d->findChild<QToolButton *>("TntButton2"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QToolButton *>("TntButton11"), Qt::LeftButton);
        // OK with every field acceptable closes the dialog and writes all pages at once.
        QTest::mouseClick(d->okbtn, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(stored("AutoSave"), "1");
    EXPECT_EQ(stored("Currency"), "HUF");
    EXPECT_EQ(stored("Distance"), "km"); // written by start-up, kept by the dialog
    EXPECT_EQ(stored("DateBefore"), "0");
    EXPECT_EQ(stored("UserName"), "Kim");
    EXPECT_EQ(stored("AllowAdminMes"), "1");
    EXPECT_EQ(stored("FlexLabel"), "0");
    EXPECT_EQ(stored("MaintenanceThreeMonth", "HealthIndex"), "40");
    EXPECT_EQ(stored("ThreeMonthsFuelAverage", "HealthIndex"), "20");
    // Setting UserName does not create UserID.
    EXPECT_EQ(stored("UserID"), "<none>");
    // The boxes of the main window follow; their own handlers ran once each.
    EXPECT_TRUE(w->messagesPage->allowadminmes->isChecked());
    EXPECT_FALSE(w->reportsPage->labelchk->isChecked());
    EXPECT_EQ(labels.count(), 1);
    // The six boxes of the main window, in order, against the values they must end with.
    const bool boxes[] = {
        w->messagesPage->allowadminmes->isChecked(), w->messagesPage->checkadminmes->isChecked(),
        w->messagesPage->newmessage->isChecked(),    w->reportsPage->labelchk->isChecked(),
        w->reportsPage->legendchk->isChecked(),      w->reportsPage->dchk->isChecked()};
    const bool expected[] = {true, false, false, false, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(boxes[i], expected[i]) << "box " << i;
    EXPECT_EQ(stored("Flex3D"), "1");
    EXPECT_EQ(allow.count(), 1);
    // Network mode stays on: its submenu is enabled.
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("NetworkMode1"))->isEnabled());
    // rtf::read gives no value for a file it cannot parse. Here it must hold exactly one paragraph
    // of one run.
    const auto note = rtf::read(folder.read("signature.rtf"));
    ASSERT_TRUE(note.has_value());
    ASSERT_EQ(note->paragraphs.size(), 1);
    ASSERT_EQ(note->paragraphs[0].size(), 1);
    EXPECT_EQ(note->paragraphs[0][0].text, "Kim Ltd");
    EXPECT_TRUE(note->paragraphs[0][0].bold);
    EXPECT_EQ(note->paragraphs[0][0].color, std::optional<quint32>(0xff0000));

    // The next showing loads what was stored, the note included.
    withDialog([](Tsetfrm *d) {
        EXPECT_TRUE(d->ch[2]->isChecked());
        EXPECT_EQ(d->currency->text(), "HUF");
        EXPECT_EQ(d->TntRichEdit1->toPlainText(), "Kim Ltd");
        EXPECT_TRUE(d->iniviewer->toPlainText().contains("Currency=HUF"));
    });
}

// Cancel leaves the settings file byte for byte as it was and creates no signature file.
TEST_F(SettingsDialog, CancelAndARefusedFieldWriteNothing) {
    const QByteArray before = folder.read("fendelquist.ini");
    withDialog([&](Tsetfrm *d) {
        QTest::mouseClick(d->ch[0], Qt::LeftButton, {}, QPoint(4, d->ch[0]->height() / 2));
        retype(d->currency, "XYZ");
        d->TntRichEdit1->setPlainText("note");
        QTest::mouseClick(d->cancelbtn, Qt::LeftButton);
    });
    EXPECT_EQ(folder.read("fendelquist.ini"), before);
    EXPECT_FALSE(folder.exists("signature.rtf"));

    // A refused field is named, on its page in front, with the focus and
    // the text typed.
    struct Case {
        // A member pointer picks a named field; when it is null, `index` picks one of edt.
        QLineEdit *Tsetfrm::*single;
        int index; // into edt when `single` is null
        const char *typed, *said;
    } cases[] = {
        {nullptr, 0, "12.5", // the health index reads whole numbers only
         "EConvertError: Maintenance cost of the last 3 months: '12.5'"},
        {&Tsetfrm::accuracy, 0, "4o", "EConvertError: Odometer offset: '4o'"},
        {&Tsetfrm::daterem, 0, "3o", "EConvertError: Early reminder - Date: '3o'"},
        {nullptr, 9, "x", "EConvertError: Indicator red limit (%): 'x'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        withDialog([&](Tsetfrm *d) {
            // Each showing starts from the file, so "XYZ" typed in an earlier showing was never
            // kept.
            EXPECT_EQ(d->currency->text(), "EUR"); // the abandoned edit is gone
            // A second edited field makes sure a refusal also holds back the changes that are
            // valid.
            retype(d->currency, "XYZ");
            QLineEdit *field = c.single ? d->*c.single : d->edt[size_t(c.index)];
            retype(field, c.typed);
            // Page 0 is put in front first, so finding the field's page in front afterwards shows
            // the dialog moved there.
            d->setpages->setCurrentIndex(0);
            QTest::mouseClick(d->okbtn, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->setpages->currentWidget()->isAncestorOf(field));
            EXPECT_EQ(d->focusWidget(), field);
            EXPECT_EQ(field->text(), c.typed);
        });
        // A refused OK writes nothing, and the message starts with the text listed for the case.
        EXPECT_EQ(folder.read("fendelquist.ini"), before);
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_TRUE(prompts.texts().last().startsWith(c.said)) << prompts.texts().last();
    }
}

TEST_F(SettingsDialog, CalculatorAndTheButtonsThatPressTheWindows) {
    // The one scripted answer must be used during the dialog; scriptDone() at the end confirms it
    // was.
    prompts.answerText("3");
    withDialog([&](Tsetfrm *d) {
        d->setpages->setCurrentIndex(2);
        // A t of 0 raises a division error and leaves res unchanged; a t of 3 gives 33.33.
        retype(d->t, "0");
        QTest::mouseClick(d->findChild<QPushButton *>("calcbtn"), Qt::LeftButton);
        EXPECT_EQ(d->res->text(), "1"); // the division error leaves it as it was
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_TRUE(prompts.texts().last().startsWith("EZeroDivide: "));
        retype(d->t, "3");
        QTest::mouseClick(d->findChild<QPushButton *>("calcbtn"), Qt::LeftButton);
        EXPECT_EQ(d->res->text(), "33.33");
        QTest::mouseClick(d->findChild<QPushButton *>("copybtn"), Qt::LeftButton);
        EXPECT_EQ(d->accuracy->text(), "33.33");
        d->setpages->setCurrentIndex(1);
        // These two buttons store DecimalQ and Alignment at once, and Cancel does not undo them.
        QTest::mouseClick(d->findChild<QToolButton *>("setqbtn"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QToolButton *>("setrightalignmentbtn"), Qt::LeftButton);
        // Information about odometer accuracy presses the fuel page's button,
        // which shows the accuracy help window over the dialog.
        d->setpages->setCurrentIndex(2);
        QString helpShown;
        // The zero-delay timer fires inside the help window's own modal run and closes it, so the
        // click returns.
        QTimer::singleShot(0, d, [d, &helpShown] {
            QWidget *help = QApplication::activeModalWidget();
            // If no other modal window came up, the settings dialog itself is left open.
            if (help && help != d) {
                helpShown = QString::fromLatin1(help->metaObject()->className());
                help->close();
            }
        });
        QTest::mouseClick(d->findChild<QPushButton *>("infobtn"), Qt::LeftButton);
        EXPECT_EQ(helpShown, "Taccuracyfrm");
    });
    EXPECT_EQ(stored("DecimalQ"), "3");
    EXPECT_EQ(stored("Alignment"), "2");
    EXPECT_EQ(stored("OdometerOffset"), "<none>"); // cancelled
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(SettingsDialog, OkWithoutChangesKeepsEverySwitchAsItWas) {
    // What the program runs with on a settings file that holds only what
    // start-up wrote.
    auto inForce = [] {
        QStringList values;
        // Reads every Bool and Integer key as the program sees it, defaults included, so unwritten
        // keys are compared too.
        for (const SettingKey *k : Key::All)
            if (k->type == SettingType::Bool)
                values << k->keyName() + u'=' + QString::number(settingsIni().readBool(*k));
            else if (k->type == SettingType::Integer)
                values << k->keyName() + u'=' + QString::number(settingsIni().readInteger(*k));
        return values;
    };
    const QStringList before = inForce();
    // OK with nothing edited must leave every such value as it was before.
    withDialog([](Tsetfrm *d) { QTest::mouseClick(d->okbtn, Qt::LeftButton); });
    EXPECT_EQ(inForce(), before);
    EXPECT_EQ(stored("RealTimeDBControl"), "1");
    EXPECT_EQ(stored("SetFirstFuelDistanceZero"), "1");
}

TEST_F(SettingsDialog, ANewDateFormatRewritesTheOpenDatesAndPasswordsStayHidden) {
    IniFile(folder.file("fendelquist.ini"))
        .writeString("Login", "Password", passwordhash::hash("pw", 1000));
    // The length is given explicitly because the bytes contain a zero.
    folder.write("signature.rtf", QByteArray("\x00\x01 binary \xff", 11));
    GridModel &fuel = w->workspace().grid(Module::Fuel);
    const int row = fuel.addRow();
    // The date is written in the format in force before the dialog.
    fuel.setCell(row, FuelCol::Date, formatSettings().formatDate(QDate(2024, 2, 3)));
    // Cleared so that changed() afterwards can only come from the dialog rewriting the date.
    w->workspace().setChanged(false);
    withDialog([&](Tsetfrm *d) {
        const QString viewer = d->iniviewer->toPlainText();
        // The viewer masks the stored key and shows none of its form.
        EXPECT_TRUE(viewer.contains("Password=********"));
        EXPECT_FALSE(viewer.contains("pbkdf2"));
        EXPECT_TRUE(d->TntRichEdit1->toPlainText().contains("binary"));
        d->setpages->setCurrentIndex(1);
        // With "-" as date separator and "yyyy/mm/dd" as format, 3 February 2024 reads
        // "2024-02-03". The slash in the format stands for the separator.
        retype(d->ds[1], "-");
        retype(d->ds[3], "yyyy/mm/dd");
        QTest::mouseClick(d->okbtn, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(fuel.cell(row, FuelCol::Date), "2024-02-03");
    EXPECT_EQ(fuel.date(row, FuelCol::Date), QDate(2024, 2, 3));
    EXPECT_TRUE(w->workspace().changed());
    EXPECT_EQ(stored("DateFormat"), "yyyy/mm/dd");
    // The unreadable note was not edited, so it stays as it was.
    EXPECT_EQ(folder.read("signature.rtf"), QByteArray("\x00\x01 binary \xff", 11));
}

TEST_F(SettingsDialog, EveryPageAndTheAboutBoxDraw) {
    // FQ_SCREENSHOT_DIR keeps a picture of each page for a look by eye.
    const QString shots = qEnvironmentVariable("FQ_SCREENSHOT_DIR");
    // Grabs the widget and requires more than 200 pixels of width. The picture is saved only when
    // the variable is set.
    auto keep = [&shots](QWidget *wgt, const QString &name) {
        const QPixmap shot = wgt->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 200) << name.toStdString();
        if (!shots.isEmpty())
            shot.save(QStringLiteral("%1/%2.png").arg(shots, name));
    };
    withDialog([&](Tsetfrm *d) {
        d->TntRichEdit1->setPlainText("Kim Ltd\nMain Street 1");
        for (int i = 0; i < d->setpages->count(); ++i) {
            d->setpages->setCurrentIndex(i);
            keep(d,
                 QStringLiteral("settings%1_%2").arg(i).arg(d->setpages->widget(i)->objectName()));
        }
    });
    // The About box is opened through the shell and must draw as well.
    withModalDialog([this] { w->shell->aboutbtnClick(); },
                    [&](QDialog &d) {
                        keep(&d, QStringLiteral("about"));
                        d.close();
                    });
}

// A locale's own formats pass the dialog, separators that coincide across
// kinds included, and so does setting them back where an earlier start had
// replaced them; a long time format that drops the minutes is refused
// before OK, naming the field and the time it cannot read back.
TEST_F(SettingsDialog, ALocalesOwnFormatsAreTakenAndATimeThatLosesItsMinutesIsNot) {
    // One locale and the separator an earlier start replaced: field 1 is the date separator and
    // field 2 the time separator.
    struct Case {
        const char *locale;
        int field;       // the separator an earlier start replaced
        QString own;     // the locale's
        QString earlier; // what it was replaced by
    };
    for (const Case &c : {Case{"de_CH", 1, ".", "/"}, Case{"fi_FI", 2, ".", ":"}}) {
        SCOPED_TRACE(c.locale);
        // Started under the locale: no formats of the settings file's own.
        {
            // Removes every format key in one batch, so the locale alone supplies the formats.
            IniFile::Batch batch(settingsIni());
            for (const SettingKey *k : FormatSettings::overrideKeys())
                batch.deleteKey(k->sectionName(), k->keyName());
            batch.commit();
        }
        const FormatSettings own = FormatSettings::fromLocale(QLocale(QLatin1String(c.locale)));
        formatSettings() = own;
        withDialog([&](Tsetfrm *d) {
            d->setpages->setCurrentIndex(1);
            EXPECT_EQ(d->ds[size_t(c.field)]->text(), c.own);
            QTest::mouseClick(d->okbtn, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        // OK with the locale's formats unedited keeps the same formats in force.
        EXPECT_TRUE(sameValueFormats(formatSettings(), own));

        // A copy of the locale's formats with only the chosen separator replaced.
        FormatSettings replaced = own;
        replaced.applyOverrides([&] {
            FormatSettings::Overrides o = own.overrides();
            o[size_t(c.field)] = c.earlier;
            return o;
        }());
        formatSettings() = replaced;
        // As an earlier version's dialog wrote them.
        settingsIni().writeString(*FormatSettings::overrideKeys()[size_t(c.field)], c.earlier);
        withDialog([&](Tsetfrm *d) {
            d->setpages->setCurrentIndex(1);
            // Typing back the locale's own separator must be taken, and the file then stores it.
            retype(d->ds[size_t(c.field)], c.own);
            QTest::mouseClick(d->okbtn, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_TRUE(sameValueFormats(formatSettings(), own));
        EXPECT_EQ(stored(c.field == 1 ? "DateSeparator" : "TimeSeparator"), c.own);

        const QByteArray before = folder.read("fendelquist.ini");
        const qsizetype told = prompts.texts().size();
        withDialog([&](Tsetfrm *d) {
            d->setpages->setCurrentIndex(1);
            // "h" as long time format drops the minutes and is refused on OK. The file stays
            // unchanged, exactly one message is added and the locale's formats stay in force.
            retype(d->ds[6], "h");
            QTest::mouseClick(d->okbtn, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
        });
        EXPECT_EQ(folder.read("fendelquist.ini"), before);
        ASSERT_EQ(prompts.texts().size(), told + 1);
        const QString said = prompts.texts().last();
        EXPECT_TRUE(said.contains("Long Time Format: it cannot read back the times it writes"))
            << said.toStdString();
        EXPECT_TRUE(sameValueFormats(formatSettings(), own));
    }
}
