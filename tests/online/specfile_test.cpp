/*
 * Tests the specification-file download and the FTP options built from it. DownloadSpecFile
 * fetches ftp.ftp from the location chosen by SpecFileServer in onlineftp.ini and keeps it only if
 * its size and contents pass. Otherwise it logs one failure line, keeps the previous file and
 * stores the other location for the next try; HTTP errors raise instead. specFtpOptions joins the
 * scrambled account from the spec file with the client's connection settings. GetFileSize64
 * reports a file's size or -1.
 */
#include "base/applogs.h"
#include "base/settingsini.h"
#include "online/specfile.h"
#include "base/textcodec.h"
#include "online/specscrambler.h"
#include "onlinetestsupport.h"

#include <gtest/gtest.h>

namespace {
// A specification file of exactly `size` bytes.
QByteArray specBody(int size, const QByteArray &section = "mailftp") {
    // The fixed text is 42 bytes, so specBody(301) pads with 301 - 42 - 2 = 257 'x' and ends with
    // CRLF for exactly 301 bytes. std::max keeps the pad count from going negative: specBody(10)
    // comes out at 44 bytes, still a short body.
    QByteArray b = "[" + section + "]\r\nMailDir=http://127.0.0.1/\r\nPad=";
    b += QByteArray(std::max(0, size - int(b.size()) - 2), 'x');
    b += "\r\n";
    return b;
}

// -1 means the key was never written, which the tests read as "no switch happened".
int specServer(const TempProgramFolder &folder) {
    return IniFile(folder.file("onlineftp.ini")).readInteger("FTP", "SpecFileServer", -1);
}
} // namespace

TEST(DownloadSpecFile, AcceptsASpecFileOver300BytesAndShowsItsStatusLine) {
    OnlineFixture f;
    f.servers.put("loc0/ftp.ftp", specBody(301));
    QList<int> shown;
    // The callback receives the status-line number passed in, 88, exactly once.
    DownloadSpecFile(88, [&](int line) { shown << line; });
    EXPECT_EQ(shown, QList<int>{88});
    EXPECT_EQ(f.folder.read("ftp.ftp"), specBody(301));
    EXPECT_FALSE(f.folder.exists("ftp.txt"));
    EXPECT_FALSE(f.folder.exists("error.log"));
    EXPECT_EQ(specServer(f.folder), -1); // an accepted download writes nothing there
}

TEST(DownloadSpecFile, RejectsShortLargeAndForeignBodiesAndSwitchesTheLocation) {
    const struct {
        const char *what;
        QByteArray body;
    } cases[] = {
        {"300 bytes", specBody(300)},
        {"an HTML page", "<html><body>" + QByteArray(400, 'x') + "</body></html>"},
        {"no spec section", specBody(400, "other")},
        {"over 64 KB", specBody(64 * 1024 + 1)},
        {"10 MB", specBody(10 * 1024 * 1024)},
    };
    for (const auto &c : cases) {
        OnlineFixture f;
        f.folder.write("ftp.ftp", "previous");
        f.servers.put("loc0/ftp.ftp", c.body);
        appLogs().startRun();
        DownloadSpecFile(88, {});
        EXPECT_EQ(f.folder.read("ftp.ftp"), "previous") << c.what;
        // A rejection at location 0 stores 1, so the next download tries the other location.
        EXPECT_EQ(specServer(f.folder), 1) << c.what;
        const QStringList log = readLogLines(f.folder.file("error.log"));
        ASSERT_EQ(log.size(), 1) << c.what;
        EXPECT_TRUE(log[0].endsWith(" - FTP specification file download failure")) << c.what;
        EXPECT_FALSE(f.folder.exists("app_error.log"));
    }
}

// Ten-byte bodies are rejected at both locations, so each call flips SpecFileServer: unset, then
// 1, then back to 0.
TEST(DownloadSpecFile, RejectionsAlternateTheLocations) {
    OnlineFixture f;
    f.servers.put("loc0/ftp.ftp", specBody(10));
    f.servers.put("loc1/ftp.ftp", specBody(10));
    DownloadSpecFile(88, {});
    EXPECT_EQ(specServer(f.folder), 1);
    DownloadSpecFile(88, {});
    EXPECT_EQ(specServer(f.folder), 0);

    // Any other number than 0 takes location 1; its rejection writes 0.
    IniFile(f.folder.file("onlineftp.ini")).writeInteger("FTP", "SpecFileServer", 5);
    f.servers.put("loc1/ftp.ftp", specBody(500));
    DownloadSpecFile(88, {});
    // Location 1 is used although 5 was stored, since any value other than 0 selects it.
    EXPECT_EQ(f.folder.read("ftp.ftp"), specBody(500));
    f.servers.put("loc1/ftp.ftp", specBody(5));
    DownloadSpecFile(88, {});
    EXPECT_EQ(specServer(f.folder), 0);
}

