// The reminder scans, the alarm flags and the button, the maintenance
// statistics and the due-items list, with today fixed.
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "reports/reminders.h"
#include "testsupport.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

#include <gtest/gtest.h>
#include <random>
#include <time.h>

namespace {

// Fixing today (10 March 2025) keeps every due comparison independent of the clock.
const QDate today(2025, 3, 10);

struct Fixture : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats dates;
    Workspace ws;
    ReminderState state;

    void addRow(Module m, std::initializer_list<std::pair<int, const char *>> cells) {
        addCells(ws.grid(m), cells);
    }
    void fuelAt(const char *odometer, const char *quantity = "40", const char *distance = "500") {
        addRow(Module::Fuel, {{FuelCol::Date, "01.03.2025"},
                              {FuelCol::Odometer, odometer},
                              {FuelCol::Distance, distance},
                              {FuelCol::Quantity, quantity},
                              {FuelCol::TotalPrice, "60"}});
    }
    // The unreadable values are copied out only when the caller asks; otherwise they are dropped
    // with u.
    void scan(ReminderScan s, Unreadable *out = nullptr) {
        Unreadable u;
        runReminderScan(s, ws, state, today, u);
        if (out)
            *out = u;
    }
};

using ReminderScans = Fixture;

// The alarm rises when the reminder is at or before the start of today. So "10.03.2025" alarms,
// while "10.03.2025 08:00:00" is later than midnight and does not. A closed event never alarms.
// Clearing NextDueDate first lets each case's single reminder become it verbatim, and an empty
// reminder leaves it empty. The state is kept across cases, so each scan must also clear flag e.
TEST_F(ReminderScans, DueTodayOrEarlierRaisesTheFlagAndLowersTheNextDueDate) {
    const struct {
        const char *reminder;
        bool closed, alarm;
    } cases[] = {{"10.03.2025", false, true},           {"11.03.2025", false, false},
                 {"01.01.2020", false, true},           {"01.01.2020", true, false},
                 {"10.03.2025 08:00:00", false, false}, {"", false, false}};
    for (const auto &c : cases) {
        ws.grid(Module::Events).clearRows();
        ws.summary.NextDueDate.clear();
        addRow(Module::Events,
               {{EventCol::Reminder, c.reminder}, {EventCol::Closed, c.closed ? "True" : "False"}});
        scan(ReminderScan::CheckEventReminder);
        EXPECT_EQ(state.flag(AlarmFlag::e), c.alarm) << c.reminder << c.closed;
        EXPECT_EQ(state.buttonVisible(), c.alarm) << c.reminder;
        // Closed events and future reminders still lower the next due date.
        EXPECT_EQ(ws.summary.NextDueDate, QString(c.reminder)) << c.reminder;
    }
}

// Of 01.01.2030 and 01.01.2025, the earlier is kept.
TEST_F(ReminderScans, NextDueDateKeepsTheEarliestAndAnEmptyGridLeavesIt) {
    addRow(Module::Payments, {{PaymentCol::Reminder, "01.01.2030"}});
    addRow(Module::Payments, {{PaymentCol::Reminder, "01.01.2025"}});
    scan(ReminderScan::CheckPaymentReminder);
    EXPECT_EQ(ws.summary.NextDueDate, "01.01.2025");
    EXPECT_TRUE(state.flag(AlarmFlag::a));
    // The scan name is used as it stands. With no parts rows, it clears flag p and leaves
    // NextDueDate untouched.
    scan(ReminderScan::ChackPartReminder); // no parts
    EXPECT_EQ(ws.summary.NextDueDate, "01.01.2025");
    EXPECT_FALSE(state.flag(AlarmFlag::p));
    EXPECT_TRUE(state.buttonVisible()); // `a` still holds it up
}

// Flag p keeps the button up after the payment scan clears a. Clearing p then hides it. reset()
// drops every flag, so the driver scan over no rows leaves the button hidden.
TEST_F(ReminderScans, TheButtonHidesOnlyWhenEveryFlagIsClearAndNewClearsThemAll) {
    state.raise(AlarmFlag::p);
    scan(ReminderScan::CheckPaymentReminder);
    EXPECT_FALSE(state.flag(AlarmFlag::a));
    EXPECT_TRUE(state.buttonVisible());
    state.clear(AlarmFlag::p);
    EXPECT_FALSE(state.buttonVisible());
    state.raise(AlarmFlag::d);
    state.reset();
    EXPECT_FALSE(state.flag(AlarmFlag::d));
    scan(ReminderScan::CheckDriverDocDate);
    EXPECT_FALSE(state.buttonVisible());
}

