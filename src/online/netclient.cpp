/*
 * Wraps libcurl for two kinds of transfer: one-shot HTTP(S) downloads held in memory, and an FTP
 * session that keeps one easy handle across log-in, size probes, downloads and uploads. Both share
 * the helpers for timeouts, cancellation through a progress callback, a CA file and a byte cap
 * enforced in the write callback. Every transfer goes through perform, which hands it to a
 * TransferRunner when one is set. An FtpSession must connect before get, put or size. Each of
 * those calls prepare to reset and reconfigure the handle for its path, and quit drops the handle.
 */
#include "online/netclient.h"

#include "base/settingsini.h"
#include "platform/filewriting.h"
#include "storage/filesetwriter.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {

void globalInit() {
    static std::once_flag once;
    // call_once runs curl_global_init a single time per process, whichever thread transfers first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects a download in memory. overCap records that the cap ended the transfer, not the network.
struct Sink {
    QByteArray body;
    qint64 maxBytes = 0;
    bool overCap = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user) {
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    // The cap counts every byte held so far. With maxBytes 1024 and 1000 bytes held, a 30-byte
    // chunk is refused whole.
    if (sink->body.size() + qint64(n) > sink->maxBytes) {
        sink->overCap = true;
        return 0; // ends the transfer with a write error
    }
    sink->body.append(data, qsizetype(n));
    return n;
}

// Feeds an upload from memory; at is the offset of the next byte to send.
struct Source {
    QByteArray bytes;
    qsizetype at = 0;
};

size_t readBody(char *buffer, size_t size, size_t count, void *user) {
    auto *src = static_cast<Source *>(user);
    // Once at reaches the end, n is 0, which tells curl the upload is complete.
    const size_t n = std::min(size * count, size_t(src->bytes.size() - src->at));
    memcpy(buffer, src->bytes.constData() + src->at, n);
    src->at += qsizetype(n);
    return n;
}

// Accepts and drops every byte, so curl's default writer does not print FTP listings or headers.
size_t discard(char *, size_t size, size_t count, void *) {
    return size * count;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto *cancel = static_cast<const CancelFlag *>(user);
    // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. A null flag never
    // cancels.
    return (cancel && cancel->load()) ? 1 : 0;
}

void setTimeouts(CURL *c, const NetPolicy &policy, int connectSeconds) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(connectSeconds));
    // With a limit of 1 byte per second over stallSeconds, a transfer that moves nothing for that
    // long is aborted. The total timeout bounds it in any case.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(policy.stallSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(policy.totalTimeoutSeconds));
    // Timeouts then do not rely on signals, which matters when a transfer runs off the main
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

void setCancel(CURL *c, const CancelFlag *cancel) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<CancelFlag *>(cancel));
    // Progress callbacks are off until NOPROGRESS is cleared, and without them the cancel flag
    // would never be polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

void setCa(CURL *c, const NetPolicy &policy) {
    // Without a CA file, curl keeps its default certificate store.
    if (!policy.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, policy.caFile.toLocal8Bit().constData());
}

QString curlReason(CURLcode code, const char *detail) {
    // curl's error buffer names the specific cause, so it is preferred over the generic text for
    // the code.
    const QString text = QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(code));
    return text;
}

// Where a refusal of a plain connection points the user.
QString plainAllowedBy(const SettingKey &key) {
    return QStringLiteral("the setting %1 in the section [%2] of \"fendelquist.ini\" allows it")
        .arg(key.keyName(), key.sectionName());
}

TransferRunner &runner() {
    // A function-local static, built on first use; it stays empty until setTransferRunner sets
    // one.
    static TransferRunner r;
    return r;
}

CURLcode perform(CURL *c) {
    CURLcode code = CURLE_OK;
    const auto transfer = [&] { code = curl_easy_perform(c); };
    // The runner gets the transfer as a callable, and code is read after the runner returns. A
    // runner must therefore have run the transfer before it returns.
    if (runner())
        runner()(transfer);
    else
        transfer();
    return code;
}

} // namespace

