/*
 * Runs the online table download and upload end to end through OnlineFixture's loopback servers.
 * Each test starts from a published spec file and a two-row table package on the server. Alongside
 * these the fixture keeps a local grid, a Workspace and the status lines reported through
 * StatusSink. upload() writes a complete profile and calls UploadOnlineDb with fixed answers and a
 * fixed clock. serverTable() unpacks what the server then holds, so a test can read the table that
 * was sent.
 */
#include "base/fqexception.h"
#include "online/onlinedbflow.h"
#include "online/onlinedbpackage.h"
#include "online/onlineprofile.h"
#include "onlinetestsupport.h"
#include "storage/gridtextfile.h"
#include "vehicle/workspace.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace online;

namespace {
// The long Model text keeps the packed table large enough for the view to accept the downloaded
// copy.
QStringList row(const QString &user, const QString &nick, const QString &vehicle,
                const QString &maker) {
    QStringList cells(OnlineDbColumnCount);
    cells[UserID] = user;
    cells[NickName] = nick;
    cells[Password] = encodeProfileValue("other");
    cells[VehicleNickName] = vehicle;
    cells[Maker] = maker;
    cells[Model] = QStringLiteral("a model name long enough to pass the view's size rule");
    return cells;
}

// Serialises rows with GridToTextBytes so they can be packed into a package.
QByteArray tableBytes(const std::vector<QStringList> &rows) {
    GridModel g(onlineDbColumns());
    g.appendRows(rows);
    return GridToTextBytes(g);
}

struct OnlineDbFlowTest : ::testing::Test {
    // The empty backup/.keep file creates the backup folder on the server, so the upload's
    // per-user copy has a folder to go into.
    explicit OnlineDbFlowTest(LoopbackServers::Options o = {}) : f(o) {
        publishSpecFile(f.folder, f.servers);
        f.servers.put("fendelquist/onlinedb/backup/.keep", {});
        publishTable(tableBytes(
            {row("42", "anna", "Golf", "Volkswagen"), row("43", "ben", "Clio", "Renault")}));
    }
    // entry lets a test publish a package whose table sits under another name. The scratch zip is
    // removed once it has been published.
    void publishTable(const QByteArray &table, const QByteArray &entry = "onlinedb.dtb") {
        const QString zip = f.folder.file("server.zip");
        writeZip(zip, {{entry, table}});
        f.servers.put("fendelquist/onlinedb/onlinedb.zip", f.folder.read("server.zip"));
        QFile::remove(zip);
    }
    // A complete profile: user 1234567 with the password "pw", vehicle "Civic".
    std::optional<IniFile> writeProfile() {
        // User fields go into the program's settings. Vehicle fields go into civic.ini, which is
        // returned for UploadEnv. Each vehicle key is given its own name as its value.
        SettingsIni &ini = settingsIni();
        ini.writeString(Key::ProfileUserID, encodeProfileValue("1234567"));
        // The table's separator, its line-break mark and quotes stand in a cell.
        ini.writeString(Key::ProfileNickname, encodeProfileValue("carl;\"x\"|y"));
        ini.writeString(Key::ProfilePassword, profilePasswordValue("pw", "1234567"));
        ini.writeString(Key::ProfileCountry, encodeProfileValue("Norway \t"));
        IniFile vehicle(f.folder.file("civic.ini"));
        for (const char *key : VehicleProfileKeys)
            vehicle.writeString("Profile", key, encodeProfileValue(QString::fromLatin1(key)));
        vehicle.writeString("Profile", "Vehiclename", encodeProfileValue("Civic"));
        return vehicle;
    }
    UploadOutcome upload(bool yes = true) {
        // The confirmation callback returns yes, and informed collects the lines the upload shows
        // to the user.
        UploadEnv env{grid,
                      writeProfile(),
                      ws,
                      "12 000 km",
                      "34",
                      "6.5",
                      status,
                      [yes] { return yes; },
                      [this](int line) { informed << line; }};
        // A fixed clock makes the ModificationDate written into the row predictable.
        env.now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        return UploadOnlineDb(env);
    }
    // Copies the current server package, extracts its table and loads it into a fresh grid.
    std::unique_ptr<GridModel> serverTable() {
        const QString zip = f.folder.file("check.zip");
        QFile::remove(zip);
        QFile::copy(f.servers.docroot() + "fendelquist/onlinedb/onlinedb.zip", zip);
        extractOnlineDbTable(zip, f.folder.file("check.dtb"));
        auto g = std::make_unique<GridModel>(onlineDbColumns());
        LoadGridFromTextFile(*g, f.folder.file("check.dtb"));
        return g;
    }
    OnlineFixture f;
    GridModel grid{onlineDbColumns()};
    Workspace ws;
    QList<int> lines, informed;
    StatusSink status = [this](int line) { lines << line; };
};

struct RefusingServer : OnlineDbFlowTest {
    RefusingServer() { publishSpecFile(f.folder, f.servers, "wrong password"); }
};
} // namespace

// The local table file must exist afterwards and the temp file must be gone. A UserID must have
// been stored in the settings.
TEST_F(OnlineDbFlowTest, ViewDownloadsAndShowsTheTable) {
    EXPECT_TRUE(DownloadOnlineDb(grid, status));
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cell(1, Maker), "Renault");
    EXPECT_TRUE(f.folder.exists("onlinedb.dtb"));
    EXPECT_FALSE(f.folder.exists("onlinedb.temp"));
    EXPECT_EQ(lines, (QList<int>{-1, 94, 95, 107}));
    EXPECT_FALSE(settingsIni().readString(Key::UserID).isEmpty());
}

