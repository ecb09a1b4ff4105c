/*
 * Checks the rules of the shared online table that need no network. The enum values such as UserID
 * or Maker index both the 19 columns from onlineDbColumns() and the cells of every row held in a
 * GridModel. Several functions decide which copy of the table an operation keeps and whether a
 * repacked package may be sent. mergeOwnRow rewrites the user's matching rows in place, and
 * appends a new row built by ownRowCells only when none matches. The filter only hides rows, and
 * the path helpers check a user ID before it becomes a file name.
 */
#include "base/fqexception.h"
#include "online/onlinedb.h"
#include "online/profilescrambler.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace online;

// The UserID and Password columns are hidden. The enum gives each column's position, and the last
// one's internal name is NxTextColumn21.
TEST(OnlineDb, ColumnTable) {
    const QVector<GridColumn> columns = onlineDbColumns();
    ASSERT_EQ(columns.size(), 19);
    EXPECT_EQ(columns[UserID].header, "UserID");
    EXPECT_FALSE(columns[UserID].visible);
    EXPECT_FALSE(columns[Password].visible);
    EXPECT_TRUE(columns[NickName].visible);
    EXPECT_EQ(columns[FullModelName].width, 180);
    EXPECT_EQ(columns[FuelConsumptionCalculationMethod].name, "NxTextColumn21");
    EXPECT_EQ(columns[FuelConsumptionCalculationMethod].header, "FuelConsumptionCalculationMethod");
}

// Sizes are byte counts, with -1 for a copy that does not exist. Viewing takes an extracted table
// of at least 500 bytes. Uploading takes it when it is at least as large as the local one.
// Refreshing takes it only when it is strictly larger, so 600 against 600 splits the last two
// rules.
TEST(OnlineDb, WhichTableCopyIsKept) {
    const auto K = TableChoice::KeepLocal, T = TableChoice::TakeExtracted;
    const struct {
        qint64 local, extracted;
        TableChoice view, upload, refresh;
    } cases[] = {
        {1000, 499, K, K, K}, // the view drops an extracted table under 500 bytes
        {1000, 500, T, K, K}, // 500 bytes is enough for the view
        {600, 600, T, T, K},  // equal sizes: taken before the merge, kept after the send
        {600, 601, T, T, T},  // a larger download wins everywhere
        {-1, 300, T, T, T},   // no local copy: the extracted one becomes it
        {800, -1, K, K, K},   // nothing extracted
        {-1, -1, K, K, K},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(viewTableChoice(c.local, c.extracted), c.view) << c.local << " " << c.extracted;
        EXPECT_EQ(uploadTableChoice(c.local, c.extracted), c.upload)
            << c.local << " " << c.extracted;
        EXPECT_EQ(refreshTableChoice(c.local, c.extracted), c.refresh)
            << c.local << " " << c.extracted;
    }
}

// A repacked package may be sent only if it keeps at least 90 percent of the downloaded size: 900
// of 1000 passes and 899 fails. Growth passes, and two zero sizes pass.
TEST(OnlineDb, ShrinkGuard) {
    const struct {
        qint64 downloaded, repacked;
        bool send;
    } cases[] = {{1000, 900, true},
                 {1000, 899, false},
                 {1000, 1000, true},
                 {1000, 5000, true},
                 {0, 0, true}};
    for (const auto &c : cases)
        EXPECT_EQ(packageMaySend(c.downloaded, c.repacked), c.send)
            << c.downloaded << " " << c.repacked;
}

