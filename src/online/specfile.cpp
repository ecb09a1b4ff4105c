/*
 * Fetches and checks a new specification file, and builds FTP options and a connected session from
 * it and the online FTP settings. DownloadSpecFile flips the SpecFileServer switch in the FTP
 * settings whenever a body is rejected, so the next call uses the other configured address.
 * specFtpOptions decodes the host, user and password of a named section and takes the connection
 * details from the FTP settings. SetupSpecFtpClient reopens both files on every call.
 */
#include "online/specfile.h"

#include "base/applogs.h"
#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "online/specscrambler.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

IniFile OpenSpecFileIni() {
    return IniFile(platform::programFile(QLatin1String(online::SpecFileName)));
}

IniFile OpenOnlineFtpIni() {
    return IniFile(platform::programFile(QLatin1String(online::OnlineFtpIniName)));
}

qint64 GetFileSize64(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir() ? info.size() : -1;
}

bool isSpecFileBody(const QByteArray &bytes) {
    // A body outside MinSpecFileBytes to MaxSpecFileBytes is rejected without being decoded.
    if (bytes.size() < online::MinSpecFileBytes || bytes.size() > online::MaxSpecFileBytes)
        return false;
    const QStringList lines = textcodec::splitLines(textcodec::decode(bytes));
    bool section = false;
    // Blank lines and ";" lines are skipped, bracketed lines are sections, and every other line
    // must hold "=". At least one section must be [mailftp] or [onlinedbftp] in any letter case.
    // So "[MailFTP]" followed by "Host=x" passes.
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            section = section || name.compare(QLatin1String("mailftp"), Qt::CaseInsensitive) == 0 ||
                      name.compare(QLatin1String("onlinedbftp"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!line.contains(u'=')) // no ini line: an HTML page or other text
            return false;
    }
    return section;
}

void DownloadSpecFile(int statusLine, const online::StatusSink &status, const CancelFlag *cancel) {
    const QString download = platform::programFile(QLatin1String(online::SpecDownloadName));
    const QString specFile = platform::programFile(QLatin1String(online::SpecFileName));
    if (status)
        status(statusLine);
    IniFile onlineFtp = OpenOnlineFtpIni();
    const QString section = QStringLiteral("FTP"), key = QStringLiteral("SpecFileServer");
    const int server = onlineFtp.readInteger(section, key, 0);
    // SpecFileServer 0, which is also the value when it is missing, picks the first address. Any
    // other number picks the second.
    const SettingKey &location = server != 0 ? Key::Online::SpecFileUrl1 : Key::Online::SpecFileUrl0;
    const QString url = settingsIni().readString(location);
    bool accepted = false;
    QFile::remove(download); // a body left from an earlier try never counts
    // Only ENetTooLarge is caught. Any other failure of the request leaves this function with the
    // switch and the error log unchanged.
    try {
        // One byte over the cap is enough to know the body is too large.
        httpGetToFile(url, download, online::MaxSpecFileBytes + 1, netPolicy(), cancel);
    } catch (const ENetTooLarge &) {
        // Too large for a specification file: rejected like a short one. A
        // refused or stalled server or an error status is the caller's failure.
    }
    // Reading is capped at MaxSpecFileBytes, so a body longer than that fails here, as a short one
    // fails in isSpecFileBody.
    const platform::FileRead bytes = platform::readRegularFile(download, online::MaxSpecFileBytes);
    if (bytes.ok() && isSpecFileBody(bytes.bytes)) {
        // Through a staged file: on the disk with its folder entry before the
        // old one is gone.
        accepted = platform::replaceFile(specFile, bytes.bytes).isEmpty();
    }
    if (accepted) {
        QFile::remove(download);
        return;
    }
    // Flips the switch, so after a rejected body from the first address the next call tries the
    // second, and the other way round. The rejected download stays on disk until the next call
    // removes it.
    onlineFtp.writeInteger(section, key, server != 0 ? 0 : 1);
    AppLogs &logs = appLogs();
    logs.appendErrorlog(formatSettings().formatDateTime(QDateTime::currentDateTime()) +
                        QStringLiteral(" - FTP specification file download failure"));
    logs.saveErrorlog();
}

