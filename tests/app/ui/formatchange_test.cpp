// A vehicle kept under one date and number format, the formats switched in
// the settings dialog while it is open and again while it is closed: every
// record says the same at every step, and the user is told without a box.
#include <QAction>
#include <QFile>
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
#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "formatswitch.h"
#include "reports/calendarday.h"
#include "reports/indicators.h"
#include "reports/reminders.h"
#include "storage/driverdatabase.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"

namespace {

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    // The settings dialog with the given locale fields (by their place)
    // typed, then OK; a refused OK is left by Cancel. True when OK closed it.
    bool okWith(const std::vector<std::pair<int, QString>> &typed) {
        return okFormatsInTheDialog(*w, typed);
    }
    // The boxes shown besides the file dialogs.
    QStringList boxes() const {
        QStringList texts = prompts.texts();
        texts.removeAll("Open File");
        texts.removeAll("Save File");
        return texts;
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
    switchFormats(".", "/", "mm/dd/yyyy");
    EXPECT_EQ(formatSettings().formatDate(QDate(2026, 2, 10)), "02/10/2026");
    EXPECT_EQ(readValues(ws), values);
    EXPECT_EQ(dueAndCalendar(), due);
    EXPECT_EQ(upkeep.cell(0, MaintenanceCol::DueDate),
              formatSettings().formatDate(QDate::currentDate().addDays(6)));
    EXPECT_TRUE(ws.changed());
    ASSERT_TRUE(w->savebtnClick());
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Formats", "ShortDateFormat", {}),
              "mm/dd/yyyy");
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Formats", "DecimalSeparator", {}), ".");
    // The drivers are shown in the new formats, but nobody changed one: the
    // database stays as it was written, with its record.
    EXPECT_EQ(IniFile(DriverDatabase::recordFile(DriverDatabase::path()))
                  .readString("Formats", "DateSeparator", {}),
              ".");
    w->newfilebtnClick();
    ASSERT_FALSE(ws.isOpen());

