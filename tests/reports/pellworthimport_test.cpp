// The import of the other car program's exports: the staging columns, the
// three mappings, the encodings and the all-or-nothing rule.
#include "base/fqexception.h"
#include "base/textcodec.h"
#include "reports/pellworthimport.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

#include "base/handlertrace.h"
#include "platform/memory.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const QDate kToday(2024, 5, 6);

// Row `r` of the records read, every cell in column order.
QStringList record(const PellworthFile &f, int r) {
    QStringList cells;
    for (int c = 0; c < f.records->columns(); ++c)
        cells << f.records->cell(r, c);
    return cells;
}

size_t recordCount(const PellworthFile &f) {
    return size_t(f.records->rows());
}

// A fuel export of at least `bytes` bytes: a header, then `*lines` records
// that fill the fields the import reads, the station named `station`.
QByteArray fuelExport(qint64 bytes, int *lines, const QByteArray &station = "Shell") {
    QByteArray csv = "Date,Odometer,Quantity\r\n";
    csv.reserve(bytes + 200);
    *lines = 0;
    while (csv.size() < bytes) {
        csv += QByteArray::number(1 + *lines % 28) + ".01.2020," +
               QByteArray::number(1000 + *lines * 500) + ",40.5,Diesel,Town,1.45,1,6.2,,," +
               station + ",58.7,,,,,,,500,,,,,,,,,\r\n";
        ++*lines;
    }
    return csv;
}

// A line of `count` fields, the fields given set, the rest empty.
QString line(int count, std::initializer_list<std::pair<int, QString>> fields) {
    QStringList f(count);
    for (const auto &[i, text] : fields)
        f[i] = text;
    return f.join(u',');
}

class PellworthTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    DottedDateFormats formats;
    GridModel staging;

    QString write(const QString &name, const QByteArray &bytes) {
        folder.write(name, bytes);
        return folder.file(name);
    }
    // The file as UTF-8 lines, a header first.
    PellworthFile import(PellworthKind kind, const QStringList &records) {
        const QString text = QStringLiteral("header\r\n") + records.join(QStringLiteral("\r\n"));
        return readPellworthFile(staging, kind, write("export.csv", text.toUtf8()),
                                 kToday);
    }
};

TEST_F(PellworthTest, StagingGridsHaveTheirColumnCountsAndFuelKinds) {
    EXPECT_EQ(pellworthFuelColumns().size(), 28);
    EXPECT_EQ(pellworthMaintenanceColumns().size(), 29);
    EXPECT_EQ(pellworthPaymentColumns().size(), 23);
    const auto fuel = pellworthFuelColumns();
    EXPECT_EQ(fuel[PellworthFuelCol::Date].kind, ColumnKind::Date);
    EXPECT_EQ(fuel[PellworthFuelCol::FullFillup].kind, ColumnKind::CheckBox);
    EXPECT_EQ(fuel[PellworthFuelCol::LastOdometer].header, "Last Odometer");
    EXPECT_EQ(fuel[PellworthFuelCol::Invoice].header, "Invoice");
    EXPECT_EQ(fuel[PellworthFuelCol::StationName].header, "");
}