TEST_F(ReminderScans, AnUnreadableReminderIsSkippedAndReportedOnceWhileLaterOnesAlarm) {
    // Both "2025-13-01" and "garbage" fail to read and are passed over. The third row, on 1 March,
    // still alarms and sets the next due date.
    addRow(Module::Payments, {{PaymentCol::Reminder, "2025-13-01"}});
    addRow(Module::Payments, {{PaymentCol::Reminder, "garbage"}});
    addRow(Module::Payments, {{PaymentCol::Reminder, "01.03.2025"}});
    Unreadable u;
    scan(ReminderScan::CheckPaymentReminder, &u);
    EXPECT_TRUE(state.flag(AlarmFlag::a));
    EXPECT_EQ(ws.summary.NextDueDate, "01.03.2025");
    ASSERT_EQ(u.items.size(), 2);
    // The report throws once, naming the first skipped cell by grid name, row and text, and
    // counting the rest.
    EXPECT_EQ(thrown([&] { u.report(); }),
              "EConvertError: Skipped a value that is no date or number: NextGrid11, row 1: "
              "\"2025-13-01\" (and 1 more)");
}

// The local time zone for a test's span.
class LocalZone {
public:
    // The old TZ value and whether it was set are both kept, so the destructor can restore an
    // unset variable as unset rather than empty.
    explicit LocalZone(const char *zone)
        : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // tzset makes the C library re-read TZ so local time follows the new zone at once.
        tzset();
    }
    ~LocalZone() {
        if (had_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        // tzset is called again after restoring, so later tests see the original zone.
        tzset();
    }

private:
    QByteArray saved_;
    bool had_;
};

// What the scan gives: the alarm, the next due date and the cells reported.
struct ScanResult {
    bool alarm = false;
    QString next;
    QStringList unreadable;
    // The defaulted comparison checks all three fields, so a mismatch in any of them fails the
    // assertion.
    bool operator==(const ScanResult &) const = default;
};

// The scan written with a local date-time built for every value, as the
// reference the scan must match.
ScanResult builtEveryTime(const QStringList &reminders, QString next, const QDate &day) {
    const FormatSettings &f = formatSettings();
    auto text = [&](const QDateTime &v) {
        // A value at exactly midnight is written as a date alone, any other as a date and time.
        // This matches the texts the scan writes.
        return v.time() == QTime(0, 0) ? f.formatDate(v.date()) : f.formatDateTime(v);
    };
    const QDateTime midnight = day.startOfDay();
    ScanResult r;
    Unreadable u;
    for (int row = 0; row < reminders.size(); ++row) {
        if (reminders[row].isEmpty())
            continue;
        const std::optional<QDateTime> v = f.parseDateTime(reminders[row]);
        if (!v) {
            u.add(gridName(Module::Payments), row, reminders[row]);
            continue;
        }
        if (midnight >= *v)
            r.alarm = true;
        if (next.isEmpty()) {
            next = text(*v);
            continue;
        }
        const std::optional<QDateTime> held = f.parseDateTime(next);
        if (!held)
            u.addValue(QStringLiteral("NextDueDate"), next);
        if (!held || *held > *v)
            next = text(*v);
    }
    r.next = next;
    r.unreadable = u.items;
    return r;
}