    // Back to dd.mm.yyyy with "," while it is closed, then opened again.
    switchFormats(",", ".", "dd/mm/yyyy");
    prompts.answerFile(folder.file("Golf.fqf"));
    w->openfilebtnClick();
    ASSERT_TRUE(ws.isOpen());
    EXPECT_EQ(readValues(ws), values);
    EXPECT_EQ(dueAndCalendar(), due);
    EXPECT_EQ(statusLine(),
              "Dates and numbers of Golf were converted from mm/dd/yyyy with \".\" to dd.mm.yyyy "
              "with \",\"");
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

// Each way a cell could be left in the old spelling to read as another day:
// OK refuses the formats (the field or the cell named), or every day reads
// the same after the switch and after a save and an open.
TEST_F(FormatChange, ACellThatCannotBeCarriedOverIsNeverLeftToBeMisread) {
    enum Field { Decimal = 0, DateSep = 1, TimeSep = 2, ShortDate = 3, LongTime = 6 };
    struct Case {
        const char *what;
        QString cell; // typed in a maintenance row's Due Date, as the user may
        std::vector<std::pair<int, QString>> typed;
        QString refusal; // the start of the box; empty: taken
    };
    const std::vector<std::pair<int, QString>> toSlashes = {
        {Decimal, "."}, {DateSep, "/"}, {ShortDate, "mm/dd/yyyy"}};
    auto with = [&](int field, const QString &text) {
        auto typed = toSlashes;
        typed.emplace_back(field, text);
        return typed;
    };
    const Case cases[] = {
        {"a time format with a word",
         {},
         with(LongTime, "hh \"Uhr\" nn:ss"),
         "EConvertError: Long Time Format: it cannot read back the times it writes"},
        {"a time format with a letter",
         {},
         with(LongTime, "hh:nn \"h\""),
         "EConvertError: Long Time Format: it cannot read back"},
        {"a time format that drops the minutes",
         {},
         with(LongTime, "h"),
         "EConvertError: Long Time Format: it cannot read back the times it writes (01:02:03 is "
         "written \"1\")"},
        {"a locale's time format with a text after it", {}, with(LongTime, "h:nn:ss ()"), {}},
        {"the date separator for times", {}, with(TimeSep, "/"), {}},
        {"a birth year past two digits", "07.06.1965", with(ShortDate, "mm/dd/yy"), {}},
        {"a date of two numbers", "12.05", toSlashes, {}},
        {"a text that would read as a day", "12/24/2026", toSlashes,
         "EConvertError: The formats were not changed: the cell NextGrid2, row 2, Due Date "
         "\"12/24/2026\""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.reset();
        w = std::make_unique<Tmainfrm>();
        // Back to the dotted formats from those the last case put in force.
        ASSERT_TRUE(okWith({{Decimal, ","},
                            {DateSep, "."},
                            {TimeSep, ":"},
                            {ShortDate, "dd/mm/yyyy"},
                            {LongTime, "hh:nn:ss"}}));
        ASSERT_TRUE(sameValueFormats(formatSettings(), dottedFormats()));
        const QString name = QStringLiteral("Golf%1").arg(++n);
        Workspace &ws = w->workspace();
        fillValueRows(ws, false);
        // An open works the averages out anew: one refuelling has none.
        ws.grid(Module::Fuel).setCell(0, FuelCol::Average, QString());
        if (!c.cell.isEmpty()) {
            GridModel &upkeep = ws.grid(Module::Maintenance);
            upkeep.setCell(upkeep.addRow(), MaintenanceCol::DueDate, c.cell);
        }
        prompts.answerFile(folder.file(name));
        ASSERT_TRUE(w->savebtnClick());
        const QStringList values = readValues(ws);
        const QByteArray settings = readFile(settingsIni().fileName());
        const int boxesBefore = int(boxes().size());

        const bool taken = okWith(c.typed);
        EXPECT_EQ(taken, c.refusal.isEmpty()) << boxes().join(" / ").toStdString();
        EXPECT_EQ(readValues(ws), values);
        if (!taken) {
            ASSERT_EQ(boxes().size(), boxesBefore + 1);
            EXPECT_TRUE(boxes().last().startsWith(c.refusal)) << boxes().last().toStdString();
            EXPECT_TRUE(sameValueFormats(formatSettings(), dottedFormats()));
            EXPECT_EQ(readFile(settingsIni().fileName()), settings);
            EXPECT_FALSE(ws.changed());
            continue;
        }
        EXPECT_EQ(boxes().size(), boxesBefore);
        ASSERT_TRUE(w->savebtnClick());
        w->newfilebtnClick();
        prompts.answerFile(folder.file(name + ".fqf"));
        w->openfilebtnClick();
        ASSERT_TRUE(ws.isOpen());
        EXPECT_EQ(readValues(ws), values);
        EXPECT_FALSE(ws.changed());
    }
    EXPECT_TRUE(prompts.scriptDone());
}

// Formats that write every value alike, however spelled, change nothing:
// no conversion, no note, nothing to save.
TEST_F(FormatChange, FormatsSpelledOtherwiseAreNoChange) {
    Workspace &ws = w->workspace();
    fillValueRows(ws, false);
    ws.grid(Module::Fuel).setCell(0, FuelCol::Average, QString());
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w->savebtnClick());
    const QStringList values = readValues(ws);
    const QString cell = ws.grid(Module::Fuel).cell(0, FuelCol::Date);

    ASSERT_TRUE(okWith({{3, "dd.mm.yyyy"}, {7, "vorm."}, {8, "nachm."}}));
    EXPECT_EQ(formatSettings().shortDateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(ws.grid(Module::Fuel).cell(0, FuelCol::Date), cell);
    EXPECT_FALSE(ws.changed());

    // The file's record still says "dd/mm/yyyy": opened, it is read as it stands.
    const QByteArray fuel = readFile(folder.file("Golf.fqf"));
    w->newfilebtnClick();
    prompts.answerFile(folder.file("Golf.fqf"));
    w->openfilebtnClick();
    ASSERT_TRUE(ws.isOpen());
    EXPECT_EQ(readValues(ws), values);
    EXPECT_FALSE(ws.changed());
    EXPECT_EQ(statusLine(), QString());
    EXPECT_EQ(IniFile(folder.file("Golf.ini")).readString("Formats", "ShortDateFormat", {}),
              "dd/mm/yyyy");
    EXPECT_EQ(readFile(folder.file("Golf.fqf")), fuel);
    EXPECT_EQ(boxes(), QStringList());
}

// A record no reader should take is reported once, in the status line, and
// the data read as it stands: nothing converted, nothing to save, no file
// rewritten.
TEST_F(FormatChange, ADamagedRecordIsReportedOnceAndNothingIsRewritten) {
    Workspace &ws = w->workspace();
    fillValueRows(ws, false);
    ws.grid(Module::Fuel).setCell(0, FuelCol::Average, QString());
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w->savebtnClick());
    const QStringList values = readValues(ws);
    w->newfilebtnClick();
    // A field that does not read is worked out from the others and the
    // cells (separators that coincide across kinds are no damage at all).
    const std::pair<const char *, QString> damages[] = {
        {"DateSeparator", "7"},  // a digit
        {"TimeSeparator", ";"},  // the files' own cell separator
        {"LongTimeFormat", QStringLiteral("hh:nn") + QChar(1) + QStringLiteral(":ss")},
        {"LongTimeFormat", "%n%s"},
        {"LongTimeFormat", QString(10000, u'n')},
    };
    for (const auto &[key, value] : damages) {
        SCOPED_TRACE(key);
        IniFile ini(folder.file("Golf.ini"));
        {
            IniFile::Batch batch(ini);
            FormatRecord::write(batch, dottedFormats());
            batch.writeString("Formats", QLatin1String(key), value);
            batch.commit();
        }
        const QByteArray fuelBytes = readFile(folder.file("Golf.fqf"));
        const QString recorded = ini.readString("Formats", QLatin1String(key), {});
        prompts.answerFile(folder.file("Golf.fqf"));
        w->openfilebtnClick();
        ASSERT_TRUE(ws.isOpen());
        EXPECT_EQ(statusLine().count("is damaged"), 1) << statusLine().toStdString();
        EXPECT_TRUE(statusLine().contains(QLatin1String(key))) << statusLine().toStdString();
        EXPECT_LT(statusLine().size(), 300);
        EXPECT_EQ(readValues(ws), values);
        EXPECT_FALSE(ws.changed());
        w->newfilebtnClick();
        EXPECT_EQ(ini.readString("Formats", QLatin1String(key), {}), recorded);
        EXPECT_EQ(readFile(folder.file("Golf.fqf")), fuelBytes);
    }
    EXPECT_EQ(boxes(), QStringList());
}

// Formats an earlier version took, which cannot read back what they write,
// are mended at the start to the nearest that can, and the error log says so.
TEST_F(FormatChange, FormatsThatCannotReadBackAreMendedAtTheStart) {
    w.reset();
    settingsIni().writeString(Key::LongTimeFormat, "hh \"Uhr\" nn:ss");
    w = std::make_unique<Tmainfrm>();
    EXPECT_FALSE(checkValueFormats(formatSettings()));
    EXPECT_EQ(formatSettings().longTimeFormat(), "hh:nn:ss");
    EXPECT_EQ(appLogs().errorlog().filter("LongTimeFormat: it cannot read back").size(), 1)
        << appLogs().errorlog().join('\n').toStdString();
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