namespace {
// The country keeps a trailing space and tab, so a later check can show that cells are stored
// untrimmed.
OwnRow ownRow() {
    OwnRow r;
    r.userId = "1234567";
    r.nickname = "Frank";
    r.scrambledPassword = EncryptStr("secret");
    r.country = "Austria \t";
    r.vehicleName = "Blue";
    r.maker = "BMW";
    r.model = "320d";
    r.fullModelName = "320d Touring";
    r.productionYear = "2009";
    r.transmission = "manual - 6 speed";
    r.powerKw = "130";
    r.powerHp = "177";
    r.engineSize = "1995";
    r.fuelType = "Diesel";
    r.fuelCalculation = "Litre / 100km";
    r.distance = "12345 km";
    r.fillings = "42";
    r.fuelConsumption = "6.3";
    return r;
}

// Every cell reads "old" except the four the merge compares to decide whether a row belongs to the
// user.
QStringList otherRow(const QString &user, const QString &nick, const QString &password,
                     const QString &vehicle) {
    QStringList cells(OnlineDbColumnCount, QStringLiteral("old"));
    cells[UserID] = user;
    cells[NickName] = nick;
    cells[Password] = password;
    cells[VehicleNickName] = vehicle;
    return cells;
}

// Copies every cell into plain lists so whole rows can be compared with EXPECT_EQ.
std::vector<QStringList> rowsOf(const GridModel &table) {
    std::vector<QStringList> rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns(); ++c)
            cells << table.cell(r, c);
        rows.push_back(cells);
    }
    return rows;
}
} // namespace

// A row counts as the user's own only when user ID, nickname (with the same case), scrambled
// password and vehicle name all match. Each matching row gets cells 3 to 18 rewritten, and the
// number of such rows is returned. When none matches, the full own row is appended and 0 is
// returned.
TEST(OnlineDb, MergeRewritesEveryOwnRowOrAppendsOne) {
    const QString stamp = "5/3/2026  10:11:12";
    const QStringList own = ownRowCells(ownRow(), stamp);
    const QString pw = QString::fromLatin1(EncryptStr("secret"));
    // Another spelling of the same password: the zero byte ends its block.
    const QString pwOther = QString::fromLatin1(EncryptStr(QByteArray("secret\0x", 8)));
    ASSERT_NE(pw, pwOther);

    // In "two own rows", pwOther differs as text but still matches, so rows 0 and 2 are both
    // rewritten. A password cell holding unscrambled text never matches.
    const struct {
        const char *name;
        std::vector<QStringList> rows;
        int rewritten;
        std::vector<int> ownRows; // rows that must hold the own cells 3..18
    } cases[] = {
        {"empty table", {}, 0, {0}},
        {"other users only", {otherRow("99", "Anna", pw, "Blue")}, 0, {1}},
        {"two own rows",
         {otherRow("1234567", "Frank", pw, "Blue"), otherRow("99", "Anna", pw, "Red"),
          otherRow("1234567", "Frank", pwOther, "Blue")},
         2,
         {0, 2}},
        {"second vehicle", {otherRow("1234567", "Frank", pw, "Red")}, 0, {1}},
        {"nickname case differs", {otherRow("1234567", "frank", pw, "Blue")}, 0, {1}},
        {"password differs",
         {otherRow("1234567", "Frank", QString::fromLatin1(EncryptStr("Secret")), "Blue")},
         0,
         {1}},
        {"password cell not scrambled", {otherRow("1234567", "Frank", "secret", "Blue")}, 0, {1}},
    };
    for (const auto &c : cases) {
        GridModel table(onlineDbColumns());
        table.appendRows(c.rows);
        EXPECT_EQ(mergeOwnRow(table, ownRow(), stamp), c.rewritten) << c.name;
        const auto after = rowsOf(table);
        // The table grows by one row only when nothing was rewritten.
        ASSERT_EQ(after.size(), c.rows.size() + (c.rewritten == 0 ? 1 : 0)) << c.name;
        if (c.rewritten == 0) {
            EXPECT_EQ(after.back(), own) << c.name; // all 19 cells, the password scrambled
        }
        for (size_t r = 0; r < c.rows.size(); ++r) {
            const bool isOwn =
                std::find(c.ownRows.begin(), c.ownRows.end(), int(r)) != c.ownRows.end();
            // Cells 0 to 2 of an existing row are never rewritten.
            EXPECT_EQ(after[r].mid(0, 3), c.rows[r].mid(0, 3)) << c.name << " row " << r;
            EXPECT_EQ(after[r].mid(3), isOwn ? own.mid(3) : c.rows[r].mid(3))
                << c.name << " row " << r;
        }
    }
}

