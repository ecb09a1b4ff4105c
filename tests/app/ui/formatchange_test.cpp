// A vehicle kept under one date and number format, the formats switched in
// the settings dialog while it is open and again while it is closed: every
// record says the same at every step, and the user is told without a box.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "formatswitch.h"
#include "reports/calendarday.h"
#include "reports/reminders.h"
#include "storage/driverdatabase.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/paymentcolumns.h"

namespace {

class FormatChange : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    FormatSettings formatsBefore = formatSettings();
    std::unique_ptr<Tmainfrm> w;

    void SetUp() override {
        formatSettings() = dottedFormats();
        w = std::make_unique<Tmainfrm>();
    }
    void TearDown() override {
        w.reset();
        formatSettings() = formatsBefore;
    }

    void switchFormats(const QString &decimal, const QString &date, const QString &shortDate) {
        switchFormatsInTheDialog(*w, decimal, date, shortDate);
    }

    // The due-items list as days and visibility, the calendar's entries of
    // two days, and the cells they could not read.
    QStringList dueAndCalendar() const {
        const Workspace &ws = w->workspace();
        const QDate today = QDate::currentDate();
        const DueLimits limits{today, 7, 0, ws.currentOdometer()};
        QStringList out;
        Unreadable unreadable;
        int row = 0;
        for (const DueItem &item : collectDueItems(ws)) {
            const auto due = formatSettings().parseDate(item.dueDate);
            out << QStringLiteral("%1 %2 %3 colour %4")
                       .arg(item.module, due ? due->toString(Qt::ISODate) : item.dueDate)
                       .arg(dueItemVisible(item, limits, unreadable, row++) ? "listed" : "-")
                       .arg(int(dueItemColour(item.dueDate, item.dueOdometer, limits)));
        }
        for (const QDate &day : {ValueRowDate, today.addDays(6)})
            out << QStringLiteral("calendar %1: %2")
                       .arg(day.toString(Qt::ISODate))
                       .arg(calendarEntries(ws, day, QStringLiteral("Litre"), unreadable).size());
        // The free texts kept in date columns, and nothing else, do not read.
        return out + unreadable.items;
    }
    QString statusLine() const {
        return w->findChild<QLabel *>(QStringLiteral("statbarpanel2"))->text();
    }
};

} // namespace

TEST_F(FormatChange, EveryRecordSaysTheSameThroughBothSwitchesAndTheFilesCarryTheirRecord) {
    Workspace &ws = w->workspace();
    fillValueRows(ws, false); // free texts in date columns: the file tests
    // Due in six days: listed and coloured before and after every switch.
    const QString soon = formatSettings().formatDate(QDate::currentDate().addDays(6));
    GridModel &upkeep = ws.grid(Module::Maintenance);
    upkeep.setChecked(0, MaintenanceCol::Recurring, true);
    upkeep.setCell(0, MaintenanceCol::DueDate, soon);
    ws.grid(Module::Payments).setCell(0, PaymentCol::Reminder, soon);
    // An open works the averages out anew: one refuelling has none.
    ws.grid(Module::Fuel).setCell(0, FuelCol::Average, QString());
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w->savebtnClick());
    const QStringList values = readValues(ws);
    const QStringList due = dueAndCalendar();
    const QStringList soonItem =
        due.filter(QStringLiteral("MAINTENANCE %1 listed colour ")
                       .arg(QDate::currentDate().addDays(6).toString(Qt::ISODate)));
    ASSERT_EQ(soonItem.size(), 1) << due.join('\n').toStdString();
    EXPECT_FALSE(soonItem[0].endsWith(" 0")) << soonItem[0]; // coloured

    // mm/dd/yyyy with "," while the vehicle is open.
    switchFormats(",", "/", "mm/dd/yyyy");
    EXPECT_EQ(formatSettings().formatDate(QDate(2026, 2, 10)), "02/10/2026");
    EXPECT_EQ(readValues(ws), values);
    EXPECT_EQ(dueAndCalendar(), due);
    EXPECT_EQ(upkeep.cell(0, MaintenanceCol::DueDate),
              formatSettings().formatDate(QDate::currentDate().addDays(6)));
    EXPECT_TRUE(ws.changed());
    ASSERT_TRUE(w->savebtnClick());
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Formats", "ShortDateFormat", {}),
              "mm/dd/yyyy");
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Formats", "DecimalSeparator", {}), ",");
    EXPECT_EQ(IniFile(DriverDatabase::recordFile(DriverDatabase::path()))
                  .readString("Formats", "DateSeparator", {}),
              "/");
    w->newfilebtnClick();
    ASSERT_FALSE(ws.isOpen());

    // Back to dd.mm.yyyy with "." while it is closed, then opened again.
    switchFormats(".", ".", "dd/mm/yyyy");
    prompts.answerFile(folder.file("Golf.fqf"));
    w->openfilebtnClick();
    ASSERT_TRUE(ws.isOpen());
    EXPECT_EQ(readValues(ws), values);
    EXPECT_EQ(dueAndCalendar(), due);
    EXPECT_EQ(statusLine(),
              "Dates and numbers of Golf were converted from mm/dd/yyyy with \",\" to dd.mm.yyyy "
              "with \".\"; Dates and numbers of the drivers were converted from mm/dd/yyyy with "
              "\",\" to dd.mm.yyyy with \".\"");
    EXPECT_TRUE(ws.changed());
    QStringList boxes = prompts.texts();
    boxes.removeAll("Open File");
    boxes.removeAll("Save File");
    EXPECT_EQ(boxes, QStringList());
    EXPECT_TRUE(prompts.scriptDone());

    // Closed unsaved: the note on Golf goes with it.
    prompts.answer(Prompter::No);
    w->findChild<QAction *>(QStringLiteral("newfilebtn"))->trigger();
    ASSERT_FALSE(ws.isOpen());
    EXPECT_FALSE(statusLine().contains("Golf")) << statusLine();
}