TEST_F(PellworthTest, FuelRecordsTakeTheirFieldsAndFallBackToThePreviousOdometer) {
    namespace P = PellworthFuelCol;
    const PellworthFile f = import(
        PellworthKind::Fuel,
        {line(28, {{P::Date, "01.02.2023"}, {P::Odometer, "1000"}, {P::Quantity, "40"},
                   {P::FuelType, "Diesel"}, {P::FuelStation, "Town"}, {P::UnitPrice, "1.5"},
                   {P::FullFillup, "1"}, {P::Average, "6.1"}, {P::StationName, "Shell"},
                   {P::TotalPrice, "60"}, {P::Distance, "500"}, {P::Invoice, "inv"}}),
         line(28, {{P::Date, "03.02.2023 10:30:00"}, {P::Odometer, "1500.50"},
                   {P::FullFillup, "TRUE"}, {P::LastOdometer, "1400"}}),
         line(28, {{P::Odometer, "2000"}, {P::FullFillup, "Y"}})});
    ASSERT_EQ(recordCount(f), 3u);
    const QStringList a = record(f, 0);
    ASSERT_EQ(a.size(), FuelCol::Count);
    EXPECT_EQ(a[FuelCol::Date], "01.02.2023");
    EXPECT_EQ(a[FuelCol::LastOdometer], "0");
    EXPECT_EQ(a[FuelCol::Odometer], "1000");
    EXPECT_EQ(a[FuelCol::Distance], "500");
    EXPECT_EQ(a[FuelCol::Quantity], "40");
    EXPECT_EQ(a[FuelCol::UnitPrice], "1.5");
    EXPECT_EQ(a[FuelCol::TotalPrice], "60");
    EXPECT_EQ(a[FuelCol::FuelType], "Diesel");
    EXPECT_EQ(a[FuelCol::FullFillup], "True");
    EXPECT_EQ(a[FuelCol::FuelStation], "Shell, Town");
    EXPECT_EQ(a[FuelCol::Average], "6.1");
    EXPECT_EQ(a[FuelCol::Invoice], "");
    EXPECT_EQ(a[FuelCol::Comment], "");
    const QStringList b = record(f, 1);
    EXPECT_EQ(b[FuelCol::Date], "03.02.2023 10:30:00");
    EXPECT_EQ(b[FuelCol::LastOdometer], "1400");
    EXPECT_EQ(b[FuelCol::FullFillup], "True");
    EXPECT_EQ(b[FuelCol::FuelStation], ", ");
    const QStringList c = record(f, 2);
    EXPECT_EQ(c[FuelCol::Date], "06.05.2024"); // an empty date is today
    EXPECT_EQ(c[FuelCol::LastOdometer], "1500.5"); // the previous odometer, as a number
    EXPECT_EQ(c[FuelCol::FullFillup], "False");
}

TEST_F(PellworthTest, CheckAndRecurringFieldsFollowTheirWords) {
    namespace P = PellworthFuelCol;
    namespace M = PellworthMaintenanceCol;
    const struct {
        QString text;
        bool fullFillup, done, recurring;
    } cases[] = {
        {"1", true, true, false},      {"true", true, true, false}, {"TRUE", true, true, false},
        {"Y", false, false, true},     {"y", false, false, false},  {"yes", false, false, false},
        {"", false, false, false},     {"0", false, false, false},  {"False", false, false, false},
        {"-2.5", false, true, false},
    };
    for (const auto &c : cases) {
        const PellworthFile fuel =
            import(PellworthKind::Fuel, {line(28, {{P::Odometer, "1"}, {P::FullFillup, c.text}})});
        EXPECT_EQ(record(fuel, 0)[FuelCol::FullFillup], c.fullFillup ? "True" : "False")
            << c.text;
        if (c.text == "Y" || c.text == "y" || c.text == "yes") {
            // Not booleans: only the recurring mark reads them.
            const PellworthFile m =
                import(PellworthKind::Maintenance, {line(29, {{M::Recurring, c.text}})});
            EXPECT_EQ(record(m, 0)[MaintenanceCol::Recurring], c.recurring ? "True" : "False")
                << c.text;
            continue;
        }
        const PellworthFile m = import(PellworthKind::Maintenance,
                                       {line(29, {{M::Done, c.text}, {M::Recurring, c.text}})});
        EXPECT_EQ(record(m, 0)[MaintenanceCol::Done], c.done ? "True" : "False") << c.text;
        EXPECT_EQ(record(m, 0)[MaintenanceCol::Recurring], "False") << c.text;
    }
}