void setTransferRunner(TransferRunner r) {
    runner() = std::move(r);
}

NetPolicy netPolicy() {
    const SettingsIni &ini = settingsIni();
    NetPolicy p;
    // Only the plain-protocol switches and the CA file come from the settings. The timeouts keep
    // NetPolicy's own values.
    p.allowPlainHttp = ini.readBool(Key::Online::AllowPlainHttp);
    p.allowPlainFtp = ini.readBool(Key::Online::AllowPlainFtp);
    p.caFile = ini.readString(Key::Online::CaFile);
    return p;
}

QByteArray httpGet(const QString &url, qint64 maxBytes, const NetPolicy &policy,
                   const CancelFlag *cancel) {
    globalInit();
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("https") &&
        !(scheme == QLatin1String("http") && policy.allowPlainHttp))
        throw ENetError(
            policy.allowPlainHttp
                ? QStringLiteral("Refused to download %1: only http and https addresses are allowed")
                      .arg(url)
                : QStringLiteral("Refused to download %1: only https addresses are allowed; plain "
                                 "http is off, %2")
                      .arg(url, plainAllowedBy(Key::Online::AllowPlainHttp)));
    std::unique_ptr<CURL, void (*)(CURL *)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c)
        throw ENetError(QStringLiteral("The network library could not be started"));
    Sink sink;
    sink.maxBytes = maxBytes;
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c.get(), CURLOPT_URL, u.constData());
    // Only http(s) is accepted and redirects are not followed, so the request stays on the checked
    // scheme. A redirect answer ends as a 3xx status and throws below.
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 0L);
    // Proxies are bypassed for every host.
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "Fendelquist/" FQ_VERSION);
    // MAXFILESIZE stops early when the server announces a larger size. writeBody catches bodies
    // sent without a size.
    curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    setTimeouts(c.get(), policy, policy.connectTimeoutSeconds);
    setCancel(c.get(), cancel);
    setCa(c.get(), policy);
    const CURLcode code = perform(c.get());
    // Cancellation is tested first, then the cap, because a cap hit also surfaces as a curl write
    // error.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw EAbort(QStringLiteral("Operation aborted"));
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        throw ENetTooLarge(
            QStringLiteral("The answer of %1 is larger than %2 bytes").arg(url).arg(maxBytes));
    if (code != CURLE_OK)
        throw ENetError(QStringLiteral("Download of %1 failed: %2").arg(url, curlReason(code, error)));
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    // Only 2xx counts, so a server answering 404 throws EHttpError with that status.
    if (status < 200 || status > 299)
        throw EHttpError(status, url);
    return sink.body;
}

void httpGetToFile(const QString &url, const QString &target, qint64 maxBytes,
                   const NetPolicy &policy, const CancelFlag *cancel) {
    const QByteArray body = httpGet(url, maxBytes, policy, cancel);
    // The file is written only after the whole body arrived within the cap, so a failed download
    // never reaches target.
    const QString reason = platform::replaceFile(target, body);
    if (!reason.isEmpty())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, reason));
}

int ftpPortNumber(const QString &text, bool *ok) {
    const QString t = text.trimmed();
    // Empty text or "ftp" means port 21. Otherwise a decimal from 1 to 65535 is required, and
    // anything else sets *ok false and returns 0: "2121" gives 2121 and "70000" gives 0.
    if (t.isEmpty() || t.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return 21;
    }
    const int n = t.toInt(ok);
    if (*ok && (n < 1 || n > 65535))
        *ok = false;
    return *ok ? n : 0;
}

