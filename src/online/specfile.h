#pragma once
// The server specification file "ftp.ftp" (the last good copy of the
// maker's file that says where messages and the online database lie and
// which FTP accounts to use) and the client options "onlineftp.ini".
#include "base/inifile.h"
#include "online/netclient.h"

#include <functional>

namespace online {
inline constexpr const char *SpecFileName = "ftp.ftp";
inline constexpr const char *SpecDownloadName = "ftp.txt";
inline constexpr const char *OnlineFtpIniName = "onlineftp.ini";

// A body is taken as the specification file only within these sizes.
inline constexpr qint64 MinSpecFileBytes = 301;
inline constexpr qint64 MaxSpecFileBytes = 64 * 1024;

// Shows a status text (a line of the message table) while a flow runs.
using StatusSink = std::function<void(int messageLine)>;
} // namespace online

IniFile OpenSpecFileIni();
IniFile OpenOnlineFtpIni();

// The size of the file at `path`; -1 when there is none.
qint64 GetFileSize64(const QString &path);

// Fetches the specification file from the location [FTP] SpecFileServer of
// "onlineftp.ini" names into "ftp.txt" and, when it is a specification file
// (over 300 bytes, at most 64 KB, an ini file with a [mailftp] or
// [onlinedbftp] section), puts it in place of "ftp.ftp". Otherwise the other
// location is chosen for the next time and the failure line goes to the
// error log; "ftp.ftp" stays. A failed GET throws (ENetError, EHttpError)
// without switching.
void DownloadSpecFile(int statusLine, const online::StatusSink &status,
                      const CancelFlag *cancel = nullptr);

// Whether `bytes` read as a specification file.
bool isSpecFileBody(const QByteArray &bytes);

// The connection options for the section "mailftp" or "onlinedbftp" of the
// specification file and the client options. Throws EConvertError for an
// OTimeOut, OPort or OProxyPort that is no number.
FtpOptions specFtpOptions(const IniFile &spec, const IniFile &onlineFtp, const QString &section);

// Prepares `session` for the section and connects it; `status` shows the
// given line after the connect step. The session's result tells whether it is
// connected. `binaryOnly` sends every file as it stands (TYPE I), whatever
// the client options' TransferType says (archives).
std::unique_ptr<FtpSession> SetupSpecFtpClient(const QString &section, int connectedLine,
                                               const online::StatusSink &status,
                                               const CancelFlag *cancel = nullptr,
                                               bool binaryOnly = false);