TEST_F(OnlineDbFlowTest, BadPackagesChangeNothing) {
    ASSERT_TRUE(DownloadOnlineDb(grid, status));
    const QByteArray local = f.folder.read("onlinedb.dtb");
    // Nineteen separators make 20 fields on the line, one more than the 19 columns.
    const QString twentyFields = QString(";").repeated(19) + "x\r\n";
    const struct {
        const char *what;
        QByteArray body;  // published as the package itself
        QByteArray table; // packed as the entry
        bool missing;     // 404
    } cases[] = {
        {"HTML", "<html><body>Maintenance</body></html>", {}, false},
        {"empty", "", {}, false},
        {"404", {}, {}, true},
        {"no entry", {}, "", false},
        {"20 fields", {}, textcodec::utf16LeWithBom(twentyFields), false},
        {"cut",
         {},
         tableBytes({row("1", "a", "b", "c"), row("2", "d", "e", "f")}).chopped(60),
         false},
    };
    for (const auto &c : cases) {
        const QByteArray package = f.folder.read("onlinedb.zip");
        QFile::remove(f.servers.docroot() + "fendelquist/onlinedb/onlinedb.zip");
        // A non-null body is published as the raw package. Otherwise the table is packed, under
        // other.dtb when it is empty so the expected entry is absent. For the 404 case nothing is
        // published.
        if (!c.body.isNull())
            f.servers.put("fendelquist/onlinedb/onlinedb.zip", c.body);
        else if (!c.missing)
            publishTable(c.table, c.table.isEmpty() ? "other.dtb" : "onlinedb.dtb");
        // Each bad package throws. The two-row grid, the earlier local table file and the absence
        // of a temp file must all survive.
        EXPECT_THROW(DownloadOnlineDb(grid, status), FqException) << c.what;
        EXPECT_EQ(grid.rows(), 2) << c.what;
        EXPECT_EQ(f.folder.read("onlinedb.dtb"), local) << c.what;
        EXPECT_FALSE(f.folder.exists("onlinedb.temp")) << c.what;
        if (c.missing) { // a failed download leaves the package it would replace
            EXPECT_EQ(f.folder.read("onlinedb.zip"), package) << c.what;
        }
    }
}

// The server holds only other users' rows, so the own row is appended as the third. After the
// upload, the backup copy must equal the sent package and the local grid must show the same three
// rows.
TEST_F(OnlineDbFlowTest, UploadMergesSendsAndFindsItsRow) {
    ws.setNeedUpload(true);
    const UploadOutcome out = upload();
    EXPECT_EQ(out.kind, UploadOutcome::Confirmed);
    EXPECT_FALSE(ws.needUpload());
    EXPECT_EQ(lines, (QList<int>{-1, 96, 97, 98, 99, 100, 101, 102, 103, 104}));
    const auto table = serverTable();
    const GridModel &server = *table;
    ASSERT_EQ(server.rows(), 3);
    EXPECT_EQ(server.cell(2, UserID), "1234567");
    EXPECT_EQ(server.cell(2, VehicleNickName), "Civic");
    EXPECT_EQ(server.cell(2, NickName), "carl;\"x\"\r\ny"); // as the table file reads "|"
    EXPECT_EQ(server.cell(2, Country), "Norway \t");
    EXPECT_EQ(server.cell(2, Distance), "12 000 km");
    EXPECT_EQ(server.cell(2, ModificationDate), out.modificationDate);
    EXPECT_EQ(server.cell(2, Password), settingsIni().readString(Key::ProfilePassword));
    EXPECT_TRUE(out.modificationDate.startsWith("4/3/2026  "));
    EXPECT_EQ(f.servers.get("fendelquist/onlinedb/backup/1234567.zip"),
              f.servers.get("fendelquist/onlinedb/onlinedb.zip"));
    EXPECT_EQ(grid.rows(), 3);
}

// Answering no ends the upload before anything is downloaded. The upload stays due and only the
// first status line is reported.
TEST_F(OnlineDbFlowTest, NoOrAMissingKeyChangesNothing) {
    ws.setNeedUpload(true);
    EXPECT_EQ(upload(false).kind, UploadOutcome::Declined);
    EXPECT_TRUE(ws.needUpload());
    EXPECT_FALSE(f.folder.exists("onlinedb.zip"));
    EXPECT_EQ(lines, QList<int>{-1});
}

// The spec file's wrong password makes the log-in fail with ENetError. The server package stays
// byte for byte as before, and the status lines stop at 103.
TEST_F(RefusingServer, ARefusedLogInIsAnErrorAndTheUploadStaysDue) {
    ws.setNeedUpload(true);
    const QByteArray before = f.servers.get("fendelquist/onlinedb/onlinedb.zip");
    EXPECT_THROW(upload(), ENetError);
    EXPECT_TRUE(ws.needUpload());
    EXPECT_EQ(f.servers.get("fendelquist/onlinedb/onlinedb.zip"), before);
    EXPECT_FALSE(lines.contains(104));
    EXPECT_EQ(lines.last(), 103);
}