// Owns the easy handle together with the error buffer that curl writes into, so the buffer lives
// as long as the handle it is set on.
struct FtpSession::Handle {
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ~Handle() {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

FtpSession::FtpSession(FtpOptions options, NetPolicy policy)
    : options_(std::move(options)), policy_(std::move(policy)) {}

FtpSession::~FtpSession() {
    quit();
}

void FtpSession::prepare(const QString &remote) {
    CURL *c = handle_->curl;
    curl_easy_reset(c); // keeps the open connection
    // Clearing the buffer keeps a previous call's message from being reported for this one.
    handle_->error[0] = 0;
    using C = FtpOptions::Connection;
    // An FTP proxy is itself the server connected to; it learns the real
    // server from the log-in name, "user@host" (":port" when not 21).
    const bool viaFtpProxy = options_.connection == C::FtpProxy;
    // Through an FTP proxy, host and port are the proxy's. User "u", host "h" and port 2121 log in
    // as "u@h:2121"; with port 21 the login is "u@h".
    const QString host = viaFtpProxy ? options_.proxyServer : options_.host;
    const int port = viaFtpProxy ? options_.proxyPort : options_.port;
    QString login = options_.user;
    if (viaFtpProxy) {
        login += QLatin1Char('@') + options_.host;
        if (options_.port != 21)
            login += QLatin1Char(':') + QString::number(options_.port);
    }
    // The remote path is sent whole, as built by the caller.
    const QByteArray url = "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' +
                           QByteArray::number(port) + '/' + QUrl::toPercentEncoding(remote, "/");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
    const QByteArray user = login.toUtf8(), password = options_.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // NOCWD sends the full path in one command instead of changing directories step by step.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handle_->error);
    // Unless plain FTP is allowed, TLS is required. A server without TLS then fails with
    // CURLE_USE_SSL_FAILED, which perform turns into a hint at the setting.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(policy_.allowPlainFtp ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, options_.binary ? 0L : 1L);
    // Active mode with "-" lets curl pick the local address; without it the transfer stays
    // passive.
    if (!options_.passive)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    setTimeouts(c, policy_, options_.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options_.timeoutSeconds));
    setCancel(c, cancel_);
    setCa(c, policy_);
    // An FTP proxy is connected to as the server itself, so it too bypasses proxies. Every other
    // type goes through curl's proxy.
    if (options_.connection == C::Direct || viaFtpProxy) {
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    } else {
        const QByteArray proxy = options_.proxyServer.toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(options_.proxyPort));
        // An HTTP proxy is the fallback for any connection type not matched below. For HttpProxy
        // it tunnels the FTP traffic with CONNECT.
        long type = CURLPROXY_HTTP;
        if (options_.connection == C::Socks4)
            type = CURLPROXY_SOCKS4;
        else if (options_.connection == C::Socks4A)
            type = CURLPROXY_SOCKS4A;
        else if (options_.connection == C::Socks5)
            type = CURLPROXY_SOCKS5;
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, type);
        if (options_.connection == C::HttpProxy)
            curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
}

bool FtpSession::perform(const QString &what) {
    // The leading :: picks the file-local perform, so each session transfer also passes through
    // the runner.
    const CURLcode code = ::perform(handle_->curl);
    if (code == CURLE_OK) {
        lastError_.clear();
        return true;
    }
    // The TLS case names the setting that allows plain FTP. Other failures carry curl's reason.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        lastError_ = QStringLiteral("%1 cancelled").arg(what);
    else if (code == CURLE_USE_SSL_FAILED && !policy_.allowPlainFtp)
        lastError_ = QStringLiteral("%1 failed: the server offers no encrypted FTP (TLS) and plain "
                                    "FTP is off; %2")
                         .arg(what, plainAllowedBy(Key::Online::AllowPlainFtp));
    else
        lastError_ = QStringLiteral("%1 failed: %2").arg(what, curlReason(code, handle_->error));
    return false;
}

