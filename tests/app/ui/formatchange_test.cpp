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
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

#include "app/settingsdialogmodel.h"
#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "modaldialog.h"
#include "reports/calendarday.h"
#include "reports/indicators.h"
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

    // Decimal separator, date separator and short date format typed into
    // the settings dialog, then OK.
    void switchFormats(const QString &decimal, const QString &date, const QString &shortDate) {
        withModalDialog<Tsetfrm>(
            [this] { w->findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
            [&](Tsetfrm &d) {
                d.setpages->setCurrentIndex(1);
                retype(d.ds[0], decimal);
                retype(d.ds[1], date);
                retype(d.ds[3], shortDate);
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                ASSERT_FALSE(d.isVisible());
            });
    }
    static void retype(QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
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

// Another copy of the program with Golf open (a fork of this one), its
// formats switched, is killed at each step of a save that writes Golf and
// the drivers in them. This copy then
// changes the formats in the settings dialog and opens Golf again: every
// record, the drivers' too, and the indicator file (as an older version
// left it, without a record of its formats) still say the same days.
TEST_F(FormatChange, ASaveCutOffElsewhereKeepsItsDaysThroughTheSettingsDialog) {
    int firstDateLine = 0;
    while (IndicatorFile::lineKind(firstDateLine) != ValueKind::Date)
        ++firstDateLine;
    const auto indicatorDay = [&](const QString &file) {
        const auto lines = IndicatorFile::read(file);
        const auto day =
            lines ? formatSettings().parseDate(lines->value(firstDateLine)) : std::nullopt;
        return day ? day->toString(Qt::ISODate) : QStringLiteral("no day");
    };
    // Day and month change places, nothing else: a cell read in the other
    // formats reads as another day, not as nothing.
    const FormatSettings dayFirst = formatsWith(u'.', u'/', QStringLiteral("dd/mm/yyyy"));
    const FormatSettings monthFirst = formatsWith(u'.', u'/', QStringLiteral("mm/dd/yyyy"));
    w.reset();
    bool killed = true;
    for (int point = 0; killed; ++point) {
        TempProgramFolder here;
        formatSettings() = dayFirst;
        w = std::make_unique<Tmainfrm>();
        Workspace &ws = w->workspace();
        fillValueRows(ws, false);
        ws.grid(Module::Fuel).setCell(0, FuelCol::Average, QString()); // worked out anew
        prompts.answerFile(here.file("Golf"));
        ASSERT_TRUE(w->savebtnClick());
        const QStringList values = readValues(ws);
        QStringList indicators(IndicatorFile::Lines, IndicatorFile::NotAvailable);
        indicators[firstDateLine] = formatSettings().formatDate(ValueRowDate);
        here.write("Golf.ind", IndicatorFile::encode(indicators));
        IniFile(here.file("Golf.ini")).eraseSection(FormatRecord::IndicatorSection);

        // The other copy saves under other formats than those on disk.
        const int saved = runKilledAtCommitPoint(point, [&] {
            formatSettings() = monthFirst;
            settingsdialog::convertOpenRecords(ws, dayFirst, monthFirst);
            ws.grid(Module::Drivers).setCell(0, 0, QStringLiteral("renamed"));
            ws.setChanged(true);
            w->savebtnClick();
        });
        killed = saved == -SIGKILL;
        ASSERT_TRUE(killed || saved == 0) << "point " << point;

        switchFormats(",", "/", "mm/dd/yyyy");
        if (ws.changed())
            prompts.answer(Prompter::No);
        w->findChild<QAction *>(QStringLiteral("newfilebtn"))->trigger();
        prompts.answerFile(here.file("Golf.fqf"));
        w->openfilebtnClick();
        ASSERT_TRUE(ws.isOpen()) << "point " << point;
        EXPECT_EQ(readValues(ws), values) << "point " << point;
        EXPECT_EQ(indicatorDay(here.file("Golf.ind")), ValueRowDate.toString(Qt::ISODate))
            << "point " << point;
        w.reset();
    }
}
