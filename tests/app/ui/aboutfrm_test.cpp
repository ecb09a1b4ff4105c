// The about box and the commands that leave the program, as the Help menu
// and the top buttons run them; what would be started is recorded instead.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "app/outsidepages.h"
#include "app/ui/aboutfrm.h"
#include "app/ui/mainfrm.h"
#include "base/applogs.h"
#include "base/inifile.h"
#include "base/programversion.h"
#include "modaldialog.h"
#include "testsupport.h"

namespace {
// Members are built top to bottom, so the temporary program folder, the scripted prompter and the
// launch recorder exist before the main window and outlive it.
class OutsideCommands : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    LaunchRecorder launched;
    Tmainfrm w;

    // Finds the action by object name and triggers it as its button or menu item would; a failed
    // assertion only leaves this helper, so the test goes on.
    void run(const char *name) {
        QAction *a = w.findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
};
} // namespace

TEST_F(OutsideCommands, AboutBoxShowsTheRunningVersion) {
    // The top button and the Help menu item open the same dialog; each pass clicks the update
    // check, then OK.
    for (const char *command : {"aboutbtn", "About1"}) {
        EXPECT_TRUE(withModalDialog<Taboutfrm>(
            [&] { run(command); },
            [](Taboutfrm &d) {
                EXPECT_EQ(d.aboutlist->document()->firstBlock().text(),
                          "Fendelquist v" + programVersion());
                EXPECT_TRUE(d.aboutlist->isReadOnly());
                QTest::mouseClick(d.checkforupdatebtn, Qt::LeftButton); // no updater here
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
            }))
            << command;
    }
    // One prompt per update check, since the folder holds no updater program, and nothing was
    // launched.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].icon, Prompter::Icon::Question);
    EXPECT_TRUE(launched.launches().empty());

    // Once that file exists in the program folder, the upgrade command starts it with the /CHECK
    // argument.
    folder.write("ZAVAreduzazEzaruze.exe", "");
    run("CheckforUpgrades1");
    ASSERT_EQ(launched.launches().size(), 1u);
    EXPECT_EQ(launched.launches()[0].arguments, QStringList({"/CHECK"}));
}

TEST_F(OutsideCommands, OnlinePagesMailWebForumAndReadme) {
    // Without onlinereg.exe, feedback shows only the missing-file message and writes no
    // onlineftp.ini.
    run("SendFeedback1");
    EXPECT_EQ(prompts.texts(), QStringList({"Missing onlinereg.exe file!"}));
    EXPECT_FALSE(folder.exists("onlineftp.ini"));

    folder.write("onlinereg.exe", "");
    const struct {
        const char *item;
        int page;
    } pages[] = {
        {"CheckVersions1", 2}, {"SendFeedback1", 3}, {"ApplyforBetatesterorTranslator1", 4}};
    // Each command writes its own StartPage into onlineftp.ini; the default -1 would show if the
    // key were missing.
    for (const auto &p : pages) {
        run(p.item);
        EXPECT_EQ(IniFile(folder.file("onlineftp.ini")).readInteger("Application", "StartPage", -1),
                  p.page);
    }
    run("emailbtn");
    run("Sendemailtothedeveloper1");
    run("webbtn");
    run("Openwebsite1");
    run("helpbtn");
    run("Forum1");
    appLogs().startRun();
    run("OpenReadmetxtfile1");
    QStringList targets;
    for (const auto &l : launched.launches())
        targets << (l.program.isEmpty() ? l.target : QStringLiteral("start ") + l.program);
    const QString mail = outside::mailLink().toString(QUrl::FullyEncoded);
    EXPECT_EQ(targets, QStringList({"start " + folder.file("onlinereg.exe"),
                                    "start " + folder.file("onlinereg.exe"),
                                    "start " + folder.file("onlinereg.exe"), mail, mail,
                                    outside::WebsiteLink, outside::WebsiteLink, outside::ForumLink,
                                    outside::ForumLink, folder.file("readme.txt")}));
    // The readme command leaves two log lines: the handler name alone, then the same name prefixed
    // with the form's name.
    const QStringList log = appLogs().applog();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[log.size() - 2].endsWith("> OpenReadmetxtfile1Click"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.last().endsWith("> mainfrm.OpenReadmetxtfile1Click"));
}