// Reminders with and without a time, on the days the clock changes (a time
// in the spring gap makes no valid local date-time, a time in the autumn hour
// comes twice), next to them and far from them, in two zones: one changes at
// 02:00, one at midnight. Every pair of rows, under every next due date
// held before, on a plain day and on the days of a change, gives what
// comparing the local date-times gives.
TEST_F(ReminderScans, RemindersOrderAsLocalDateTimesOnTheDaysTheClockChanges) {
    // The values include times in the spring gap, times in the repeated autumn hour, plain dates
    // and times close to each change, a far date, an unreadable text and an empty cell.
    const QStringList values = {"29.03.2026 02:30", "29.03.2026 03:15",
                                "29.03.2026",       "28.03.2026 23:00",
                                "30.03.2026 01:00", "25.10.2026 02:30",
                                "25.10.2026 02:10", "31.03.2030 02:30",
                                "04.11.2018",       "04.11.2018 00:30",
                                "03.11.2018 23:30", "10.03.2025 08:00",
                                "garbage",          ""};
    // The days are today plus change days and the day before one, so alarms are judged on either
    // side of a change.
    const QDate days[] = {today, QDate(2026, 3, 29), QDate(2026, 3, 28), QDate(2018, 11, 4),
                          QDate(2026, 10, 25)};
    // Each zone runs 5 days times 14 held texts times 14 times 14 row pairs, or 13720 scans.
    // ASSERT_EQ stops at the first mismatch.
    for (const char *zone : {"Europe/Berlin", "America/Sao_Paulo"}) {
        LocalZone local(zone);
        for (const QDate &day : days)
            for (const QString &held : values)
                for (const QString &a : values)
                    for (const QString &b : values) {
                        GridModel &grid = ws.grid(Module::Payments);
                        // Clearing the rows and setting the held text for each combination keeps
                        // one run from feeding the next.
                        grid.clearRows();
                        addRow(Module::Payments, {{PaymentCol::Reminder, qPrintable(a)}});
                        addRow(Module::Payments, {{PaymentCol::Reminder, qPrintable(b)}});
                        ws.summary.NextDueDate = held;
                        Unreadable u;
                        // The state is not reset between runs, so each scan must set flag a from
                        // its own two rows alone.
                        runReminderScan(ReminderScan::CheckPaymentReminder, ws, state, day, u);
                        const ScanResult got{state.flag(AlarmFlag::a), ws.summary.NextDueDate,
                                             u.items};
                        ASSERT_EQ(got, builtEveryTime({a, b}, held, day))
                            << zone << " " << qPrintable(day.toString(Qt::ISODate)) << " held \""
                            << qPrintable(held) << "\", rows \"" << qPrintable(a) << "\", \""
                            << qPrintable(b) << "\"";
                    }
    }
}

using MakestatTest = Fixture;

// Odometer 150 here is the current reading. A task dated today counts as due today, and one dated
// yesterday as expired. A future task with odometer 0 is not counted, but one with odometer 100 is
// below 150 and expires. A recurring task is judged by its due columns. A done task is never
// counted. An unreadable date is reported once and not counted.
TEST_F(MakestatTest, CountsOverdueAndDueTodayTasksOnce) {
    fuelAt("150");
    using namespace MaintenanceCol;
    const struct {
        const char *name, *date, *odometer, *done, *recurring, *dueDate, *dueOdometer;
        int expired, dueToday;
    } cases[] = {
        {"today", "10.03.2025", "", "False", "False", "", "", 0, 1},
        {"yesterday", "09.03.2025", "", "False", "False", "", "", 1, 0},
        {"future, odometer 0", "01.01.2030", "0", "False", "False", "", "", 0, 0},
        {"future, odometer 100", "01.01.2030", "100", "False", "False", "", "", 1, 0},
        {"recurring, odometer passed", "", "", "False", "True", "01.01.2030", "100", 1, 0},
        {"done", "01.01.2020", "100", "True", "False", "", "", 0, 0},
        {"unreadable date", "2020/01/01", "", "False", "False", "", "", 0, 0},
    };
    for (const auto &c : cases) {
        ws.grid(Module::Maintenance).clearRows();
        addRow(Module::Maintenance, {{Date, c.date},
                                     {Odometer, c.odometer},
                                     {Done, c.done},
                                     {Recurring, c.recurring},
                                     {DueDate, c.dueDate},
                                     {DueOdometer, c.dueOdometer}});
        Unreadable u;
        const MakestatResult r = Makestat(ws, state, today, u);
        EXPECT_EQ(r.expired, c.expired) << c.name;
        EXPECT_EQ(r.dueToday, c.dueToday) << c.name;
        EXPECT_EQ(state.flag(AlarmFlag::m), c.expired + c.dueToday > 0) << c.name;
        EXPECT_EQ(u.items.size(), QString(c.name).startsWith("unreadable") ? 1 : 0) << c.name;
    }
}

