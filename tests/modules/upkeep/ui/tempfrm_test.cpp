// The templates window driven as a user drives it from the maintenance
// page: Save without a file, adding items, Save As, Open, Rename, Delete and
// creating the maintenance rows.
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
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"

namespace {

class TemplateWindowTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->pagesWidget()->setCurrentIndex(Tmainfrm::MaintenancePageIndex);
    }

    // Opens the window from the maintenance page and runs `steps` on it.
    void withTemplates(const std::function<void(Ttempfrm &)> &steps) {
        withModalDialog<Ttempfrm>(
            [this] {
                QTest::mouseClick(
                    w->modulePage(Module::Maintenance)->button(QStringLiteral("templatebtn")),
                    Qt::LeftButton);
            },
            steps);
    }

    static void addItem(Ttempfrm &t, const QString &text) {
        t.tempitemlist->setEditText(text);
        QTest::mouseClick(t.addbtn, Qt::LeftButton);
    }
    static QStringList lines(const Ttempfrm &t) {
        QStringList out;
        for (int i = 0; i < t.templist->count(); ++i)
            out << t.templist->item(i)->text();
        return out;
    }
    static void clickLine(Ttempfrm &t, int row) {
        QListWidgetItem *item = t.templist->item(row);
        QTest::mouseClick(t.templist->viewport(), Qt::LeftButton, {},
                          t.templist->visualItemRect(item).center());
    }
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
    fuel.setCell(fuel.addRow(), FuelCol::Odometer, QStringLiteral("950"));
    ws().setChanged(false);
    std::vector<Step> steps;
    ws().steps().setObserver([&](Step s) { steps.push_back(s); });

    withTemplates([&](Ttempfrm &t) {
        EXPECT_EQ(t.odometer->text(), "950");
        EXPECT_EQ(t.dateitem->date(), QDate::currentDate());
        EXPECT_FALSE(t.saveasbtn->isEnabled() || t.addbtn->isEnabled() || t.entrybtn->isEnabled() ||
                     t.deletebtn->isEnabled() || t.renamebtn->isEnabled());

        // Save with no file falls through to Save As; cancelling it still
        // lets items be added and entries created.
        prompts.answerFile(QString());
        QTest::mouseClick(t.savebtn, Qt::LeftButton);
        EXPECT_TRUE(enabled({t.addbtn, t.entrybtn, t.saveasbtn}));
        EXPECT_EQ(t.currentFile(), "");
        EXPECT_EQ(prompts.dialogFolders().last(), folder.path());

        addItem(t, QStringLiteral("Oil - Change"));
        addItem(t, QStringLiteral("Brakes - Check"));
        addItem(t, QStringLiteral("Oil - Change"));
        addItem(t, QString()); // nothing to add
        EXPECT_EQ(lines(t), (QStringList{"Brakes - Check", "Oil - Change", "Oil - Change"}));

        prompts.answerFile(path("yearly"));
        QTest::mouseClick(t.savebtn, Qt::LeftButton);
        EXPECT_EQ(t.currentFile(), path("yearly.mtemp"));
        EXPECT_EQ(folder.read("yearly.mtemp"), MaintenanceTemplate::bytes(lines(t)));

        // Rename keeps the line where it stands; the buttons wait for the
        // next selection.
        clickLine(t, 0);
        EXPECT_TRUE(enabled({t.deletebtn, t.renamebtn}));
        prompts.answerText(QStringLiteral("Wipers - Replace"));
        QTest::mouseClick(t.renamebtn, Qt::LeftButton);
        EXPECT_EQ(lines(t), (QStringList{"Wipers - Replace", "Oil - Change", "Oil - Change"}));
        EXPECT_FALSE(t.deletebtn->isEnabled() || t.renamebtn->isEnabled());

        clickLine(t, 2);
        QTest::mouseClick(t.deletebtn, Qt::LeftButton);
        EXPECT_EQ(lines(t), (QStringList{"Wipers - Replace", "Oil - Change"}));

        t.dateitem->setDate(QDate(2024, 3, 1));
        screenshot(&t, QStringLiteral("tempfrm"));
        QTest::mouseClick(t.entrybtn, Qt::LeftButton);
        EXPECT_FALSE(t.isVisible());
    });

    GridModel &tasks = ws().grid(Module::Maintenance);
    ASSERT_EQ(tasks.rows(), 2);
    EXPECT_EQ(tasks.cell(0, MaintenanceCol::TaskName), "Wipers - Replace");
    EXPECT_EQ(rowCells(tasks, 1).mid(0, 5),
              (QStringList{"01.03.2024", "950", "!!Template!!", "Oil - Change", "0"}));
    EXPECT_FALSE(tasks.checked(1, MaintenanceCol::Done));
    EXPECT_TRUE(ws().changed());
    EXPECT_TRUE(steps.empty()) << "no recompute follows";
    // The file holds what was last saved.
    EXPECT_EQ(MaintenanceTemplate::read(path("yearly.mtemp")),
              (QStringList{"Brakes - Check", "Oil - Change", "Oil - Change"}));
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(TemplateWindowTest, OpensReplacesOnlyAfterAskingAndReportsMissingFiles) {
    MaintenanceTemplate::write({"Oil - Change", "Axle - Grease"}, path("yearly.mtemp"));
    const QByteArray saved = folder.read("yearly.mtemp");
    withTemplates([&](Ttempfrm &t) {
        prompts.answerFile(path("nothing.mtemp"));
        QTest::mouseClick(t.openbtn, Qt::LeftButton);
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
        EXPECT_EQ(folder.read("yearly.mtemp"), saved);
        prompts.answerFile(path("yearly")).answer(Prompter::Yes);
        QTest::mouseClick(t.saveasbtn, Qt::LeftButton);
        EXPECT_EQ(MaintenanceTemplate::read(path("yearly.mtemp")),
                  (QStringList{"Axle - Grease", "Brakes - Check", "Oil - Change"}));

        // A file that is no template changes nothing.
        folder.write("broken.mtemp", QByteArray("\xFF\xFE\x41", 3));
        prompts.answerFile(path("broken.mtemp"));
        QTest::mouseClick(t.openbtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("no maintenance template")));
        EXPECT_EQ(t.currentFile(), path("yearly.mtemp"));
        EXPECT_EQ(lines(t).size(), 3);

        QTest::mouseClick(t.newbtn, Qt::LeftButton);
        EXPECT_TRUE(lines(t).isEmpty());
        EXPECT_EQ(t.currentFile(), "");
        EXPECT_FALSE(t.addbtn->isEnabled() || t.entrybtn->isEnabled() || t.saveasbtn->isEnabled());
        QTest::mouseClick(t.closebtn, Qt::LeftButton);
    });
    // Every showing starts afresh.
    withTemplates([&](Ttempfrm &t) {
        EXPECT_EQ(t.templist->count(), 0);
        EXPECT_EQ(t.currentFile(), "");
        t.reject();
    });
    EXPECT_TRUE(prompts.scriptDone());
}

} // namespace