FtpOptions specFtpOptions(const IniFile &spec, const IniFile &onlineFtp, const QString &section) {
    const QString ftp = QStringLiteral("FTP");
    const QString scrambledDefault = QStringLiteral("pkuwezmtyqocrhlxbgfa");
    const SpecScramblerKey key = specScramblerKey();
    auto decoded = [&](const char *name) {
        // A missing key reads as the fixed scrambled default, which goes through the decoder like
        // any stored value.
        const QString stored = spec.readString(section, QLatin1String(name), scrambledDefault);
        return textcodec::fromWindows1252(
            DecodeSpecValue(textcodec::toWindows1252(stored), key));
    };
    FtpOptions o;
    o.passive = onlineFtp.readBool(ftp, QStringLiteral("Passive"), true);
    o.host = decoded("Host");
    o.user = decoded("Username");
    // When Vokra is set, the user name comes from the program's settings instead of from the
    // specification file.
    if (spec.readBool(section, QStringLiteral("Vokra"), false))
        o.user = settingsIni().readString(Key::Online::FixedFtpAccount);
    o.password = decoded("Password");
    o.hostDir = spec.readString(section, QStringLiteral("HostDir"), QStringLiteral("/"));
    using C = FtpOptions::Connection;
    static const struct {
        const char *name;
        C connection;
    } types[] = {{"ftpDirect", C::Direct},   {"ftpProxy", C::FtpProxy},
                 {"ftpSocks4", C::Socks4},   {"ftpSocks4A", C::Socks4A},
                 {"ftpSocks5", C::Socks5},   {"ftpHttpProxy", C::HttpProxy}};
    const QString type = onlineFtp.readString(ftp, QStringLiteral("OConnectionType"), QString());
    // Names are compared exactly, case included. An unknown or missing type keeps the connection
    // that FtpOptions starts with.
    for (const auto &t : types)
        if (type == QLatin1String(t.name))
            o.connection = t.connection;
    auto port = [&](const char *name) {
        // Both ports default to the text "ftp", which goes through ftpPortNumber like a stored
        // value. Text that it refuses throws EConvertError.
        const QString text = onlineFtp.readString(ftp, QLatin1String(name), QStringLiteral("ftp"));
        bool ok = false;
        const int n = ftpPortNumber(text, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid port").arg(text));
        return n;
    };
    o.port = port("OPort");
    o.proxyPort = port("OProxyPort");
    o.proxyServer = onlineFtp.readString(ftp, QStringLiteral("OProxyServer"), QString());
    const QString timeout = onlineFtp.readString(ftp, QStringLiteral("OTimeOut"), QStringLiteral("60"));
    const auto seconds = IniFile::parseInteger(timeout);
    if (!seconds)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(timeout));
    // The timeout is held to 1 through 3600 seconds, so "0" gives 1 and "7200" gives 3600.
    o.timeoutSeconds = std::clamp(*seconds, 1, 3600);
    // Only the exact text "ftBinary", which is also the default, selects binary. The binaryOnly
    // flag of SetupSpecFtpClient can force binary anyway.
    o.binary = onlineFtp.readString(ftp, QStringLiteral("TransferType"), QStringLiteral("ftBinary")) ==
               QLatin1String("ftBinary");
    return o;
}

std::unique_ptr<FtpSession> SetupSpecFtpClient(const QString &section, int connectedLine,
                                               const online::StatusSink &status,
                                               const CancelFlag *cancel, bool binaryOnly) {
    FtpOptions options = specFtpOptions(OpenSpecFileIni(), OpenOnlineFtpIni(), section);
    if (binaryOnly)
        options.binary = true;
    auto session = std::make_unique<FtpSession>(options, netPolicy());
    // The cancel flag is set before connect, and the status line is reported only after connect
    // has returned. If connect throws, the unique_ptr frees the session.
    session->setCancelFlag(cancel);
    session->connect();
    if (status)
        status(connectedLine);
    return session;
}