// Only the three not-done recurring rows can lower the values; the done row with 01.01.2026 and 10
// is ignored. Of the rest, 15.02.2026 and 8000.5 are the lowest.
TEST_F(MakestatTest, LowersTheNextDueValuesWithNotDoneRecurringTasks) {
    using namespace MaintenanceCol;
    addRow(Module::Maintenance, {{Recurring, "True"}, {Done, "False"}});
    addRow(Module::Maintenance,
           {{Recurring, "True"}, {Done, "False"}, {DueDate, "01.03.2026"}, {DueOdometer, "9000"}});
    addRow(
        Module::Maintenance,
        {{Recurring, "True"}, {Done, "False"}, {DueDate, "15.02.2026"}, {DueOdometer, "8000.5"}});
    addRow(Module::Maintenance,
           {{Recurring, "True"}, {Done, "True"}, {DueDate, "01.01.2026"}, {DueOdometer, "10"}});
    Unreadable u;
    Makestat(ws, state, today, u);
    // The first row has no due date: the field stays empty until the next row fills it.
    EXPECT_EQ(ws.summary.NextDueDate, "15.02.2026");
    EXPECT_EQ(ws.summary.NextDueOdometer, "8000.5");
    EXPECT_TRUE(u.items.isEmpty());
}

// With no refuellings, the cost text stays empty while the summary shows "0" and the per-distance
// value stays 0.
TEST_F(MakestatTest, MaintenanceCostNeedsRefuellingsAndNeverDividesByZero) {
    using namespace MaintenanceCol;
    addRow(Module::Maintenance, {{Cost, "300"}, {Done, "True"}});
    Unreadable u;
    EXPECT_EQ(Makestat(ws, state, today, u).maintenancecost, "");
    EXPECT_EQ(ws.summary.MaintenanceCost, "0");
    EXPECT_EQ(ws.maintenanceCostPerDistance, 0);

    // Three decimals are set to show the cost formatted to that precision.
    settingsIni().writeString(Key::DecimalC, "3");
    fuelAt("0"); // refuellings with a quantity but an odometer of 0
    ws.drivenDistance = 600;
    // The 300 cost over the driven distance of 600 gives 0.5, written with three decimals. The
    // per-distance value stays 0 while the only odometer reads 0.
    EXPECT_EQ(Makestat(ws, state, today, u).maintenancecost, "0.500 EUR / km");
    EXPECT_EQ(ws.summary.MaintenanceCost, "0.500");
    EXPECT_EQ(ws.maintenanceCostPerDistance, 0);
    ws.grid(Module::Fuel).setCell(0, FuelCol::Odometer, "1500");
    Makestat(ws, state, today, u);
    // Once the odometer reads 1500, the per-distance value becomes 300 / 1500 = 0.2.
    EXPECT_DOUBLE_EQ(ws.maintenanceCostPerDistance, 0.2);
    settingsIni().writeString(Key::DecimalC, "x");
    // An unreadable decimal count falls back to the short form "0.5" and is reported once.
    EXPECT_EQ(Makestat(ws, state, today, u).maintenancecost, "0.5 EUR / km");
    EXPECT_EQ(u.items.size(), 1);
}

