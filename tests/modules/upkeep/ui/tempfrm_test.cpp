// The templates window driven as a user drives it from the maintenance
// page: Save without a file, adding items, Save As, Open, Rename, Delete and
// creating the maintenance rows.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "base/messagetable.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/upkeep/maintenancetemplate.h"
#include "modules/upkeep/ui/tempfrm.h"
#include "testsupport.h"
#include "typing.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"

namespace {

// Fixture that starts from the main window test base and switches to the maintenance page, so that
// module page's templates button can be clicked; the static helpers below act on the window's
// widgets directly, the way a user would.
class TemplateWindowTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        // A fatal failure in the base setup leaves no usable window, so the page switch is
        // skipped.
        if (HasFatalFailure())
            return;
        // withTemplates clicks the templatebtn of the maintenance module page, so that page is
        // made current first.
        w->pagesWidget()->setCurrentIndex(Tmainfrm::MaintenancePageIndex);
    }

    // Opens the window from the maintenance page and runs `steps` on it.
    void withTemplates(const std::function<void(Ttempfrm &)> &steps) {
        // The first lambda raises the Ttempfrm by clicking; the steps run while it is shown, and
        // each test here ends them by closing the window through Create, Close or reject.
        withModalDialog<Ttempfrm>(
            [this] {
                QTest::mouseClick(
                    w->modulePage(Module::Maintenance)->button(QStringLiteral("templatebtn")),
                    Qt::LeftButton);
            },
            steps);
    }

    // Types into the editable combo, then presses Add; an empty text adds no line, as the first
    // test shows.
    static void addItem(Ttempfrm &t, const QString &text) {
        t.tempitemlist->setEditText(text);
        QTest::mouseClick(t.addbtn, Qt::LeftButton);
    }
    // Reads the list texts in display order, which the tests show is sorted and keeps duplicates.
    static QStringList lines(const Ttempfrm &t) {
        QStringList out;
        for (int i = 0; i < t.templist->count(); ++i)
            out << t.templist->item(i)->text();
        return out;
    }
    // Clicks the centre of the item's rectangle on the viewport, so the selection comes through
    // the mouse as a user's would; that click is what enables Delete and Rename.
    static void clickLine(Ttempfrm &t, int row) {
        QListWidgetItem *item = t.templist->item(row);
        QTest::mouseClick(t.templist->viewport(), Qt::LeftButton, {},
                          t.templist->visualItemRect(item).center());
    }
    // True only if every given widget is enabled; an empty list gives true.
    static bool enabled(std::initializer_list<QWidget *> ws) {
        for (QWidget *x : ws)
            if (!x->isEnabled())
                return false;
        return true;
    }
};

