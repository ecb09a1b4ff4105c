/*
 * Starts loopback_servers.py under the test Python as a child process, handing it the temporary
 * docroot, the account and, on request, read-only and TLS flags, then reads the first line it
 * prints for the HTTP and FTP ports. A failure to start or to report two ports is recorded as a
 * test failure and leaves both ports at 0. The destructor ends the servers by closing their input
 * and kills them if they linger. put, get and has act on the docroot's files directly, not through
 * the servers.
 */
#include "loopbackservers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

LoopbackServers::LoopbackServers() : LoopbackServers(Options()) {}

LoopbackServers::LoopbackServers(Options options) : options_(std::move(options)) {
    QStringList args{QStringLiteral(FQ_SUPPORT_DIR "/loopback_servers.py"),
                     QStringLiteral("--docroot"), dir_.path(), QStringLiteral("--user"),
                     options_.user, QStringLiteral("--password"), options_.password};
    if (options_.readOnly)
        args << QStringLiteral("--read-only");
    if (options_.tls)
        args << QStringLiteral("--tls") << certificate();
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is discarded so that the only thing read is standard output's port line.
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral(FQ_TEST_PYTHON), args);
    if (!process_.waitForStarted(10000)) {
        ADD_FAILURE() << "the loopback servers did not start";
        return;
    }
    // Waits in rounds of up to 30 s until a whole line is in or the process exits; an exited
    // process leaves an empty line, which fails the port check below.
    while (!process_.canReadLine() && process_.state() == QProcess::Running)
        process_.waitForReadyRead(30000);
    // A line "8080 2121" gives httpPort_ 8080 and ftpPort_ 2121.
    const QList<QByteArray> ports = process_.readLine().trimmed().split(' ');
    if (ports.size() != 2) {
        ADD_FAILURE() << "the loopback servers told no ports";
        return;
    }
    httpPort_ = ports[0].toInt();
    ftpPort_ = ports[1].toInt();
}

LoopbackServers::~LoopbackServers() {
    process_.closeWriteChannel(); // the servers end when their input closes
    // 10 s for a clean end, then a kill and up to 5 s more.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString LoopbackServers::docroot() const {
    return dir_.path() + QLatin1Char('/');
}

QString LoopbackServers::certificate() const {
    return dir_.path() + QStringLiteral("-cert.pem");
}

QString LoopbackServers::httpUrl(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(httpPort_) + path;
}

void LoopbackServers::put(const QString &relative, const QByteArray &bytes) const {
    const QString path = docroot() + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray LoopbackServers::get(const QString &relative) const {
    QFile f(docroot() + relative);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool LoopbackServers::has(const QString &relative) const {
    return QFileInfo::exists(docroot() + relative);
}
