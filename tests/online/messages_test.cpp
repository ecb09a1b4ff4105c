/*
 * Tests checking and sending of messages against loopback servers. CheckMessages reads the counter
 * file and fetches each numbered message past the last one seen. It keeps those addressed to this
 * installation in a grid and in the admin.ams store, and obeys block and release commands only
 * when they are signed for that number and addressee. SendMessage takes the next free number,
 * uploads the message and raises the counter. MessageServer records the check's UI callbacks in
 * its fields, and AdminKey puts an Ed25519 key pair in the settings and a PEM file for signing.
 */
#include "base/applogs.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "grid/gridmodel.h"
#include "online/messagecheck.h"
#include "online/messagesend.h"
#include "online/specscrambler.h"
#include "onlinetestsupport.h"
#include "storage/gridtextfile.h"
#include "vehicle/messagecolumns.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
// The maker's server on loopback: the specification file at location 0 names
// the HTTP message folder and the FTP account.
struct MessageServer : OnlineFixture {
    // Publishes the specification and message folder, then sets the user ID that messages
    // addressed to this installation must match.
    explicit MessageServer(LoopbackServers::Options o = {}) : OnlineFixture(o) {
        publishMessageFolder(folder, servers);
        settingsIni().writeString(Key::UserID, "2009351479045");
        // Each callback records what the check reports, so tests read it back after check()
        // returns.
        ui.status = [this](int l) { statuses << l; };
        ui.setSending = [this](bool on) { sending = on; };
        ui.setRecipient = [this](int r, bool on) { recipients[r] = on; };
        ui.stopTimer = [this] { ++timerStops; };
    }
    // Rules are joined with CRLF and stored as Latin-1; the counter is stored as given, so tests
    // can post malformed counters.
    void rules(const QStringList &lines) { servers.put("fendelquist/message/mesrule.txt", lines.join("\r\n").toLatin1()); }
    void counter(const QByteArray &text) { servers.put("fendelquist/message/mesid.txt", text); }
    void message(int n, const QStringList &lines) { publishMessage(servers, n, lines); }
    // Runs the real check over this fixture's grid and recording callbacks.
    bool check() { return CheckMessages(grid, ui); }

    GridModel grid{messageColumns()};
    MessageCheckUi ui;
    QList<int> statuses;
    // Stays empty until the check switches sending on or off.
    std::optional<bool> sending;
    std::map<int, bool> recipients;
    int timerStops = 0;
};

// Builds a message of seven lines, with the addressee at index 4, the subject at index 5 and an
// optional command as an eighth line.
QStringList msg(const QString &to, const QString &subject, const QString &command = {}) {
    QStringList l{"01.02.2026", "Sender", "111", "One user", to, subject, "Text"};
    if (!command.isEmpty())
        l << command;
    return l;
}
} // namespace

// The ID is the clock's fields printed without padding: 2009, 3, 5, 14, 7, 9 and 45 give
// 200935147945. Once the key has been written, even as an empty string, a later call leaves it
// alone.
TEST(EnsureUserID, DigitsOfTheClockWithoutLeadingZerosOnlyWhenMissing) {
    TempProgramFolder folder;
    EnsureUserID([] { return QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9, 45)); });
    EXPECT_EQ(settingsIni().readString(Key::UserID), "200935147945");
    settingsIni().writeString(Key::UserID, "");
    EnsureUserID([] { return QDateTime(QDate(2010, 1, 1), QTime(1, 1, 1, 1)); });
    EXPECT_EQ(settingsIni().readString(Key::UserID), "");
}

// Admin mode needs the type spelled exactly Admin, the user ID equal to the admin code, and both
// admin.ini and admin.dat present. A lower-case type or one missing file drops the mode back to
// User.
TEST(AdminModeTest, NeedsAllFourConditionsExactly) {
    TempProgramFolder folder;
    SettingsIni &ini = settingsIni();
    ini.writeString(Key::UserType, "Admin");
    ini.writeString(Key::UserID, ini.readString(Key::Online::AdminCode));
    folder.write("admin.ini", "");
    folder.write("admin.dat", "");
    AdminModeTest();
    EXPECT_EQ(ini.readString(Key::UserMode), "Admin");
    ini.writeString(Key::UserType, "admin");
    AdminModeTest();
    EXPECT_EQ(ini.readString(Key::UserMode), "User");
    ini.writeString(Key::UserType, "Admin");
    QFile::remove(folder.file("admin.dat"));
    AdminModeTest();
    EXPECT_EQ(ini.readString(Key::UserMode), "User");
}