TEST_F(PellworthTest, MaintenanceAndPaymentRecordsTakeTheirFields) {
    namespace M = PellworthMaintenanceCol;
    namespace Pa = PellworthPaymentCol;
    const PellworthFile m = import(
        PellworthKind::Maintenance,
        {line(29, {{M::TaskName, "Oil"}, {M::TaskType, "Engine"}, {M::Date, "02.03.2022"},
                   {M::Odometer, "12000"}, {M::Cost, "80"}, {M::Comment, "two|lines"},
                   {M::Done, "1"}}),
         line(29, {{M::TaskName, "Brakes"}})});
    ASSERT_EQ(recordCount(m), 2u);
    const QStringList a = record(m, 0);
    ASSERT_EQ(a.size(), MaintenanceCol::Count);
    EXPECT_EQ(a[MaintenanceCol::Date], "02.03.2022");
    EXPECT_EQ(a[MaintenanceCol::Odometer], "12000");
    EXPECT_EQ(a[MaintenanceCol::TaskType], "Engine");
    EXPECT_EQ(a[MaintenanceCol::TaskName], "Oil");
    EXPECT_EQ(a[MaintenanceCol::Cost], "80");
    EXPECT_EQ(a[MaintenanceCol::Comment], "two\r\nlines");
    EXPECT_EQ(a[MaintenanceCol::DueDate], "");
    EXPECT_EQ(record(m, 1)[MaintenanceCol::Cost], "0");
    EXPECT_EQ(record(m, 1)[MaintenanceCol::Date], "06.05.2024");

    const PellworthFile p = import(
        PellworthKind::Payment,
        {line(23, {{Pa::Group, "Tax"}, {Pa::Date, "05.06.2021"}, {Pa::Cost, "120"},
                   {Pa::Comment, "yearly"}, {Pa::Item, "Road tax"}, {Pa::Reminder, "Y"}}),
         line(23, {{Pa::Group, "Insurance"}})});
    ASSERT_EQ(recordCount(p), 2u);
    const QStringList x = record(p, 0);
    ASSERT_EQ(x.size(), PaymentCol::Count);
    EXPECT_EQ(x[PaymentCol::Date], "05.06.2021");
    EXPECT_EQ(x[PaymentCol::Odometer], "");
    EXPECT_EQ(x[PaymentCol::Group], "Tax");
    EXPECT_EQ(x[PaymentCol::Item], "Road tax");
    EXPECT_EQ(x[PaymentCol::Cost], "120");
    EXPECT_EQ(x[PaymentCol::Comment], "yearly");
    EXPECT_EQ(x[PaymentCol::Reminder], "");
    EXPECT_EQ(record(p, 1)[PaymentCol::Cost], "0");
}

// Each bad field refuses the whole file, naming the line and the field.
TEST_F(PellworthTest, ABadFieldRefusesTheWholeFile) {
    namespace P = PellworthFuelCol;
    namespace M = PellworthMaintenanceCol;
    namespace Pa = PellworthPaymentCol;
    const struct {
        PellworthKind kind;
        QString bad;
        const char *message;
    } cases[] = {
        {PellworthKind::Fuel, line(28, {{P::Odometer, "abc"}}),
         "line 3, field 2: 'abc' is not a valid number"},
        {PellworthKind::Fuel, line(28, {}), "line 3, field 2: '' is not a valid number"},
        {PellworthKind::Fuel, line(28, {{P::Odometer, "5"}, {P::Date, "2023-02-01"}}),
         "line 3, field 1: '2023-02-01' is not a valid date"},
        {PellworthKind::Maintenance, line(29, {{M::Done, "abc"}}),
         "line 3, field 13: 'abc' is not a valid boolean value"},
        {PellworthKind::Payment, line(23, {{Pa::Date, "31.02.2020"}}),
         "line 3, field 3: '31.02.2020' is not a valid date"},
    };
    for (const auto &c : cases) {
        const int count = int(pellworthColumns(c.kind).size());
        QString good = line(count, {});
        if (c.kind == PellworthKind::Fuel)
            good = line(count, {{P::Odometer, "1"}});
        const QString error = thrown([&] { import(c.kind, {good, c.bad, good}); });
        EXPECT_TRUE(error.startsWith("EConvertError: export.csv, ")) << error;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error;
        EXPECT_TRUE(error.endsWith("Nothing was imported.")) << error;
    }
}

TEST_F(PellworthTest, EmptyFilesAndHeadersAloneImportNothing) {
    const QString empty = write("empty.csv", {});
    EXPECT_TRUE(readPellworthFile(staging, PellworthKind::Fuel, empty, kToday).empty);
    const QString header = write("header.csv", "Date,Odometer,Quantity\r\n");
    const PellworthFile f = readPellworthFile(staging, PellworthKind::Payment, header, kToday);
    EXPECT_FALSE(f.empty);
    EXPECT_EQ(recordCount(f), 0u);
    EXPECT_TRUE(thrown([&] {
                    readPellworthFile(staging, PellworthKind::Fuel, folder.file("none.csv"),
                                      kToday);
                }).startsWith("EFOpenError: "));
}