// Neither a 404 status nor a redirect delivers a body; both throw EHttpError. The location stays
// unset and nothing is logged, so only a body that arrives counts as a rejection.
TEST(DownloadSpecFile, AnHttpFailureRaisesWithoutSwitching) {
    OnlineFixture f;
    f.folder.write("ftp.ftp", "previous");
    IniFile settings(f.folder.file("fendelquist.ini"));
    for (const char *path : {"status/404", "redirect"}) {
        settings.writeString("Online", "SpecFileUrl0", f.servers.httpUrl(path));
        EXPECT_THROW(DownloadSpecFile(88, {}), EHttpError) << path;
    }
    EXPECT_EQ(f.folder.read("ftp.ftp"), "previous");
    EXPECT_EQ(specServer(f.folder), -1);
    EXPECT_FALSE(f.folder.exists("error.log"));
}

TEST(SpecFtpOptions, MapsBothFilesToTheConnection) {
    TempProgramFolder folder;
    const SpecScramblerKey key = specScramblerKey();
    // Scrambled bytes are stored as the ini file holds them (8-bit text).
    auto store = [&](const char *clear) {
        return textcodec::fromWindows1252(SpecScrambleString(clear, key, true));
    };
    IniFile spec(folder.file("ftp.ftp"));
    spec.writeString("mailftp", "Host", store("ftp.maker.example"));
    spec.writeString("mailftp", "Username", store("someone"));
    spec.writeString("mailftp", "Password", store("pw"));
    spec.writeString("mailftp", "HostDir", "/www");
    spec.writeBool("onlinedbftp", "Vokra", true);
    IniFile client(folder.file("onlineftp.ini"));

    // With an empty onlineftp.ini the client defaults show: passive mode, port 21, a 60-second
    // timeout, binary transfers and a direct connection. Host, user and password are unscrambled
    // with the key from the settings.
    FtpOptions o = specFtpOptions(spec, client, "mailftp");
    EXPECT_EQ(o.host, "ftp.maker.example");
    EXPECT_EQ(o.user, "someone");
    EXPECT_EQ(o.password, "pw");
    EXPECT_EQ(o.hostDir, "/www");
    EXPECT_TRUE(o.passive);
    EXPECT_EQ(o.port, 21);
    EXPECT_EQ(o.timeoutSeconds, 60);
    EXPECT_TRUE(o.binary);
    EXPECT_EQ(o.connection, FtpOptions::Connection::Direct);

    // Vokra logs in with the fixed account; the password is still decoded.
    o = specFtpOptions(spec, client, "onlinedbftp");
    // With Vokra set the user is the FixedFtpAccount setting. HostDir, absent from that section,
    // comes out as "/".
    EXPECT_EQ(o.user, settingsIni().readString(Key::Online::FixedFtpAccount));
    EXPECT_EQ(o.hostDir, "/");

    using C = FtpOptions::Connection;
    const struct {
        const char *type;
        C connection;
    } types[] = {{"ftpDirect", C::Direct},   {"ftpSocks4", C::Socks4},
                 {"ftpSocks4A", C::Socks4A}, {"ftpSocks5", C::Socks5},
                 {"ftpHttpProxy", C::HttpProxy}, {"ftpProxy", C::FtpProxy},
                 {"FTPSOCKS5", C::Direct},   {"", C::Direct}};
    for (const auto &t : types) {
        client.writeString("FTP", "OConnectionType", t.type);
        EXPECT_EQ(specFtpOptions(spec, client, "mailftp").connection, t.connection) << t.type;
    }

    client.writeBool("FTP", "Passive", false);
    client.writeString("FTP", "OPort", "2121");
    // A proxy port that is not a number gives 21, while an unreadable timeout throws
    // EConvertError, as the loop below shows for "abc" and an empty string.
    client.writeString("FTP", "OProxyPort", "ftp");
    client.writeString("FTP", "OProxyServer", "proxy.lan");
    client.writeString("FTP", "OTimeOut", "15");
    client.writeString("FTP", "TransferType", "");
    o = specFtpOptions(spec, client, "mailftp");
    EXPECT_FALSE(o.passive);
    EXPECT_EQ(o.port, 2121);
    EXPECT_EQ(o.proxyPort, 21);
    EXPECT_EQ(o.proxyServer, "proxy.lan");
    EXPECT_EQ(o.timeoutSeconds, 15);
    EXPECT_FALSE(o.binary); // anything but "ftBinary" is ASCII

    for (const char *timeout : {"abc", ""}) {
        client.writeString("FTP", "OTimeOut", timeout);
        EXPECT_THROW(specFtpOptions(spec, client, "mailftp"), EConvertError) << timeout;
    }
}

TEST(GetFileSize64, SizeOrMinusOne) {
    TempProgramFolder folder;
    folder.write("a.bin", QByteArray(1234, 'a'));
    EXPECT_EQ(GetFileSize64(folder.file("a.bin")), 1234);
    EXPECT_EQ(GetFileSize64(folder.file("none")), -1);
    // A folder is not a file and also gives -1.
    EXPECT_EQ(GetFileSize64(folder.path()), -1);
}
