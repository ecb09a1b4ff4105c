/*
 * Exercises the outside helpers that start helper programs, web pages, mail and the readme.
 * LaunchRecorder records each launch (program, arguments or target) instead of running it, and
 * TempProgramFolder gives each test a scratch program folder. The tests can then check both the
 * files written and what would have started. Helpers that depend on an executable in that folder
 * return false and launch nothing until the file is there.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

#include "base/fqexception.h"
#include "base/inifile.h"
#include "app/outsidepages.h"
#include "base/programversion.h"
#include "testsupport.h"

TEST(OutsidePages, VersionLineAndMailLink) {
    EXPECT_TRUE(programVersion().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$")))
        << programVersion();
    EXPECT_EQ(outside::versionLine(), "Fendelquist v" + programVersion());
    LaunchRecorder launched;
    EXPECT_TRUE(outside::openMail());
    ASSERT_EQ(launched.launches().size(), 1u);
    // Parsing in StrictMode makes a target with characters that need escaping invalid, and no raw
    // blank may appear in it either.
    const QUrl url(launched.launches()[0].target, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << launched.launches()[0].target;
    EXPECT_FALSE(launched.launches()[0].target.contains(u' '));
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), outside::ContactAddress);
    const QUrlQuery q(url);
    // The subject is compared after full decoding, so its two blanks before the version must
    // survive the encoding; the body key is present but empty.
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Fendelquist  v" + programVersion());
    EXPECT_TRUE(q.hasQueryItem("body"));
    EXPECT_EQ(q.queryItemValue("body"), "");
}

TEST(OutsidePages, OnlinePagesWriteTheirPageOnlyWhenTheProgramIsThere) {
    TempProgramFolder folder;
    LaunchRecorder launched;
    const QString ini = folder.file("onlineftp.ini");
    EXPECT_FALSE(outside::startOnlinePage(outside::Feedback));
    EXPECT_FALSE(folder.exists("onlineftp.ini"));
    EXPECT_TRUE(launched.launches().empty());

    folder.write("onlinereg.exe", "");
    EXPECT_TRUE(outside::startOnlinePage(outside::FtpTest));
    EXPECT_TRUE(outside::startOnlinePage(outside::Versions));
    // Each call rewrites StartPage, so the value read is the one written by Versions, the last
    // call.
    EXPECT_EQ(IniFile(ini).readInteger("Application", "StartPage", -1), 2);
    EXPECT_EQ(IniFile(ini).readInteger("Application", "ShowFtp", -1), 1); // never reset
    ASSERT_EQ(launched.launches().size(), 2u);
    EXPECT_EQ(launched.launches()[1].program, folder.file("onlinereg.exe"));
    EXPECT_TRUE(launched.launches()[1].arguments.isEmpty());

    // A file that cannot be written stops the command before the program starts.
    // (a folder in its place stops even an administrator).
    const QByteArray kept = folder.read("onlineftp.ini");
    ASSERT_TRUE(QFile::rename(ini, ini + ".kept"));
    // A directory at the ini path cannot be opened as a file, so writing the start page throws.
    ASSERT_TRUE(QDir().mkdir(ini));
    EXPECT_THROW(outside::startOnlinePage(outside::Application), EIniFileException);
    EXPECT_EQ(launched.launches().size(), 2u);
    EXPECT_EQ(folder.read("onlineftp.ini.kept"), kept);
}

TEST(OutsidePages, UpdaterWebAndReadme) {
    TempProgramFolder folder;
    LaunchRecorder launched;
    EXPECT_FALSE(outside::startUpdater({"/CHECK"}));
    folder.write("ZAVAreduzazEzaruze.exe", "");
    EXPECT_TRUE(outside::startUpdater({"/CHECK"}));
    outside::openWebsite();
    outside::openForum();
    outside::openReadme();
    // The first updater call launched nothing, so the four records follow the four later calls in
    // order; the readme target resolves inside the program folder.
    ASSERT_EQ(launched.launches().size(), 4u);
    EXPECT_EQ(launched.launches()[0].program, folder.file("ZAVAreduzazEzaruze.exe"));
    EXPECT_EQ(launched.launches()[0].arguments, QStringList({"/CHECK"}));
    EXPECT_EQ(launched.launches()[1].target, outside::WebsiteLink);
    EXPECT_EQ(launched.launches()[2].target, outside::ForumLink);
    EXPECT_EQ(launched.launches()[3].target, folder.file("readme.txt"));
}