// Maintenance tasks made up at random, and the changes made to them.
struct RandomTasks {
    GridModel &g;
    // The fixed seed makes every run make the same tasks and changes.
    std::mt19937 random{23};
    explicit RandomTasks(GridModel &grid) : g(grid) {
        for (int i = 0; i < 40; ++i)
            addTask(i);
    }
    // The result lies in 0 to n - 1, so n must be above zero.
    int pick(int n) { return int(random() % unsigned(n)); }
    QString dateCell() {
        static const char *const fixed[] = {"", "10.03.2025", "10.03.2025 18:00", " 09.03.2025 ",
                                            "31.03.2025 06:30"};
        // Five of eight picks take a fixed text (empty, padded, with a time). The rest take a day
        // from 299 days before to 300 days after today, since pick(600) is in 0 to 599.
        if (const int k = pick(8); k < 5)
            return QString::fromLatin1(fixed[k]);
        return today.addDays(300 - pick(600)).toString(QStringLiteral("dd.MM.yyyy"));
    }
    // Due dates from today on, so that the time of the earliest one shows.
    QString dueDateCell() {
        static const char *const fixed[] = {"", "10.03.2025 20:00", "10.03.2025 18:00"};
        // Half the picks take a fixed text, including two times on today. The rest fall 1 to 300
        // days ahead.
        if (const int k = pick(6); k < 3)
            return QString::fromLatin1(fixed[k]);
        return today.addDays(1 + pick(300)).toString(QStringLiteral("dd.MM.yyyy"));
    }
    QString odometerCell() {
        static const char *const fixed[] = {"", "0", "0.0", "00", "5000", "4999.5"};
        // Six of ten picks take a fixed text. These are empty, three spellings of zero, and values
        // either side of the 5000 the tests refuel at. The rest fall in 0 to 9999.
        if (const int k = pick(10); k < 6)
            return QString::fromLatin1(fixed[k]);
        return QString::number(pick(10000));
    }
    // One task in four is done and one in two is recurring.
    void addTask(int row) {
        using namespace MaintenanceCol;
        g.insertRow(row);
        g.setCell(row, Date, dateCell());
        g.setCell(row, Odometer, odometerCell());
        g.setChecked(row, Done, pick(4) == 0);
        g.setChecked(row, Recurring, pick(2) == 0);
        g.setCell(row, DueDate, dueDateCell());
        g.setCell(row, DueOdometer, odometerCell());
    }
    // A few cells written, or rows added, deleted, moved or sorted.
    void change() {
        using namespace MaintenanceCol;
        // One change in three writes four cells of random rows. The other two hand row changes to
        // the shared helper, which draws with pick and makes new rows with addTask.
        if (pick(3) == 0) {
            g.setChecked(pick(g.rows()), pick(2) ? Done : Recurring, pick(2) == 0);
            g.setCell(pick(g.rows()), pick(2) ? DueOdometer : Odometer, odometerCell());
            g.setCell(pick(g.rows()), DueDate, dueDateCell());
            g.setCell(pick(g.rows()), Date, dateCell());
        } else {
            changeRowsAtRandom(
                g, [this](int n) { return pick(n); }, [this](int row) { addTask(row); },
                {DueDate, Odometer});
        }
    }
};

struct MakestatOutcome {
    int expired, dueToday;
    bool flag;
    QString nextDate, nextOdometer, cost;
    QStringList reported;
    bool operator==(const MakestatOutcome &) const = default;
};

// Each run gets a fresh Unreadable, and the flag and summary texts are read after Makestat has
// written them.
MakestatOutcome runMakestat(Workspace &ws, ReminderState &state, const QDate &day) {
    Unreadable u;
    const MakestatResult r = Makestat(ws, state, day, u);
    return {r.expired,
            r.dueToday,
            state.flag(AlarmFlag::m),
            ws.summary.NextDueDate,
            ws.summary.NextDueOdometer,
            r.maintenancecost,
            u.items};
}

// Each held text is empty, readable or unreadable, for both the date and the odometer.
const QString heldDates[] = {"", "01.06.2025", "x"}, heldOdometers[] = {"", "5000", "y"};

TEST_F(MakestatTest, ReadingWholeColumnsGivesWhatRowByRowGives) {
    // The tasks are read column by column while every filled cell reads, and
    // row by row otherwise. A done task is never read, so the same grid
    // with a done task on top whose due date does not read must give the
    // same counters and next due values, after any change.
    using namespace MaintenanceCol;
    fuelAt("5000");
    GridModel &g = ws.grid(Module::Maintenance);
    RandomTasks tasks(g);
    auto run = [&](int held) {
        // held % 3 picks the date and held / 3 the odometer, so 0 to 8 covers all nine pairs. For
        // example, 5 gives "x" and "5000".
        ws.summary.NextDueDate = heldDates[held % 3];
        ws.summary.NextDueOdometer = heldOdometers[held / 3];
        return runMakestat(ws, state, today);
    };
    QStringList seen;
    auto check = [&](const QString &step) {
        for (int held = 0; held < 9; ++held) {
            const MakestatOutcome columns = run(held);
            // The done row with the unreadable "x" on top is meant to force the row-by-row
            // reading, and deleting it afterwards restores the grid for the next held pair.
            g.insertRow(0);
            g.setChecked(0, Done, true);
            g.setCell(0, DueDate, "x");
            const MakestatOutcome rows = run(held);
            g.deleteRow(0);
            ASSERT_EQ(columns, rows) << qPrintable(step) << " held " << held;
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(columns.expired)
                        .arg(columns.dueToday)
                        .arg(columns.nextDate, columns.nextOdometer);
        }
    };
    check(QStringLiteral("start"));
    for (int step = 0; step < 30; ++step) {
        tasks.change();
        check(QStringLiteral("step %1").arg(step));
    }
    seen.removeDuplicates();
    // More than five distinct outcomes show that the random tasks reach different counts and next
    // due values.
    EXPECT_GT(seen.size(), 5); // the outcomes tell the cases apart
}

