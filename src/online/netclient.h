#pragma once
// The program's one way onto the network: HTTP(S) downloads and FTP(S)
// sessions over libcurl. Every transfer has time-outs and a byte cap, so no
// server can hang the program or fill its memory; what is downloaded reaches
// its file only when complete (a temporary file renamed into place).
// Credentials go to the library as such, never into a URL, a log line or a
// message.
#include "base/fqexception.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// A download or upload that failed: no connection, an answer other than
// success, a time-out, a body over its cap.
class ENetError : public FqException {
public:
    explicit ENetError(const QString &message, const QString &className = QStringLiteral("ENetError"))
        : FqException(message, className) {}
};
// A body larger than the caller's cap.
class ENetTooLarge : public ENetError {
public:
    explicit ENetTooLarge(const QString &message) : ENetError(message, QStringLiteral("ENetTooLarge")) {}
};
// An HTTP answer outside 2xx (redirections included); the message names the status.
class EHttpError : public ENetError {
public:
    EHttpError(long status, const QString &url)
        : ENetError(QStringLiteral("HTTP status %1 for %2").arg(status).arg(url),
                    QStringLiteral("EHttpError")),
          status_(status) {}
    long status() const { return status_; }

private:
    long status_;
};

// What the settings allow: plain HTTP/FTP (old servers, tests) and the
// certificates to trust beside the system's.
struct NetPolicy {
    bool allowPlainHttp = false;
    bool allowPlainFtp = false;
    QString caFile;
    int connectTimeoutSeconds = 30;
    int stallSeconds = 30; // no byte for this long ends a transfer
    int totalTimeoutSeconds = 300;
};
NetPolicy netPolicy();

// A cancel flag a progress dialog may set from the user-interface thread
// while a transfer runs on a worker.
using CancelFlag = std::atomic<bool>;

// Runs one blocking transfer. By default it runs in place (headless flows,
// tests); the program's window installs a runner that runs it on a worker
// thread behind a window-modal progress dialog, so the window repaints and
// no second command starts meanwhile. `cancel` is what the dialog's Cancel
// sets.
using TransferRunner = std::function<void(const std::function<void()> &transfer)>;
void setTransferRunner(TransferRunner runner);

// GET of `url`: the body of a 2xx answer. Throws EHttpError for any other
// status (redirections are not followed), ENetError for a refused or stalled
// server, a body over `maxBytes`, a scheme other than http(s) (http only
// when the policy allows it).
QByteArray httpGet(const QString &url, qint64 maxBytes, const NetPolicy &policy,
                   const CancelFlag *cancel = nullptr);
// The same into `target`, replaced only by a complete body.
void httpGetToFile(const QString &url, const QString &target, qint64 maxBytes,
                   const NetPolicy &policy, const CancelFlag *cancel = nullptr);

struct FtpOptions {
    enum class Connection { Direct, FtpProxy, Socks4, Socks4A, Socks5, HttpProxy };
    QString host;
    QString user;
    QString password;
    QString hostDir = QStringLiteral("/");
    bool passive = true;
    Connection connection = Connection::Direct;
    int port = 21;
    int proxyPort = 21;
    QString proxyServer;
    int timeoutSeconds = 60;
    bool binary = true;
};

// One FTP connection: connect and log in, then any number of transfers on
// the same connection, then QUIT. Each step reports success and keeps the
// reason of a failure; none throws.
class FtpSession {
public:
    FtpSession(FtpOptions options, NetPolicy policy);
    ~FtpSession(); // quits when still connected
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    bool connect();
    // `remote` is the path on the server as the caller builds it (sent whole).
    bool get(const QString &remote, const QString &localFile, qint64 maxBytes);
    bool put(const QString &localFile, const QString &remote, qint64 maxBytes);
    // The size of a remote file; -1 when it cannot be had.
    qint64 size(const QString &remote);
    void quit();

    bool connected() const { return connected_; }
    QString lastError() const { return lastError_; }
    void setCancelFlag(const CancelFlag *cancel) { cancel_ = cancel; }

private:
    struct Handle;
    bool perform(const QString &what);
    void prepare(const QString &remote);

    FtpOptions options_;
    NetPolicy policy_;
    std::unique_ptr<Handle> handle_;
    bool connected_ = false;
    QString lastError_;
    const CancelFlag *cancel_ = nullptr;
};

// The port of a service name or number: "ftp" and "" give 21; none for other text.
int ftpPortNumber(const QString &text, bool *ok);