TEST(CheckMessages, KeepsTheMessagesForThisInstallationAndAppliesTheRules) {
    MessageServer s;
    ScriptedPrompter prompts;
    // With notification on, new messages raise one notice. The rule lines mix the settings' own
    // rule texts with a junk line, a blank line and a lower-cased rule, and sending still ends up
    // on.
    settingsIni().writeBool(Key::NewMessageNotification, true);
    s.rules({settingsIni().readString(Key::Online::RuleSending), "x", "",
             settingsIni().readString(Key::Online::RuleAllUsers).toLower()});
    s.message(1, msg("A001", "to all; \"quoted\" | piped"));
    s.message(2, msg("999", "to another"));
    s.message(3, msg("2009351479045", "to me"));
    s.message(4, msg("B002", "to the developer"));
    // The trailing CRLF on the counter is accepted, so messages 1 to 4 are fetched.
    s.counter("4\r\n");
    ASSERT_TRUE(s.check());
    // Of the four messages, only the one to A001 and the one to this installation's ID are kept,
    // in server order.
    ASSERT_EQ(s.grid.rows(), 2);
    EXPECT_EQ(s.grid.cell(0, MessageCol::Subject), "to all; \"quoted\" | piped");
    EXPECT_EQ(s.grid.cell(1, MessageCol::Subject), "to me");
    EXPECT_EQ(s.grid.cell(1, MessageCol::Icon), "0");
    EXPECT_EQ(s.grid.cell(1, MessageCol::UserID), "111");
    // The last number seen advances to the counter, so the next check starts after 4.
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 4);
    EXPECT_EQ(s.sending, true);
    EXPECT_EQ(s.recipients, (std::map<int, bool>{{1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(prompts.shown().size(), 1u); // the new-messages notice
    EXPECT_EQ(s.statuses.front(), -1);
    EXPECT_EQ(s.statuses.back(), 93);

    // The store reloads as saved, the separator characters included.
    GridModel again(messageColumns());
    // The store is read back with the grid text loader, as a second installation's start-up would
    // read it.
    LoadGridFromTextFile(again, s.folder.file("admin.ams"));
    ASSERT_EQ(again.rows(), 2);
    // "|" stands for a line break in the store's cells.
    EXPECT_EQ(textcodec::splitLines(again.cell(0, MessageCol::Subject)),
              (QStringList{"to all; \"quoted\" ", " piped"}));

    // Nothing new: nothing fetched, nothing saved, no notice.
    s.message(5, msg("A001", "not yet counted"));
    // Message 5 is on the server but the counter still says 4, so nothing is fetched and the
    // store's bytes stay identical.
    const QByteArray store = s.folder.read("admin.ams");
    ASSERT_TRUE(s.check());
    EXPECT_EQ(s.grid.rows(), 2);
    EXPECT_EQ(s.folder.read("admin.ams"), store);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// The four counters are not a number, negative, too large, and one naming a message absent from
// the server. Each leaves the store empty and the last number at 0.
TEST(CheckMessages, ABadCounterOrMessageLeavesTheStoreAndTheLastNumber) {
    for (const QByteArray &counter : {QByteArray("abc"), QByteArray("-5"), QByteArray("99999999999"),
                                     QByteArray("3")}) {
        MessageServer s;
        ScriptedPrompter prompts;
        // One Ok is queued for each of the two prompts a failed check shows.
        prompts.answer(Prompter::Ok).answer(Prompter::Ok);
        settingsIni().writeBool(Key::CheckAdminMes, true);
        s.folder.write("admin.ams", "");
        s.message(1, msg("A001", "first"));
        s.counter(counter); // "3": message 2 is missing on the server
        EXPECT_FALSE(s.check()) << counter.constData();
        EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 0);
        EXPECT_EQ(s.folder.read("admin.ams"), "");
        // A failed check turns the admin-message check setting off and stops the timer at least
        // twice.
        EXPECT_FALSE(settingsIni().readBool(Key::CheckAdminMes));
        EXPECT_EQ(prompts.shown().size(), 2u); // line 85 and the error
        EXPECT_GE(s.timerStops, 2);
    }
}

// Before the store was ever written, a check that failed part-way (a message
// missing on the server, the store not writable) left its rows for the next
// check to add again; each message is added once.
TEST(CheckMessages, AFailedCheckLeavesNoRowsForTheNextToAddAgain) {
    // The counter names message 3 while only 1 and 2 exist, so both checks fail and leave no rows
    // in the grid.
    MessageServer s;
    ScriptedPrompter prompts;
    s.message(1, msg("A001", "first"));
    s.message(2, msg("A001", "second"));
    s.counter("3"); // message 3 is not on the server yet
    EXPECT_FALSE(s.check());
    EXPECT_FALSE(s.check());
    EXPECT_EQ(s.grid.rows(), 0);

    s.message(3, msg("A001", "third"));
    // A folder in the store's place makes the write fail, and the grid and last number stay as
    // they were.
    QDir(s.folder.path()).mkdir("admin.ams"); // the store cannot be written
    EXPECT_FALSE(s.check());
    EXPECT_EQ(s.grid.rows(), 0);
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 0);

    QDir(s.folder.path()).rmdir("admin.ams");
    // Once the store can be written, each message appears once, both in the grid and in the file,
    // and the last number reaches 3.
    ASSERT_TRUE(s.check());
    GridModel stored(messageColumns());
    LoadGridFromTextFile(stored, s.folder.file("admin.ams"));
    for (const GridModel *g : {&s.grid, &stored}) {
        ASSERT_EQ(g->rows(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(g->cell(row, MessageCol::Subject), (QStringList{"first", "second", "third"}[row]));
    }
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 3);
}

TEST(CheckMessages, OddMessagesAndALimitPerCheck) {
    MessageServer s;
    ScriptedPrompter prompts;
    // With at most two messages per check, the first check takes 1 and 2 and leaves the last
    // number at 2; the second takes 3.
    settingsIni().writeInteger(Key::Online::MaxMessagesPerCheck, 2);
    s.message(1, {"d", "f", "u", "t", "A001"}); // five lines: the rest reads empty
    s.message(2, msg("A001", QString(5000, 'y')) << "x" << "y");
    s.message(3, msg("A001", "third"));
    s.counter("3");
    ASSERT_TRUE(s.check());
    ASSERT_EQ(s.grid.rows(), 2);
    EXPECT_EQ(s.grid.cell(0, MessageCol::Subject), "");
    // A 5000-character subject is cut to 4096 characters.
    EXPECT_EQ(s.grid.cell(1, MessageCol::Subject).size(), 4096);
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 2);
    ASSERT_TRUE(s.check());
    EXPECT_EQ(s.grid.rows(), 3);
    EXPECT_EQ(settingsIni().readInteger(Key::LastAdminMesID), 3);
}

// An administrator's key pair: the public half in the settings, the private
// one in a file the composer signs with.
struct AdminKey {
    // A fresh key is generated each time. Its 32-byte raw public key goes into the settings as
    // Base64, and its private key goes to admin.pem, whose path the settings also hold.
    explicit AdminKey(const TempProgramFolder &folder)
        : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {
        unsigned char pub[32];
        size_t len = 32;
        EVP_PKEY_get_raw_public_key(key.get(), pub, &len);
        settingsIni().writeString(Key::Online::MessagePublicKey,
                                  QByteArray(reinterpret_cast<char *>(pub), 32).toBase64());
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char *pem = nullptr;
        const long pemLen = BIO_get_mem_data(bio, &pem);
        folder.write("admin.pem", QByteArray(pem, int(pemLen)));
        BIO_free(bio);
        settingsIni().writeString(Key::Online::MessagePrivateKeyFile, folder.file("admin.pem"));
    }
    // The older signature form: lines 0 to 7 alone, valid under any number.
    QString signLinesOnly(const QStringList &lines) const {
        // The first eight lines, with missing ones read as empty, are each encoded to Windows-1252
        // and ended with CRLF. No message number or addressee enters the signed data.
        QByteArray data;
        for (int i = 0; i < 8; ++i)
            data += textcodec::toWindows1252(lines.value(i)) + "\r\n";
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                   EVP_MD_CTX_free);
        // An Ed25519 signature is 64 bytes and is returned as Base64 text, ready to be appended as
        // a line.
        unsigned char sig[64];
        size_t length = sizeof sig;
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(ctx.get(), sig, &length,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
        return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(sig), int(length)).toBase64());
    }
    // Owns the key and frees it with EVP_PKEY_free when the fixture goes.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key;
};