TEST_F(MakestatTest, WhatARunKeepsGivesWhatAWalkOverTheTasksGives) {
    // Makestat keeps what it found in the tasks from one run to the next;
    // a new vehicle with the same grids, made for each run, walks them.
    // Between runs the tasks, the current odometer, today or the next due
    // texts change, or nothing does.
    using namespace MaintenanceCol;
    fuelAt("5000");
    GridModel &g = ws.grid(Module::Maintenance);
    RandomTasks tasks(g);
    auto copy = [](const GridModel &from, GridModel &to) {
        std::vector<QStringList> rows;
        for (int row = 0; row < from.rows(); ++row) {
            rows.emplace_back();
            for (int col = 0; col < from.columns(); ++col)
                rows.back() << from.cell(row, col);
        }
        to.clearRows();
        to.appendRows(rows);
    };
    QDate day = today;
    int kinds[5] = {};
    int unreadRow = -1, unreadCol = 0; // a cell written not to read, for one step
    // Every step changes one thing or, for kind 4, nothing. Then ws, which carries what Makestat
    // kept, must match a fresh copy that has nothing kept.
    for (int step = 0; step < 400; ++step) {
        // The "z" written in the last step is replaced first with a fresh value of the same kind,
        // so an unreadable cell lasts one step only.
        if (unreadRow >= 0)
            g.setCell(unreadRow, unreadCol,
                      unreadCol == Odometer ? tasks.odometerCell() : tasks.dueDateCell());
        unreadRow = -1;
        // Half the steps move the odometer. The other half split evenly among kinds 1 to 4.
        const int kind = tasks.pick(10) < 5 ? 0 : 1 + tasks.pick(4);
        ++kinds[kind];
        switch (kind) {
        case 0: // a refuelling moves the current odometer
            ws.grid(Module::Fuel).setCell(0, FuelCol::Odometer, tasks.odometerCell());
            break;
        case 1:
            // The day moves within two days either side of today.
            day = today.addDays(tasks.pick(5) - 2);
            break;
        case 2:
            ws.summary.NextDueDate = heldDates[tasks.pick(3)];
            ws.summary.NextDueOdometer = heldOdometers[tasks.pick(3)];
            break;
        case 3:
            tasks.change();
            if (tasks.pick(4) == 0) {
                unreadRow = tasks.pick(g.rows());
                unreadCol = tasks.pick(2) ? Odometer : DueDate;
                g.setCell(unreadRow, unreadCol, "z");
            }
            break;
        default:
            break;
        }
        Workspace fresh;
        // The fresh run starts from a copy of the same flags, so the flag comparison depends only
        // on the run.
        ReminderState freshState = state;
        copy(g, fresh.grid(Module::Maintenance));
        copy(ws.grid(Module::Fuel), fresh.grid(Module::Fuel));
        fresh.summary = ws.summary;
        fresh.drivenDistance = ws.drivenDistance;
        const MakestatOutcome walked = runMakestat(fresh, freshState, day);
        // MaintenanceCost is not part of the outcome, so it is compared on its own below.
        ASSERT_EQ(runMakestat(ws, state, day), walked) << "step " << step << " kind " << kind;
        EXPECT_EQ(ws.summary.MaintenanceCost, fresh.summary.MaintenanceCost) << "step " << step;
    }
    // Over 400 steps, each kind more than 20 times shows that every kind was exercised.
    for (int k : kinds)
        EXPECT_GT(k, 20);
}

using DueItems = Fixture;

