#pragma once
// A program folder whose settings point the online services at loopback
// servers started for the test.
#include "loopbackservers.h"
#include "testsupport.h"

#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "online/specscrambler.h"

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

// The maker's message folder on the servers: a specification file at
// location 0 names the HTTP message folder and the FTP account, a rule file
// that allows everything and the counter 0.
inline void publishMessageFolder(const TempProgramFolder &folder, const LoopbackServers &servers) {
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
    const QString spec = "[mailftp]\r\nMailDir=" + servers.httpUrl("") + "\r\nHost=" +
                         scrambled("127.0.0.1") + "\r\nUsername=" +
                         scrambled(servers.options().user) + "\r\nPassword=" +
                         scrambled(servers.options().password) + "\r\nHostDir=/\r\n; " +
                         QString(300, 'x') + "\r\n";
    servers.put("loc0/ftp.ftp", spec.toUtf8());
    IniFile(folder.file("onlineftp.ini"))
        .writeString("FTP", "OPort", QString::number(servers.ftpPort()));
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