TEST(OnlineDb, OwnRowCells) {
    // The password cell holds the scrambled form, and the stamp passed in is written unchanged as
    // ModificationDate.
    const QStringList cells = ownRowCells(ownRow(), "x");
    ASSERT_EQ(cells.size(), 19);
    EXPECT_EQ(cells[Password], QString::fromLatin1(EncryptStr("secret")));
    EXPECT_EQ(cells[Country], "Austria \t");
    EXPECT_EQ(cells[ModificationDate], "x");
    EXPECT_EQ(cells[FuelConsumptionCalculationMethod], "Litre / 100km");
    // The time in the program's long time format, whatever the system's.
    FormatSettings formats = FormatSettings::fromLocale(QLocale(QLocale::C));
    formats.setTimeSeparator(u'.');
    formats.setLongTimeFormat(QStringLiteral("hh:nn:ss AMPM"));
    // The date comes day first, followed by two spaces. AMPM turns 17:08:09 into 05.08.09 PM, with
    // the dot set as separator.
    EXPECT_EQ(modificationDateText(QDateTime(QDate(2026, 3, 5), QTime(17, 8, 9)), formats),
              "5/3/2026  05.08.09 PM");
}

// The value matches anywhere in the cell, spaces included, so "W A" finds only the second maker.
// An empty value or column -1 shows every row. A column that holds none of the values hides them
// all.
TEST(OnlineDb, FilterHidesButNeverRemoves) {
    GridModel table(onlineDbColumns());
    std::vector<QStringList> rows;
    for (const char *maker : {"BMW", "bmw alpina", "Bmv", "", "Mini (BMW)"}) {
        QStringList cells(OnlineDbColumnCount);
        cells[Maker] = QString::fromUtf8(maker);
        rows.push_back(cells);
    }
    for (const QString &maker : {QStringLiteral("Škoda"), QStringLiteral("ŠKODA")}) {
        QStringList cells(OnlineDbColumnCount);
        cells[Maker] = maker;
        rows.push_back(cells);
    }
    table.appendRows(rows);
    const auto visible = [&] {
        std::vector<bool> v;
        for (int r = 0; r < table.rows(); ++r)
            v.push_back(table.rowVisible(r));
        return v;
    };
    const struct {
        int column;
        QString value;
        std::vector<bool> shown;
    } cases[] = {
        {Maker, "bmw", {true, true, false, false, true, false, false}},
        {Maker, "W A", {false, true, false, false, false, false, false}},
        // Only a to z are upper-cased: "š" and "Š" stay apart.
        {Maker, QStringLiteral("Škoda"), {false, false, false, false, false, true, true}},
        {Maker, QStringLiteral("škoda"), {false, false, false, false, false, false, false}},
        {Maker, "", {true, true, true, true, true, true, true}},
        {-1, "bmw", {true, true, true, true, true, true, true}}, // no column chosen
        {Model, "bmw", {false, false, false, false, false, false, false}},
    };
    // Each case filters the same table from scratch, and the row count stays 7 because rows are
    // only flagged.
    for (const auto &c : cases) {
        applyOnlineDbFilter(table, c.column, c.value);
        EXPECT_EQ(table.rows(), 7);
        EXPECT_EQ(visible(), c.shown) << c.value.toStdString() << " in " << c.column;
    }
}

// The result is the given root followed by a fixed subpath. IDs of 1 to 20 ASCII digits are
// accepted. An empty or 21-digit ID, full-width digits, or dots, spaces or slashes throw
// EConvertError before any path is built.
TEST(OnlineDb, ServerPaths) {
    EXPECT_EQ(onlineDbPackagePath("/"), "/fendelquist/onlinedb/onlinedb.zip");
    EXPECT_EQ(onlineDbPackagePath("/pub/"), "/pub/fendelquist/onlinedb/onlinedb.zip");
    EXPECT_EQ(onlineDbUserCopyPath("/", "1234567"), "/fendelquist/onlinedb/backup/1234567.zip");
    EXPECT_EQ(onlineDbUserCopyPath("/", "12345678901234567890"),
              "/fendelquist/onlinedb/backup/12345678901234567890.zip");
    for (const char *bad : {"", "123456789012345678901", "../1", "12 3", "12/3", "１２"})
        EXPECT_THROW(onlineDbUserCopyPath("/", QString::fromUtf8(bad)), EConvertError) << bad;
}