// Fields past the staging grid's columns are dropped, however many there are;
// quoting, "|" and the encodings follow the grid reader's rules.
TEST_F(PellworthTest, ReadsEveryEncodingAndDropsExtraFields) {
    namespace Pa = PellworthPaymentCol;
    QString fields = line(23, {{Pa::Group, "\"Tax, road\""}, {Pa::Date, "05.06.2021"},
                               {Pa::Comment, "\"say \"\"hi\"\"|there\""}, {Pa::Item, "Café"}});
    fields += QString(10000, u',') + QStringLiteral("tail");
    const QString text = QStringLiteral("h\r\n") + fields + QStringLiteral("\r\n");
    QByteArray be("\xFE\xFF");
    for (QChar ch : text)
        be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"utf16le", textcodec::utf16LeWithBom(text)},
        {"utf16be", be},
        {"utf8bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf8", text.toUtf8()},
        {"cp1252", text.toLatin1()},
    };
    for (const auto &f : files) {
        const PellworthFile p = readPellworthFile(
            staging, PellworthKind::Payment, write(QLatin1String(f.name) + ".csv", f.bytes),
            kToday);
        ASSERT_EQ(recordCount(p), 1u) << f.name;
        EXPECT_EQ(record(p, 0)[PaymentCol::Group], "Tax, road") << f.name;
        EXPECT_EQ(record(p, 0)[PaymentCol::Comment], "say \"hi\"\r\nthere") << f.name;
        EXPECT_EQ(record(p, 0)[PaymentCol::Item], "Café") << f.name;
        EXPECT_EQ(staging.columns(), 23) << f.name;
    }
}

TEST_F(PellworthTest, AFileTooLargeIsRefusedBeforeItIsRead) {
    const QString path = write("big.csv", "h\r\n");
    QFile f(path);
    ASSERT_TRUE(f.resize(kPellworthMaxBytes + 1));
    EXPECT_TRUE(thrown([&] { readPellworthFile(staging, PellworthKind::Fuel, path, kToday); })
                    .contains("too large"));
}

// The records go in as one insert, and each import then runs the chain its
// own module's dialog runs.
TEST_F(PellworthTest, RecordsAreAppendedInOneInsertAndTheModulesChainRuns) {
    const struct {
        PellworthKind kind;
        Module module;
        std::vector<Step> chain;
    } cases[] = {
        {PellworthKind::Fuel, Module::Fuel,
         std::vector<Step>(FuelRecalcChain.begin(), FuelRecalcChain.end())},
        {PellworthKind::Maintenance, Module::Maintenance,
         {Step::summaryupdate, Step::Makestat, Step::Healthindex}},
        {PellworthKind::Payment, Module::Payments,
         {Step::Calcpaymentcost, Step::CheckPaymentReminder, Step::summaryupdate,
          Step::Makestat}},
    };
    for (const auto &c : cases) {
        Workspace ws;
        GridModel &grid = ws.grid(c.module);
        grid.addRow();
        std::vector<Step> ran;
        ws.steps().setObserver([&](Step s) { ran.push_back(s); });
        int inserts = 0, changes = 0;
        QObject::connect(&grid, &GridModel::rowsInserted, [&] { ++inserts; });
        QObject::connect(&grid, &GridModel::changed, [&] { ++changes; });
        QVector<GridColumn> columns;
        for (int col = 0; col < grid.columns(); ++col)
            columns << grid.column(col);
        GridModel records(columns);
        std::vector<QStringList> rows(3, QStringList(grid.columns()));
        rows[2][0] = QStringLiteral("01.01.2020");
        records.appendRows(rows);
        appendPellworthRecords(ws, c.kind, records);
        EXPECT_EQ(records.rows(), 0);
        EXPECT_EQ(grid.rows(), 4);
        EXPECT_EQ(grid.cell(3, 0), "01.01.2020");
        EXPECT_EQ(inserts, 1);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(ws.changed());
        EXPECT_EQ(ran, c.chain);
    }
}

