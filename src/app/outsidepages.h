#pragma once
// Everything that leaves the program for something outside it: the update
// program and the online-pages program beside the program, the mail to the
// developer, the web site, the forum and the readme. Nothing here waits for
// what it starts.
#include <QString>
#include <QUrl>

namespace outside {

// The maker's contacts.
inline constexpr const char *ContactAddress = "developer@fendelquist.example.org";
inline constexpr const char *WebsiteLink = "https://fendelquist.example.org/";
inline constexpr const char *ForumLink = "https://fendelquist.example.org/forum/";

// The companion programs beside the program and the file that tells the
// online-pages program which page to show.
inline constexpr const char *UpdaterName = "ZAVAreduzazEzaruze.exe";
inline constexpr const char *OnlinePagesName = "onlinereg.exe";
inline constexpr const char *MissingOnlinePages = "Missing onlinereg.exe file!";

// Pages of the online-pages program.
enum OnlinePage { FtpTest = 0, BugReport = 1, Versions = 2, Feedback = 3, Application = 4 };

// "Fendelquist v" and the program's version: the first line of the about text.
QString versionLine();

// "mailto:" the contact address, with the subject "Fendelquist  v<version>"
// and an empty body.
QUrl mailLink();

// Starts the update program with `arguments`; false when it is missing.
bool startUpdater(const QStringList &arguments);
// Starts the update program to look for a newer version, `silent` at
// start-up; when it is missing, tells the user so (message 86).
void checkForUpdates(bool silent = false);

// Writes `StartPage` (and for the FTP test `ShowFtp` = 1) into
// "onlineftp.ini" and starts the online-pages program. False, with nothing
// written, when that program is missing. Throws EIniFileException when the
// file cannot be written; the program is then not started.
bool startOnlinePage(OnlinePage page);

bool openWebsite();
bool openForum();
bool openMail();
// The readme beside the program, in the desktop's editor for it.
bool openReadme();

} // namespace outside
