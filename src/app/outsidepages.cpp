/*
 * Starts things outside the program and never waits for them. startUpdater and startOnlinePage
 * first check that their program file exists and return false without starting anything when it
 * does not. startOnlinePage writes the page choice and commits it before it starts the program, so
 * the started program can read the choice.
 */
#include "app/outsidepages.h"

#include <QFileInfo>
#include <QUrlQuery>

#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/programversion.h"
#include "base/prompter.h"
#include "online/specfile.h"
#include "platform/platform.h"

namespace outside {

QString versionLine() {
    return QStringLiteral("Fendelquist v") + programVersion();
}

QUrl mailLink() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(ContactAddress));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Fendelquist  v") + programVersion());
    // An empty body item still puts a body field in the link.
    query.addQueryItem(QStringLiteral("body"), QString());
    url.setQuery(query);
    return url;
}

bool startUpdater(const QStringList &arguments) {
    const QString updater = platform::programFile(QLatin1String(UpdaterName));
    if (!QFileInfo(updater).isFile())
        return false;
    platform::startDetached(updater, arguments);
    return true;
}

void checkForUpdates(bool silent) {
    QStringList arguments{QStringLiteral("/CHECK")};
    if (silent)
        arguments << QStringLiteral("/SILENT");
    // The user is told only when the update program is missing; a started update program reports
    // nothing back here.
    if (!startUpdater(arguments))
        prompter().message(Prompter::Icon::Question, mes(86), Prompter::Ok);
}

bool startOnlinePage(OnlinePage page) {
    const QString program = platform::programFile(QLatin1String(OnlinePagesName));
    if (!QFileInfo(program).isFile())
        return false;
    IniFile ini = OpenOnlineFtpIni();
    IniFile::Batch batch(ini);
    const QString section = QStringLiteral("Application");
    batch.writeInteger(section, QStringLiteral("StartPage"), int(page));
    if (page == FtpTest)
        batch.writeInteger(section, QStringLiteral("ShowFtp"), 1);
    // The commit happens before the start, so the started program reads the new StartPage; a throw
    // from the commit means the start is never reached.
    batch.commit();
    platform::startDetached(program, {}, platform::programFolder());
    return true;
}

bool openWebsite() {
    return platform::openWithDesktop(QLatin1String(WebsiteLink));
}

bool openForum() {
    return platform::openWithDesktop(QLatin1String(ForumLink));
}

bool openMail() {
    // Full encoding keeps the subject's spaces percent-encoded in the handed-over text.
    return platform::openWithDesktop(mailLink().toString(QUrl::FullyEncoded));
}

bool openReadme() {
    return platform::openWithDesktop(platform::programFile(QStringLiteral("readme.txt")));
}

} // namespace outside
