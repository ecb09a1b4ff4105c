#pragma once
// The HTTP and FTP servers of loopback_servers.py on 127.0.0.1, serving a
// temporary folder, for the life of the object. The settings of the program
// folder in force are pointed at them: plain HTTP and FTP allowed (unless
// TLS is asked for, then the server's certificate is trusted).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class LoopbackServers {
public:
    struct Options {
        bool tls = false;
        bool readOnly = false; // the FTP account may only read
        QString user = QStringLiteral("fquser");
        QString password = QStringLiteral("fq-secret");
    };
    LoopbackServers();
    explicit LoopbackServers(Options options);
    ~LoopbackServers();

    int httpPort() const { return httpPort_; }
    int ftpPort() const { return ftpPort_; }
    QString docroot() const; // with trailing separator
    QString certificate() const;
    const Options &options() const { return options_; }
    QString httpUrl(const QString &path) const; // "http://127.0.0.1:<port>/" + path

    // A file in the served folder (folders made as needed).
    void put(const QString &relative, const QByteArray &bytes) const;
    QByteArray get(const QString &relative) const;
    bool has(const QString &relative) const;

private:
    Options options_;
    QTemporaryDir dir_;
    QProcess process_;
    int httpPort_ = 0;
    int ftpPort_ = 0;
};