TEST_F(TemplateWindowTest, BuildsATemplateAndCreatesTheMaintenanceRows) {
    openGolf();
    GridModel &fuel = ws().grid(Module::Fuel);
    // The window fills its odometer from this fuel row, which is why 950 is expected below.
    fuel.setCell(fuel.addRow(), FuelCol::Odometer, QStringLiteral("950"));
    // Cleared here so the final check shows that Create alone marked the workspace changed.
    ws().setChanged(false);
    std::vector<Step> steps;
    // Records every Step the workspace emits; the test expects none after the rows are made.
    ws().steps().setObserver([&](Step s) { steps.push_back(s); });

    withTemplates([&](Ttempfrm &t) {
        EXPECT_EQ(t.odometer->text(), "950");
        EXPECT_EQ(t.dateitem->date(), QDate::currentDate());
        // With no file chosen yet, all five of these start disabled.
        EXPECT_FALSE(t.saveasbtn->isEnabled() || t.addbtn->isEnabled() || t.entrybtn->isEnabled() ||
                     t.deletebtn->isEnabled() || t.renamebtn->isEnabled());

        // Save with no file falls through to Save As; cancelling it still
        // lets items be added and entries created.
        prompts.answerFile(QString());
        QTest::mouseClick(t.savebtn, Qt::LeftButton);
        EXPECT_TRUE(enabled({t.addbtn, t.entrybtn, t.saveasbtn}));
        EXPECT_EQ(t.currentFile(), "");
        // The save dialog is opened in the test folder.
        EXPECT_EQ(prompts.dialogFolders().last(), folder.path());

        addItem(t, QStringLiteral("Oil - Change"));
        addItem(t, QStringLiteral("Brakes - Check"));
        addItem(t, QStringLiteral("Oil - Change"));
        addItem(t, QString()); // nothing to add
        // The empty text added nothing; the duplicate stays, and the list comes out sorted.
        EXPECT_EQ(lines(t), (QStringList{"Brakes - Check", "Oil - Change", "Oil - Change"}));

        prompts.answerFile(path("yearly"));
        QTest::mouseClick(t.savebtn, Qt::LeftButton);
        // The .mtemp extension is added to the name given to the dialog.
        EXPECT_EQ(t.currentFile(), path("yearly.mtemp"));
        // The file holds exactly the bytes the template writer makes for the three lines.
        EXPECT_EQ(folder.read("yearly.mtemp"), MaintenanceTemplate::bytes(lines(t)));

        // Rename keeps the line where it stands; the buttons wait for the
        // next selection.
        clickLine(t, 0);
        EXPECT_TRUE(enabled({t.deletebtn, t.renamebtn}));
        prompts.answerText(QStringLiteral("Wipers - Replace"));
        QTest::mouseClick(t.renamebtn, Qt::LeftButton);
        // Renamed in place at row 0, although sorting would put it last.
        EXPECT_EQ(lines(t), (QStringList{"Wipers - Replace", "Oil - Change", "Oil - Change"}));
        EXPECT_FALSE(t.deletebtn->isEnabled() || t.renamebtn->isEnabled());

        // Row 2 is the second "Oil - Change"; deleting it leaves one copy.
        clickLine(t, 2);
        QTest::mouseClick(t.deletebtn, Qt::LeftButton);
        EXPECT_EQ(lines(t), (QStringList{"Wipers - Replace", "Oil - Change"}));

        // This date shows up in the created row as 01.03.2024.
        t.dateitem->setDate(QDate(2024, 3, 1));
        screenshot(&t, QStringLiteral("tempfrm"));
        // Create closes the window and makes one maintenance row for each line left in the list.
        QTest::mouseClick(t.entrybtn, Qt::LeftButton);
        EXPECT_FALSE(t.isVisible());
    });

    GridModel &tasks = ws().grid(Module::Maintenance);
    // Two lines in the list give two rows, in list order.
    ASSERT_EQ(tasks.rows(), 2);
    EXPECT_EQ(tasks.cell(0, MaintenanceCol::TaskName), "Wipers - Replace");
    // The first five cells: the date in dd.mm.yyyy, the odometer 950, the !!Template!! marker, the
    // task name and 0.
    EXPECT_EQ(rowCells(tasks, 1).mid(0, 5),
              (QStringList{"01.03.2024", "950", "!!Template!!", "Oil - Change", "0"}));
    EXPECT_FALSE(tasks.checked(1, MaintenanceCol::Done));
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(steps.empty()) << "no recompute follows";
    // The file holds what was last saved.
    EXPECT_EQ(MaintenanceTemplate::read(path("yearly.mtemp")),
              (QStringList{"Brakes - Check", "Oil - Change", "Oil - Change"}));
    // Every answer queued on prompts has been used.
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(TemplateWindowTest, OpensReplacesOnlyAfterAskingAndReportsMissingFiles) {
    // Written unsorted; opening the file shows the lines sorted.
    MaintenanceTemplate::write({"Oil - Change", "Axle - Grease"}, path("yearly.mtemp"));
    // Kept so a declined overwrite can be shown to leave the file unchanged.
    const QByteArray saved = folder.read("yearly.mtemp");
    withTemplates([&](Ttempfrm &t) {
        prompts.answerFile(path("nothing.mtemp"));
        QTest::mouseClick(t.openbtn, Qt::LeftButton);
        // A missing file shows message 2 of the message table and leaves the window without a
        // file, so Add stays disabled.
        EXPECT_EQ(prompts.texts().last(), mes(2));
        EXPECT_FALSE(t.addbtn->isEnabled());

        prompts.answerFile(path("yearly.mtemp"));
        QTest::mouseClick(t.openbtn, Qt::LeftButton);
        EXPECT_EQ(lines(t), (QStringList{"Axle - Grease", "Oil - Change"}));
        EXPECT_EQ(t.currentFile(), path("yearly.mtemp"));
        EXPECT_TRUE(enabled({t.savebtn, t.saveasbtn, t.addbtn, t.entrybtn}));

        // "yearly" becomes "yearly.mtemp", which the file dialog did not ask
        // about: No keeps the file and the current name.
        addItem(t, QStringLiteral("Brakes - Check"));
        prompts.answerFile(path("yearly")).answer(Prompter::No);
        QTest::mouseClick(t.saveasbtn, Qt::LeftButton);
        // No leaves the bytes on disk exactly as they were.
        EXPECT_EQ(folder.read("yearly.mtemp"), saved);
        prompts.answerFile(path("yearly")).answer(Prompter::Yes);
        QTest::mouseClick(t.saveasbtn, Qt::LeftButton);
        // Yes overwrites the file with the three lines now in the list, sorted.
        EXPECT_EQ(MaintenanceTemplate::read(path("yearly.mtemp")),
                  (QStringList{"Axle - Grease", "Brakes - Check", "Oil - Change"}));

        // A file that is no template changes nothing.
        folder.write("broken.mtemp", QByteArray("\xFF\xFE\x41", 3));
        prompts.answerFile(path("broken.mtemp"));
        QTest::mouseClick(t.openbtn, Qt::LeftButton);
        // The error is shown, and the open file and its three lines remain.
        EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("no maintenance template")));
        EXPECT_EQ(t.currentFile(), path("yearly.mtemp"));
        EXPECT_EQ(lines(t).size(), 3);

        // New clears the list and the file name and disables the buttons, as at the start.
        QTest::mouseClick(t.newbtn, Qt::LeftButton);
        EXPECT_TRUE(lines(t).isEmpty());
        EXPECT_EQ(t.currentFile(), "");
        EXPECT_FALSE(t.addbtn->isEnabled() || t.entrybtn->isEnabled() || t.saveasbtn->isEnabled());
        // Close ends this showing, so the next withTemplates opens the window anew.
        QTest::mouseClick(t.closebtn, Qt::LeftButton);
    });
    // Every showing starts afresh.
    withTemplates([&](Ttempfrm &t) {
        EXPECT_EQ(t.templist->count(), 0);
        EXPECT_EQ(t.currentFile(), "");
        // reject closes the window without creating rows.
        t.reject();
    });
    EXPECT_TRUE(prompts.scriptDone());
}