TEST(CheckMessages, BlockAndReleaseCountOnlyWhenSigned) {
    MessageServer s;
    ScriptedPrompter prompts;
    // With no public key in the settings, the N116 command still becomes a row but has no effect:
    // no netrule.ini appears and sending stays on.
    s.message(1, msg("2009351479045", "unsigned", "N116"));
    s.counter("1");
    ASSERT_TRUE(s.check());
    EXPECT_EQ(s.grid.rows(), 1);
    EXPECT_FALSE(s.folder.exists("netrule.ini"));
    EXPECT_EQ(s.sending, true);

    // From here outgoingLines signs each command for its number and addressee. Message 3 is a
    // correctly signed block for another addressee.
    const AdminKey key(s.folder);
    OutgoingMessage block{QDate(2026, 2, 1), "Admin", "48", "One user", "2009351479045", "blocked",
                          "", "N116"};
    s.message(2, outgoingLines(block, 2));
    s.message(3, outgoingLines({QDate(2026, 2, 1), "Admin", "48", "One user", "999", "other",
                                "", "N116"}, 3));
    // When a signed block is obeyed, netrule.ini is copied down from the server and sending turns
    // off.
    s.servers.put("fendelquist/message/netrule.ini", "marker");
    s.counter("3");
    // One Ok answers the block's warning.
    prompts.answer(Prompter::Ok);
    ASSERT_TRUE(s.check());
    EXPECT_EQ(s.folder.read("netrule.ini"), "marker");
    EXPECT_EQ(s.sending, false);

    // U154 releases the block: the local netrule.ini is removed and sending is on again.
    block.command = "U154";
    s.message(4, outgoingLines(block, 4));
    s.counter("4");
    ASSERT_TRUE(s.check());
    EXPECT_FALSE(s.folder.exists("netrule.ini"));
    EXPECT_EQ(s.sending, true);
}

