#pragma once
// A program folder whose settings point the online services at loopback
// servers started for the test.
#include "loopbackservers.h"
#include "testsupport.h"

#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "online/specscrambler.h"

#include <gtest/gtest.h>
#include <zip.h>

// Points the settings at the servers: the specification file at location 0
// (plain HTTP allowed; plain FTP unless the servers speak TLS).
inline void pointSettingsAt(const TempProgramFolder &folder, const LoopbackServers &servers) {
    const LoopbackServers::Options &options = servers.options();
    {
        IniFile settings(folder.file("fendelquist.ini"));
        IniFile::Batch b(settings);
        const QString s = QStringLiteral("Online");
        b.writeString(s, "SpecFileUrl0", servers.httpUrl("loc0/ftp.ftp"));
        b.writeString(s, "SpecFileUrl1", servers.httpUrl("loc1/ftp.ftp"));
        b.writeBool(s, "AllowPlainHttp", true);
        b.writeBool(s, "AllowPlainFtp", !options.tls);
        if (options.tls)
            b.writeString(s, "CaFile", servers.certificate());
        b.commit();
    }
}

// A specification file at location 0 naming the servers for the messages
// ([mailftp]: the HTTP message folder) and the online database
// ([onlinedbftp]: the HTTP package folder), both with the FTP account.
inline void publishSpecFile(const TempProgramFolder &folder, const LoopbackServers &servers,
                            const QString &ftpPassword = {}) {
    pointSettingsAt(folder, servers);
    SettingsIni &ini = settingsIni();
    // A key whose scrambled account stays printable in the ini file: every
    // byte's mask is 0x80.
    ini.writeInteger(Key::Online::SpecKeyMultiplier, 0);
    ini.writeInteger(Key::Online::SpecKeyAddend, 0x8000);
    ini.writeInteger(Key::Online::SpecKeyInitialState, 0x8000);
    const SpecScramblerKey key = specScramblerKey();
    auto scrambled = [&](const QString &clear) {
        return textcodec::fromWindows1252(SpecScrambleString(clear.toLatin1(), key, true));
    };
    const QString account = "\r\nHost=" + scrambled("127.0.0.1") + "\r\nUsername=" +
                            scrambled(servers.options().user) + "\r\nPassword=" +
                            scrambled(ftpPassword.isEmpty() ? servers.options().password
                                                            : ftpPassword) +
                            "\r\nHostDir=/\r\n";
    const QString spec = "[mailftp]\r\nMailDir=" + servers.httpUrl("") + account +
                         "[onlinedbftp]\r\nOnlineDBDir=" + servers.httpUrl("") + account + "; " +
                         QString(300, 'x') + "\r\n";
    servers.put("loc0/ftp.ftp", spec.toUtf8());
    IniFile(folder.file("onlineftp.ini"))
        .writeString("FTP", "OPort", QString::number(servers.ftpPort()));
}

// The maker's message folder on the servers: the specification file, a rule
// file that allows everything and the counter 0.
inline void publishMessageFolder(const TempProgramFolder &folder, const LoopbackServers &servers) {
    publishSpecFile(folder, servers);
    SettingsIni &ini = settingsIni();
    servers.put("fendelquist/message/mesrule.txt",
                QStringList{ini.readString(Key::Online::RuleSending),
                            ini.readString(Key::Online::RuleDeveloper),
                            ini.readString(Key::Online::RuleOneUser),
                            ini.readString(Key::Online::RuleAllUsers)}
                    .join("\r\n")
                    .toLatin1());
    servers.put("fendelquist/message/mesid.txt", "0");
}

// A message file of the server.
inline void publishMessage(const LoopbackServers &servers, int n, const QStringList &lines) {
    QByteArray b;
    for (const QString &l : lines)
        b += textcodec::toWindows1252(l) + "\r\n";
    servers.put("fendelquist/message/" + QString::number(n) + ".txt", b);
}

struct OnlineFixture {
    explicit OnlineFixture(LoopbackServers::Options options = {}) : servers(options) {
        pointSettingsAt(folder, servers);
    }
    TempProgramFolder folder;
    LoopbackServers servers;
};

using ZipEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// A ZIP archive with the given entries, written by libzip.
inline void writeZip(const QString &path, const ZipEntries &entries) {
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, bytes] : entries) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(za, name.constData(), s, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}