// A date or an odometer its column cannot read, then Create at once: no row
// is made, one message names the field, which keeps the text and the focus.
// Mended, Create makes the row with what was typed.
TEST_F(TemplateWindowTest, CreateMakesNoRowWhileTheDateOrTheOdometerDoesNotRead) {
    openGolf();
    // Each case gives a field's object name, a text it cannot read, the start of the message
    // expected and a text that reads.
    const struct {
        const char *field, *wrong, *message, *right;
    } cases[] = {
        {"dateitem", "13.13.2026", "Date: \"13.13.2026\" is not a date of the form dd.mm.yyyy.",
         "15.01.2026"},
        {"dateitem", "31.02.2026", "Date: \"31.02.2026\" is not a date of the form dd.mm.yyyy.",
         "28.02.2026"},
        {"odometer", "2.5OO", "Odometer: \"2.5OO\" is not a number of the form 1234.5.", "2500"},
    };
    GridModel &tasks = ws().grid(Module::Maintenance);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wrong);
        const int rows = tasks.rows();
        withTemplates([&](Ttempfrm &t) {
            // hasFocus below is true only for a widget in the active window.
            QApplication::setActiveWindow(&t);
            // Answering the save dialog with no file still enables Add and Create, as the first
            // test shows.
            prompts.answerFile(QString()); // Save without a file lets Create make rows
            QTest::mouseClick(t.savebtn, Qt::LeftButton);
            addItem(t, QStringLiteral("Oil - Change"));
            // Looked up by object name, so these strings must match the widgets' object names.
            auto *f = t.findChild<QWidget *>(QLatin1String(c.field));
            typeOver(f, QLatin1String(c.wrong));
            // Messages shown so far; only those after this count come from this Create.
            const qsizetype shown = prompts.texts().size();
            QTest::mouseClick(t.entrybtn, Qt::LeftButton);
            QCoreApplication::processEvents(); // any box still due
            EXPECT_TRUE(t.isVisible());
            EXPECT_EQ(tasks.rows(), rows);
            const QStringList said = prompts.texts().mid(shown);
            // Exactly one message; if not, the failure output lists them joined by |.
            ASSERT_EQ(said.size(), 1) << said.join(u'|');
            EXPECT_TRUE(said[0].startsWith(QLatin1String(c.message))) << said[0];
            EXPECT_TRUE(f->hasFocus());
            // The text that could not be read is left for the user to correct.
            EXPECT_EQ(textOf(f)->text(), c.wrong);

            typeOver(f, QLatin1String(c.right));
            QTest::mouseClick(t.entrybtn, Qt::LeftButton);
            QCoreApplication::processEvents();
            // The corrected Create adds no message beyond the one before.
            EXPECT_EQ(prompts.texts().size(), shown + 1);
            EXPECT_FALSE(t.isVisible());
            // Closes the window if Create left it open, so the next case starts clean.
            if (t.isVisible())
                t.reject();
        });
        ASSERT_EQ(tasks.rows(), rows + 1);
        // Chooses the column the corrected text must land in.
        const int column = QLatin1String(c.field) == QLatin1String("odometer")
                               ? MaintenanceCol::Odometer
                               : MaintenanceCol::Date;
        // The new row sits at the old row count, so it was appended.
        EXPECT_EQ(tasks.cell(rows, column), c.right);
    }
    EXPECT_TRUE(prompts.scriptDone());
}

} // namespace