// A signed command posted again under a new number, or one signed in the
// older form over lines 0 to 7 alone, keeps its row and is not obeyed.
TEST(CheckMessages, AReplayedSignedCommandIsNotObeyed) {
    MessageServer s;
    ScriptedPrompter prompts;
    const AdminKey key(s.folder);
    OutgoingMessage block{QDate(2026, 2, 1), "Admin", "48", "One user", "2009351479045", "blocked",
                          "", "N116"};
    const QStringList signedBlock = outgoingLines(block, 1);
    block.command = "U154";
    const QStringList signedRelease = outgoingLines(block, 2);
    s.message(1, signedBlock);
    s.message(2, signedRelease);
    s.servers.put("fendelquist/message/netrule.ini", "marker");
    s.counter("2");
    // The block and then the release are both obeyed, so the net state is released.
    ASSERT_TRUE(s.check());
    EXPECT_FALSE(s.folder.exists("netrule.ini"));
    EXPECT_EQ(s.sending, true);

    // Keeps the first eight lines and appends a signature over them alone.
    QStringList linesOnly = signedBlock.mid(0, 8);
    linesOnly << key.signLinesOnly(linesOnly);
    const struct {
        QStringList lines;
        QString logged;
    } replays[] = {
        {signedBlock, "a command not signed for this number and addressee was ignored"},
        {linesOnly, "a command signed without its number and addressee was ignored"},
        // Signed for the number it is posted under, but for another addressee.
        {outgoingLines({QDate(2026, 2, 1), "Admin", "48", "One user", "999", "blocked", "", "N116"},
                       5),
         "a command not signed for this number and addressee was ignored"},
    };
    // The replays are posted as numbers 3, 4 and 5, and the counter follows each one.
    int n = 2;
    for (const auto &replay : replays) {
        QStringList lines = replay.lines;
        lines[4] = "2009351479045"; // another addressee's signed command, readdressed to us
        s.message(++n, lines);
        s.counter(QByteArray::number(n));
        const int rows = s.grid.rows();
        ASSERT_TRUE(s.check()) << n;
        // Each replay adds a row but leaves netrule.ini absent and sending on. The log's last line
        // names the message number and the reason it was ignored.
        EXPECT_EQ(s.grid.rows(), rows + 1) << n;
        EXPECT_FALSE(s.folder.exists("netrule.ini")) << n;
        EXPECT_EQ(s.sending, true) << n;
        EXPECT_TRUE(appLogs().applog().last().endsWith(
            QStringLiteral("Message %1: ").arg(n) + replay.logged))
            << appLogs().applog().last();
    }
    EXPECT_EQ(prompts.shown().size(), 1u); // the one real block's warning
    // The composer's copy before its number is known is signed for no message.
    EXPECT_EQ(commandSignature(outgoingLines(block, 0), 0, "2009351479045"),
              CommandSignature::None);
    // The release is valid under number 2 for this addressee.
    EXPECT_EQ(commandSignature(signedRelease, 2, "2009351479045"), CommandSignature::Valid);
}