// Files of many reading blocks and many batches: every line is read once,
// in order, with its own line number; a character cut by the end of a block
// stays whole, and an 8-bit file shows only late that it is no UTF-8.
TEST_F(PellworthTest, LongFilesAreReadWholeInEveryEncoding) {
    namespace P = PellworthFuelCol;
    int lines = 0;
    // The header's last character stands across the first two blocks read.
    const QString header = QString(256 * 1024 - 1, u'h') + QStringLiteral("\u00E9\r\n");
    const QString body = QString::fromLatin1(fuelExport(600 * 1024, &lines).mid(24));
    const QString cafe = QStringLiteral("Caf\u00E9");
    QString utf8Body = body;
    utf8Body.replace(QStringLiteral("Shell"), cafe);
    QString lateByte = body; // the only byte above ASCII on the last line
    lateByte.replace(lateByte.lastIndexOf(QStringLiteral("Shell")), 5, cafe);
    const struct {
        const char *name;
        QByteArray bytes;
        int lastCafe; // the first record with a café, counted from 0
    } files[] = {
        {"utf8", (header + utf8Body).toUtf8(), 0},
        {"utf16le", textcodec::utf16LeWithBom(header + utf8Body), 0},
        {"cp1252", (header + utf8Body).toLatin1(), 0},
        {"cp1252 late", (QStringLiteral("h\r\n") + lateByte).toLatin1(), lines - 1},
    };
    for (const auto &f : files) {
        const PellworthFile p = readPellworthFile(
            staging, PellworthKind::Fuel, write(QStringLiteral("long.csv"), f.bytes), kToday);
        ASSERT_EQ(recordCount(p), size_t(lines)) << f.name;
        EXPECT_EQ(staging.rows(), 0) << f.name;
        for (int r : {0, 1022, 1023, 4096, lines - 1}) {
            const QStringList cells = record(p, r);
            EXPECT_EQ(cells[FuelCol::Odometer], QString::number(1000 + r * 500)) << f.name << r;
            EXPECT_EQ(cells[FuelCol::FuelStation],
                      (r >= f.lastCafe ? cafe : QStringLiteral("Shell")) + ", Town")
                << f.name << r;
        }
    }
    // An error names its own line, however many batches came before.
    QByteArray bad = fuelExport(600 * 1024, &lines);
    bad.replace(bad.indexOf(",2501000,"), 9, ",x,"); // record 5000's odometer
    EXPECT_TRUE(thrown([&] {
                    readPellworthFile(staging, PellworthKind::Fuel, write("bad.csv", bad), kToday);
                }).contains("bad.csv, line 5002, field 2: 'x' is not a valid number"));
    EXPECT_EQ(staging.rows(), 0);
}

namespace {
// The address space the process takes now.
qint64 addressSpace() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Imports the fuel export at `path` as the menu command does, with the
// address space limited to what the process takes now and `room` bytes
// more; ends the process with 0 when the import went as `fits` says: every
// line read and nothing shown, or the out-of-memory box and no row added.
[[noreturn]] void importWithRoom(const QString &path, qint64 room, int lines, bool fits) {
    ScriptedPrompter prompts;
    Workspace ws;
    GridModel staging;
    const rlimit limit{rlim_t(addressSpace() + room), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(2);
    const bool ran = HandlerTrace(QStringLiteral("mainfrm.ImportPellworthFUELDatabase1Click"), [&] {
        PellworthFile file = readPellworthFile(staging, PellworthKind::Fuel, path, kToday);
        appendPellworthRecords(ws, PellworthKind::Fuel, *file.records);
    });
    const int rows = ws.grid(Module::Fuel).rows();
    const QString shown = prompts.texts().join(u'|');
    std::fprintf(stderr, "ran %d, rows %d of %d, shown \"%s\"\n", int(ran), rows, lines,
                 qPrintable(shown));
    const bool asSaid = fits ? ran && rows == lines && shown.isEmpty()
                             : !ran && rows == 0 && shown == "EOutOfMemory: Out of memory";
    std::_Exit(asSaid ? 0 : 1);
}
} // namespace

// An import that has the room is read whole, and one that has not is
// reported, never a crash. The room is address space, which the grid's text
// blocks take about twice of what they hold (each is aligned to a huge
// page), so an import that needs some three times its file in memory (see
// the benchmark) needs some seven times in address space.
TEST_F(PellworthTest, AnImportUnderAMemoryLimitIsReadWholeOrReportedOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int lines = 0;
    const QByteArray csv = fuelExport(qint64(20) << 20, &lines);
    const QString path = write("fuel.csv", csv);
    const qint64 spare = qint64(platform::HeadroomBytes) + (qint64(32) << 20);
    const struct {
        const char *what;
        qint64 room;
        bool fits;
    } cases[] = {
        {"eight times the file", 8 * csv.size() + spare, true},
        {"the file once", csv.size() + spare, false},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(importWithRoom(path, c.room, lines, c.fits), ::testing::ExitedWithCode(0), "")
            << c.what;
}

} // namespace
