/*
 * Tests the network client against local loopback servers. httpGet and httpGetToFile must return
 * only a successful body within a byte limit, and must raise typed exceptions whose message starts
 * by naming the failure. FtpSession must log in, transfer files and read sizes over one
 * connection, in both passive and active data mode. plain() switches on both unencrypted protocols
 * and shortens the waits, and single tests switch one field back off to check the refusal. FTP
 * failures are not thrown: they come back as false plus a text in lastError(), and that text must
 * never contain the password.
 */
#include "online/netclient.h"
#include "onlinetestsupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
// Allowing plain HTTP and FTP lets the tests reach the loopback servers without TLS. The
// one-second stall limit makes the "stall" path fail within the test's time.
NetPolicy plain() {
    NetPolicy p;
    p.allowPlainHttp = true;
    p.allowPlainFtp = true;
    p.stallSeconds = 1;
    p.connectTimeoutSeconds = 5;
    return p;
}

// Uses the account the loopback server was started with, so a test changes only the field whose
// failure it checks.
FtpOptions account(const LoopbackServers &s) {
    FtpOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = s.ftpPort();
    o.user = s.options().user;
    o.password = s.options().password;
    o.timeoutSeconds = 5;
    return o;
}

// A port on 127.0.0.1 where nobody listens.
int closedPort() {
    // Binding to port zero on loopback lets the system pick a free port, and getsockname reads
    // that number back.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), len);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd); // bound, never listening: connections are refused
    return ntohs(a.sin_port);
}
} // namespace

// The third argument, 100, is the size limit passed to every call. Only the start of each message
// is compared. The redirect path must come back as status 302, so a redirect is reported and not
// followed.
TEST(HttpGet, TakesOnlyASuccessAndNamesTheStatusOtherwise) {
    LoopbackServers servers;
    servers.put("a/b.txt", "body");
    EXPECT_EQ(httpGet(servers.httpUrl("a/b.txt"), 100, plain()), "body");
    const struct {
        const char *path;
        QString error;
    } failures[] = {
        {"status/404", "EHttpError: HTTP status 404 for "},
        {"redirect", "EHttpError: HTTP status 302 for "},
        {"status/500", "EHttpError: HTTP status 500 for "},
        {"size/101", "ENetTooLarge: The answer of "},
        {"stall", "ENetError: Download of "},
    };
    for (const auto &f : failures) {
        const QString error = thrown([&] { httpGet(servers.httpUrl(f.path), 100, plain()); });
        EXPECT_TRUE(error.startsWith(f.error)) << f.path << ": " << error;
    }
    // A refused connection has no HTTP status, so it is reported as a plain ENetError download
    // failure.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    EXPECT_TRUE(thrown([&] { httpGet(refused, 100, plain()); }).startsWith("ENetError: Download of"));
}

// With plain HTTP off, the whole text is compared because it tells the user which setting turns it
// back on. The ftp and file addresses are refused even under plain(), which allows both plain
// protocols.
TEST(HttpGet, RefusesPlainHttpUnlessAllowedAndOtherSchemes) {
    LoopbackServers servers;
    servers.put("a.txt", "body");
    NetPolicy strict = plain();
    strict.allowPlainHttp = false;
    EXPECT_EQ(thrown([&] { httpGet(servers.httpUrl("a.txt"), 100, strict); }),
              "ENetError: Refused to download " + servers.httpUrl("a.txt") +
                  ": only https addresses are allowed; plain http is off, the setting "
                  "AllowPlainHttp in the section [Online] of \"fendelquist.ini\" allows it");
    EXPECT_TRUE(thrown([&] {
                    httpGet(QStringLiteral("ftp://127.0.0.1:%1/a.txt").arg(servers.ftpPort()), 100,
                            plain());
                }).startsWith("ENetError: Refused"));
    EXPECT_TRUE(thrown([&] { httpGet("file:///etc/passwd", 100, plain()); }).startsWith("ENetError: Refused"));
}

// Neither the 404 nor the over-limit answer may change target.txt. Only the successful download
// replaces its content.
TEST(HttpGet, IntoAFileReplacesItOnlyWhenComplete) {
    TempProgramFolder folder;
    LoopbackServers servers;
    servers.put("new.txt", "new");
    folder.write("target.txt", "old");
    EXPECT_THROW(httpGetToFile(servers.httpUrl("status/404"), folder.file("target.txt"), 100, plain()),
                 EHttpError);
    EXPECT_THROW(httpGetToFile(servers.httpUrl("size/200"), folder.file("target.txt"), 100, plain()),
                 ENetTooLarge);
    EXPECT_EQ(folder.read("target.txt"), "old");
    httpGetToFile(servers.httpUrl("new.txt"), folder.file("target.txt"), 100, plain());
    EXPECT_EQ(folder.read("target.txt"), "new");
}

// Both data modes run the same steps on one session each. Paths start with a double slash and are
// sent whole, and the file is found under the server's matching folder. size() returns 4, the byte
// count of "41\r\n".
TEST(FtpSession, GetsPutsAndSizesOnOneConnectionWithPathsSentWhole) {
    TempProgramFolder folder;
    LoopbackServers servers;
    servers.put("fendelquist/message/mesid.txt", "41\r\n");
    folder.write("up.txt", "hello");
    for (const bool passive : {true, false}) {
        FtpOptions o = account(servers);
        o.passive = passive;
        FtpSession ftp(o, plain());
        ASSERT_TRUE(ftp.connect()) << ftp.lastError();
        EXPECT_TRUE(ftp.get("//fendelquist/message/mesid.txt", folder.file("mesid.txt"), 100))
            << ftp.lastError();
        EXPECT_EQ(folder.read("mesid.txt"), "41\r\n");
        EXPECT_EQ(ftp.size("//fendelquist/message/mesid.txt"), 4);
        EXPECT_TRUE(ftp.put(folder.file("up.txt"), "//fendelquist/message/42.txt", 100))
            << ftp.lastError();
        EXPECT_EQ(servers.get("fendelquist/message/42.txt"), "hello");
        ftp.quit();
        EXPECT_FALSE(ftp.connected());
    }
}

