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

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2024, 5, 6);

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
    ASSERT_EQ(f.records.size(), 3u);
    const QStringList &a = f.records[0];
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
    const QStringList &b = f.records[1];
    EXPECT_EQ(b[FuelCol::Date], "03.02.2023 10:30:00");
    EXPECT_EQ(b[FuelCol::LastOdometer], "1400");
    EXPECT_EQ(b[FuelCol::FullFillup], "True");
    EXPECT_EQ(b[FuelCol::FuelStation], ", ");
    const QStringList &c = f.records[2];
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
        EXPECT_EQ(fuel.records.at(0)[FuelCol::FullFillup], c.fullFillup ? "True" : "False")
            << c.text;
        if (c.text == "Y" || c.text == "y" || c.text == "yes") {
            // Not booleans: only the recurring mark reads them.
            const PellworthFile m =
                import(PellworthKind::Maintenance, {line(29, {{M::Recurring, c.text}})});
            EXPECT_EQ(m.records.at(0)[MaintenanceCol::Recurring], c.recurring ? "True" : "False")
                << c.text;
            continue;
        }
        const PellworthFile m = import(PellworthKind::Maintenance,
                                       {line(29, {{M::Done, c.text}, {M::Recurring, c.text}})});
        EXPECT_EQ(m.records.at(0)[MaintenanceCol::Done], c.done ? "True" : "False") << c.text;
        EXPECT_EQ(m.records.at(0)[MaintenanceCol::Recurring], "False") << c.text;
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
    ASSERT_EQ(m.records.size(), 2u);
    const QStringList &a = m.records[0];
    ASSERT_EQ(a.size(), MaintenanceCol::Count);
    EXPECT_EQ(a[MaintenanceCol::Date], "02.03.2022");
    EXPECT_EQ(a[MaintenanceCol::Odometer], "12000");
    EXPECT_EQ(a[MaintenanceCol::TaskType], "Engine");
    EXPECT_EQ(a[MaintenanceCol::TaskName], "Oil");
    EXPECT_EQ(a[MaintenanceCol::Cost], "80");
    EXPECT_EQ(a[MaintenanceCol::Comment], "two\r\nlines");
    EXPECT_EQ(a[MaintenanceCol::DueDate], "");
    EXPECT_EQ(m.records[1][MaintenanceCol::Cost], "0");
    EXPECT_EQ(m.records[1][MaintenanceCol::Date], "06.05.2024");

    const PellworthFile p = import(
        PellworthKind::Payment,
        {line(23, {{Pa::Group, "Tax"}, {Pa::Date, "05.06.2021"}, {Pa::Cost, "120"},
                   {Pa::Comment, "yearly"}, {Pa::Item, "Road tax"}, {Pa::Reminder, "Y"}}),
         line(23, {{Pa::Group, "Insurance"}})});
    ASSERT_EQ(p.records.size(), 2u);
    const QStringList &x = p.records[0];
    ASSERT_EQ(x.size(), PaymentCol::Count);
    EXPECT_EQ(x[PaymentCol::Date], "05.06.2021");
    EXPECT_EQ(x[PaymentCol::Odometer], "");
    EXPECT_EQ(x[PaymentCol::Group], "Tax");
    EXPECT_EQ(x[PaymentCol::Item], "Road tax");
    EXPECT_EQ(x[PaymentCol::Cost], "120");
    EXPECT_EQ(x[PaymentCol::Comment], "yearly");
    EXPECT_EQ(x[PaymentCol::Reminder], "");
    EXPECT_EQ(p.records[1][PaymentCol::Cost], "0");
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
    EXPECT_TRUE(f.records.empty());
    EXPECT_TRUE(thrown([&] {
                    readPellworthFile(staging, PellworthKind::Fuel, folder.file("none.csv"),
                                      kToday);
                }).startsWith("EFOpenError: "));
}

// Fields past the staging grid's columns are dropped, however many there are;
// quoting, "|" and the encodings follow the grid reader's rules.
TEST_F(PellworthTest, ReadsEveryEncodingAndDropsExtraFields) {
    namespace Pa = PellworthPaymentCol;
    QString record = line(23, {{Pa::Group, "\"Tax, road\""}, {Pa::Date, "05.06.2021"},
                               {Pa::Comment, "\"say \"\"hi\"\"|there\""}, {Pa::Item, "Café"}});
    record += QString(10000, u',') + QStringLiteral("tail");
    const QString text = QStringLiteral("h\r\n") + record + QStringLiteral("\r\n");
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
        ASSERT_EQ(p.records.size(), 1u) << f.name;
        EXPECT_EQ(p.records[0][PaymentCol::Group], "Tax, road") << f.name;
        EXPECT_EQ(p.records[0][PaymentCol::Comment], "say \"hi\"\r\nthere") << f.name;
        EXPECT_EQ(p.records[0][PaymentCol::Item], "Café") << f.name;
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
        std::vector<QStringList> records(3, QStringList(grid.columns()));
        records[2][0] = QStringLiteral("01.01.2020");
        appendPellworthRecords(ws, c.kind, records);
        EXPECT_EQ(grid.rows(), 4);
        EXPECT_EQ(grid.cell(3, 0), "01.01.2020");
        EXPECT_EQ(inserts, 1);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(ws.changed());
        EXPECT_EQ(ran, c.chain);
    }
}

} // namespace