TEST_F(DueItems, FillTakesEveryModuleInOrder) {
    using namespace MaintenanceCol;
    // A recurring task supplies its due date and odometer.
    addRow(Module::Maintenance, {{TaskType, "Service"},
                                 {TaskName, "Oil"},
                                 {Done, "False"},
                                 {Recurring, "True"},
                                 {DueDate, "01.04.2025"},
                                 {DueOdometer, "9000"}});
    // A one-off task supplies its plain date and odometer instead.
    addRow(Module::Maintenance, {{TaskType, "Repair"},
                                 {TaskName, "Brakes"},
                                 {Done, "False"},
                                 {Recurring, "False"},
                                 {Date, "03.03.2025"},
                                 {Odometer, "100"}});
    // The done task, the payment without a reminder and the closed event are left out. This leaves
    // four items: maintenance first, then payments, then events.
    addRow(Module::Maintenance, {{TaskType, "Done"}, {Done, "True"}, {Recurring, "True"}});
    addRow(Module::Payments, {{PaymentCol::Group, "Tax"},
                              {PaymentCol::Item, "Road"},
                              {PaymentCol::Reminder, "20.03.2025"}});
    addRow(Module::Payments, {{PaymentCol::Group, "No reminder"}});
    addRow(Module::Events, {{EventCol::Event, "Crash"},
                            {EventCol::Date, "01.02.2025"},
                            {EventCol::Odometer, "1200"},
                            {EventCol::Reminder, "09.03.2025"},
                            {EventCol::Closed, "False"}});
    addRow(Module::Events, {{EventCol::Event, "Closed"},
                            {EventCol::Reminder, "09.03.2025"},
                            {EventCol::Closed, "True"}});
    const std::vector<DueItem> items = collectDueItems(ws);
    ASSERT_EQ(items.size(), 4u);
    auto cells = [](const DueItem &i) {
        return QStringList{i.module, i.group, i.item, i.dueDate, i.dueOdometer};
    };
    EXPECT_EQ(cells(items[0]),
              QStringList({"MAINTENANCE", "Service", "Oil", "01.04.2025", "9000"}));
    EXPECT_EQ(cells(items[1]),
              QStringList({"MAINTENANCE", "Repair", "Brakes", "03.03.2025", "100"}));
    EXPECT_EQ(cells(items[2]), QStringList({"PAYMENT", "Tax", "Road", "20.03.2025", ""}));
    // An event's item joins its date and odometer with " / ", and its due odometer stays empty.
    EXPECT_EQ(cells(items[3]),
              QStringList({"EVENT", "Crash", "01.02.2025 / 1200", "09.03.2025", ""}));
}

TEST_F(DueItems, VisibilityAndColourOfEachRow) {
    const struct {
        const char *date, *odometer;
        int dateBefore;
        bool visible;
        ReminderColour colour;
    } cases[] = {
        {"20.03.2025", "", 0, false, ReminderColour::None},
        {"20.03.2025", "", 11, true, ReminderColour::Green},
        {"20.03.2025", "", 10, true, ReminderColour::None},
        {"10.03.2025", "", 0, true, ReminderColour::Blue},
        {"09.03.2025", "", 0, true, ReminderColour::Red},
        {"01.01.2026", "500", 0, true, ReminderColour::Red},    // odometer 500 below current
        {"01.01.2020", "1200", 0, true, ReminderColour::Green}, // inside the early distance
        {"", "0", 0, true, ReminderColour::None},
        {"", "", 0, false, ReminderColour::None},
        {"2025/03/01", "", 0, true, ReminderColour::None},
    };
    for (const auto &c : cases) {
        // The due date of 20 March is 10 days after today. A window of 11 days shows it in green,
        // a window of 10 shows it uncoloured, and 0 hides it. With the other two limits at 300 and
        // 1000, odometer 500 counts as passed (red) and 1200 as near enough for green.
        const DueLimits limits{today, c.dateBefore, 300, 1000};
        const DueItem item{"M", "G", "I", c.date, c.odometer};
        Unreadable u;
        EXPECT_EQ(dueItemVisible(item, limits, u, 0), c.visible) << c.date << c.odometer;
        EXPECT_EQ(dueItemColour(c.date, c.odometer, limits), c.colour) << c.date << c.odometer;
        // Only the slashed date fails to read. It is reported once, yet the row stays visible and
        // uncoloured.
        EXPECT_EQ(u.items.size(), QString(c.date).contains('/') ? 1 : 0);
    }
}

} // namespace