TEST(SendMessage, TakesTheNextNumberAndASecondInstallationReceivesIt) {
    MessageServer s;
    ScriptedPrompter prompts;
    // The specification file must be fetched first; without it SendMessage returns NoSpecFile, as
    // the failure test shows.
    DownloadSpecFile(88, {});
    s.counter("41\r\n");
    QList<int> statuses;
    const SendOutcome out = SendMessage({QDate(2026, 3, 1), "Zoë", "2009351479045", "All users",
                                         "A001", "Grüße 漢", "hello", {}},
                                        [&](int l) { statuses << l; });
    ASSERT_EQ(out.kind, SendOutcome::Sent) << out.error;
    // The counter read 41, so the message goes out as 42 and the counter is rewritten as 42 with
    // CRLF.
    EXPECT_EQ(out.number, 42);
    EXPECT_EQ(s.servers.get("fendelquist/message/mesid.txt"), "42\r\n");
    // The text is stored in Windows-1252, so the Chinese character becomes ? on the server.
    EXPECT_TRUE(s.servers.get("fendelquist/message/42.txt").contains("Gr\xFC\xDF" "e ?\r\n"));
    // After a successful send, neither local work file remains; after a failed one, newmessage.txt
    // stays.
    EXPECT_FALSE(s.folder.exists("newmessage.txt"));
    EXPECT_FALSE(s.folder.exists("mesid.txt"));
    EXPECT_EQ(statuses, (QList<int>{98, 99, 90, 106, 105, 103}));
    EXPECT_TRUE(settingsIni().readBool(Key::FtpTest));

    // A taken number is skipped, so the counter never names a missing file.
    s.counter("41");
    // The counter is reset to 41 while 42 exists, so the send skips 42 and leaves the counter at
    // 43.
    ASSERT_EQ(SendMessage({QDate(2026, 3, 1), "Zoë", "1", "All users", "A001", "again", "", {}},
                          [](int) {}).kind,
              SendOutcome::Sent);
    EXPECT_EQ(s.servers.get("fendelquist/message/mesid.txt"), "43\r\n");

    // Another installation's check finds both.
    TempProgramFolder second;
    // The second folder points at the same specification URL with plain HTTP allowed.
    IniFile(second.file("fendelquist.ini")).writeString("Online", "SpecFileUrl0", s.servers.httpUrl("loc0/ftp.ftp"));
    IniFile(second.file("fendelquist.ini")).writeBool("Online", "AllowPlainHttp", true);
    settingsIni().writeInteger(Key::LastAdminMesID, 41);
    GridModel grid(messageColumns());
    // Starting after 41, the check finds 42 and 43 and reads back the Windows-1252 text as Grüße
    // ?.
    ASSERT_TRUE(CheckMessages(grid, s.ui));
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cell(0, MessageCol::Subject), QString::fromUtf8("Grüße ?"));
    EXPECT_EQ(grid.cell(0, MessageCol::From), QString::fromUtf8("Zoë"));
}