bool FtpSession::connect() {
    globalInit();
    // Any earlier connection is dropped first, so calling connect again reconnects.
    quit();
    const bool viaFtpProxy = options_.connection == FtpOptions::Connection::FtpProxy;
    if (viaFtpProxy && options_.proxyServer.trimmed().isEmpty()) {
        lastError_ = QStringLiteral("Connection to %1 failed: the connection type \"ftpProxy\" "
                                    "needs a proxy server: OProxyServer in the section [FTP] of "
                                    "\"onlineftp.ini\"")
                         .arg(options_.host);
        return false;
    }
    // Each connect gets a fresh handle, which is kept only if the log-in succeeds.
    handle_ = std::make_unique<Handle>();
    handle_->curl = curl_easy_init();
    if (!handle_->curl) {
        lastError_ = QStringLiteral("Connection failed: the network library could not be started");
        return false;
    }
    // An empty path targets the server root, and NOBODY makes the request log in without listing
    // or transferring anything.
    prepare(QString());
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L); // log in, transfer nothing
    connected_ = perform(viaFtpProxy ? QStringLiteral("Connection to %1 through the FTP proxy %2")
                                           .arg(options_.host, options_.proxyServer)
                                     : QStringLiteral("Connection to %1").arg(options_.host));
    if (!connected_)
        handle_.reset();
    return connected_;
}

bool FtpSession::get(const QString &remote, const QString &localFile, qint64 maxBytes) {
    if (!connected_) {
        lastError_ = QStringLiteral("Download of %1 failed: not connected").arg(remote);
        return false;
    }
    prepare(remote);
    Sink sink;
    sink.maxBytes = maxBytes;
    // prepare has just installed discard, so the sink must be set after it.
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEDATA, &sink);
    if (!perform(QStringLiteral("Download of %1").arg(remote))) {
        // A cap hit surfaces as a write error, so its message is replaced by one that names the
        // cap.
        if (sink.overCap)
            lastError_ = QStringLiteral("Download of %1 failed: larger than %2 bytes")
                             .arg(remote)
                             .arg(maxBytes);
        return false;
    }
    const QString reason = platform::replaceFile(localFile, sink.body);
    if (!reason.isEmpty()) {
        lastError_ = QStringLiteral("Cannot write file \"%1\". %2").arg(localFile, reason);
        return false;
    }
    return true;
}

bool FtpSession::put(const QString &localFile, const QString &remote, qint64 maxBytes) {
    if (!connected_) {
        lastError_ = QStringLiteral("Upload of %1 failed: not connected").arg(remote);
        return false;
    }
    Source src;
    try {
        // The callback turns an oversized file into an EReadError, which is caught below with the
        // other read failures. An empty result means the file is missing.
        const auto bytes = readSmallFile(localFile, maxBytes, [&](qint64) {
            throw EReadError(QStringLiteral("\"%1\" is larger than %2 bytes").arg(localFile).arg(maxBytes));
        });
        if (!bytes) {
            lastError_ = QStringLiteral("Upload of %1 failed: \"%2\" is missing").arg(remote, localFile);
            return false;
        }
        src.bytes = *bytes;
    } catch (const FqException &e) {
        lastError_ = QStringLiteral("Upload of %1 failed: %2").arg(remote, e.message());
        return false;
    }
    // The file is read before prepare, so a local failure leaves the handle untouched.
    prepare(remote);
    curl_easy_setopt(handle_->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(handle_->curl, CURLOPT_READDATA, &src);
    // The declared size equals the buffer that readBody drains.
    curl_easy_setopt(handle_->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(src.bytes.size()));
    return perform(QStringLiteral("Upload of %1").arg(remote));
}

qint64 FtpSession::size(const QString &remote) {
    if (!connected_)
        return -1;
    prepare(remote);
    // NOBODY asks for the size without downloading. A missing file makes perform fail, and -1 is
    // returned, which the send's number probe takes as a free number.
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("Size of %1").arg(remote)))
        return -1;
    curl_off_t length = -1;
    // When the server reports no size, length stays -1.
    curl_easy_getinfo(handle_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return qint64(length);
}

void FtpSession::quit() {
    // Cleaning the handle up sends QUIT on its open connection.
    handle_.reset();
    // After quit, get, put and size refuse to run until connect succeeds again.
    connected_ = false;
}