// The log-in fails because of the wrong password, and the error text must not echo it. A get on
// that session, which never connected, must also fail.
TEST(FtpSession, FailuresAreReportedWithoutTheSecret) {
    TempProgramFolder folder;
    LoopbackServers servers;
    folder.write("keep.txt", "kept");
    folder.write("up.txt", "x");

    FtpOptions wrong = account(servers);
    wrong.password = QStringLiteral("not-the-password");
    FtpSession bad(wrong, plain());
    EXPECT_FALSE(bad.connect());
    EXPECT_FALSE(bad.lastError().isEmpty());
    EXPECT_FALSE(bad.lastError().contains("not-the-password"));
    EXPECT_FALSE(bad.get("//x.txt", folder.file("keep.txt"), 100));

    FtpSession ftp(account(servers), plain());
    ASSERT_TRUE(ftp.connect());
    // A missing remote file, a missing remote folder and a missing local source each return false.
    // The failed get must leave keep.txt with its old content.
    EXPECT_FALSE(ftp.get("//missing.txt", folder.file("keep.txt"), 100));
    EXPECT_FALSE(ftp.put(folder.file("up.txt"), "//no/such/folder/x.txt", 100));
    EXPECT_FALSE(ftp.put(folder.file("missing.txt"), "//x.txt", 100));
    EXPECT_EQ(folder.read("keep.txt"), "kept");

    // Asking for the FTP proxy connection with no proxy server set fails, and the message names
    // the missing option.
    FtpOptions noProxy = account(servers);
    noProxy.connection = FtpOptions::Connection::FtpProxy;
    FtpSession withoutProxy(noProxy, plain());
    EXPECT_FALSE(withoutProxy.connect());
    EXPECT_TRUE(withoutProxy.lastError().contains("needs a proxy server: OProxyServer"))
        << withoutProxy.lastError();

    FtpOptions refused = account(servers);
    refused.port = closedPort();
    EXPECT_FALSE(FtpSession(refused, plain()).connect());
}

// The plain loopback server offers no AUTH TLS, so with plain FTP off the connect must fail with
// the full message. The TLS server is accepted only while caFile holds its certificate.
TEST(FtpSession, RequiresTlsUnlessPlainFtpIsAllowed) {
    LoopbackServers plainServer;
    NetPolicy strict = plain();
    strict.allowPlainFtp = false;
    FtpSession noTls(account(plainServer), strict);
    EXPECT_FALSE(noTls.connect()); // the server offers no AUTH TLS
    EXPECT_EQ(noTls.lastError(),
              "Connection to 127.0.0.1 failed: the server offers no encrypted FTP (TLS) and plain "
              "FTP is off; the setting AllowPlainFtp in the section [Online] of \"fendelquist.ini\" "
              "allows it");

    LoopbackServers::Options tls;
    tls.tls = true;
    LoopbackServers tlsServer(tls);
    strict.caFile = tlsServer.certificate();
    FtpSession withTls(account(tlsServer), strict);
    EXPECT_TRUE(withTls.connect()) << withTls.lastError();

    strict.caFile.clear(); // a certificate nobody vouches for is refused
    FtpSession untrusted(account(tlsServer), strict);
    EXPECT_FALSE(untrusted.connect());
}

// An FTP proxy is connected to in the server's place and told the server in
// the log-in name; the loopback server plays the proxy by taking that name.
// The server's own port is one nobody listens on, so a direct connection fails.
TEST(FtpSession, ConnectsThroughAnFtpProxyAsUserAtHost) {
    TempProgramFolder folder;
    const int closed = closedPort();
    const struct {
        int serverPort;
        QString login;
    } cases[] = {{21, "fquser@127.0.0.1"},
                 {closed, "fquser@127.0.0.1:" + QString::number(closed)}};
    for (const auto &c : cases) {
        LoopbackServers::Options o;
        o.user = c.login;
        LoopbackServers proxy(o);
        proxy.put("fendelquist/message/mesid.txt", "7");
        FtpOptions viaProxy = account(proxy);
        viaProxy.user = QStringLiteral("fquser");
        viaProxy.port = c.serverPort;
        viaProxy.connection = FtpOptions::Connection::FtpProxy;
        viaProxy.proxyServer = QStringLiteral("127.0.0.1");
        viaProxy.proxyPort = proxy.ftpPort();
        // Connecting directly would fail on the closed port, so a working get proves the traffic
        // went through the proxy.
        FtpSession ftp(viaProxy, plain());
        ASSERT_TRUE(ftp.connect()) << c.login << ": " << ftp.lastError();
        EXPECT_TRUE(ftp.get("//fendelquist/message/mesid.txt", folder.file("mesid.txt"), 100));
        EXPECT_EQ(folder.read("mesid.txt"), "7");

        // The name "someone" builds a log-in the proxy does not accept. The message must name both
        // the server and the proxy.
        viaProxy.user = QStringLiteral("someone");
        FtpSession refused(viaProxy, plain());
        EXPECT_FALSE(refused.connect());
        EXPECT_TRUE(refused.lastError().startsWith(
            "Connection to 127.0.0.1 through the FTP proxy 127.0.0.1 failed"))
            << refused.lastError();
    }
}