TEST(SendMessage, FailuresKeepTheMessageAndTheCounter) {
    MessageServer s;
    ScriptedPrompter prompts;
    const OutgoingMessage m{QDate(2026, 3, 1), "A", "1", "All users", "A001", "S", "", {}};
    // No specification file yet.
    EXPECT_EQ(SendMessage(m, [](int) {}).kind, SendOutcome::NoSpecFile);
    EXPECT_TRUE(s.folder.exists("newmessage.txt"));

    DownloadSpecFile(88, {});
    s.counter("7");
    IniFile spec(s.folder.file("ftp.ftp"));
    const QString password = spec.readString("mailftp", "Password", "");
    // A wrong FTP password fails the send, and the error text does not contain the server's real
    // password.
    spec.writeString("mailftp", "Password", "wrong");
    SendOutcome out = SendMessage(m, [](int) {});
    EXPECT_EQ(out.kind, SendOutcome::Failed);
    EXPECT_FALSE(out.error.contains(s.servers.options().password));
    spec.writeString("mailftp", "Password", password);

    // A non-numeric counter throws EConvertError instead of returning an outcome.
    s.servers.put("fendelquist/message/mesid.txt", "abc");
    EXPECT_THROW(SendMessage(m, [](int) {}), EConvertError);
    QFile::remove(s.servers.docroot() + "fendelquist/message/mesid.txt");
    // A missing counter file returns NoCounter.
    EXPECT_EQ(SendMessage(m, [](int) {}).kind, SendOutcome::NoCounter);
}

TEST(SendMessage, ARefusedPutKeepsTheMessageAndTheCounter) {
    LoopbackServers::Options readOnly;
    readOnly.readOnly = true;
    // The server refuses every write, so the upload of 8.txt fails. The counter stays 7, no
    // message file appears, and the message is kept locally.
    MessageServer s(readOnly);
    ScriptedPrompter prompts;
    DownloadSpecFile(88, {});
    s.counter("7");
    const SendOutcome out =
        SendMessage({QDate(2026, 3, 1), "A", "1", "All users", "A001", "S", "", {}}, [](int) {});
    EXPECT_EQ(out.kind, SendOutcome::Failed);
    EXPECT_TRUE(out.error.startsWith("Upload of //fendelquist/message/8.txt failed")) << out.error;
    EXPECT_EQ(s.servers.get("fendelquist/message/mesid.txt"), "7");
    EXPECT_FALSE(s.servers.has("fendelquist/message/8.txt"));
    EXPECT_TRUE(s.folder.exists("newmessage.txt"));
}

// The composer signs a command for the number it finally goes out under (a
// taken number skipped), and the addressee's check obeys it there.
TEST(SendMessage, ACommandIsSignedForTheNumberItIsSentUnder) {
    MessageServer s;
    ScriptedPrompter prompts;
    const AdminKey key(s.folder);
    DownloadSpecFile(88, {});
    s.counter("41");
    // Number 42 is taken, so the command is signed for 43.
    s.message(42, msg("A001", "taken"));
    s.servers.put("fendelquist/message/netrule.ini", "marker");
    const SendOutcome out = SendMessage(
        {QDate(2026, 3, 1), "Admin", "48", "One user", "2009351479045", "blocked", "", "N116"},
        [](int) {});
    ASSERT_EQ(out.kind, SendOutcome::Sent) << out.error;
    EXPECT_EQ(out.number, 43);
    // The check starts after 42 and obeys the block at 43: netrule.ini is copied down and sending
    // turns off.
    settingsIni().writeInteger(Key::LastAdminMesID, 42);
    ASSERT_TRUE(s.check());
    EXPECT_EQ(s.folder.read("netrule.ini"), "marker");
    EXPECT_EQ(s.sending, false);
}
