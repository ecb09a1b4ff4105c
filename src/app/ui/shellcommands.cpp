/*
 * Adds the main window's shell commands and the handlers behind them. The constructor makes the
 * two password dialogs, then buildMenus inserts actions into the window's existing File,
 * Preferences and Help menus, found by object name, and buildButtons inserts tool buttons in front
 * of Exit on the top panel. Each action's triggered signal reaches a handler that mostly runs its
 * work inside HandlerTrace under a label from mainfrmLabel. The settings and about dialogs are
 * made on first use and reused; the online pages all go through onlinePage.
 */
#include "app/ui/shellcommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/desktopshortcut.h"
#include "app/outsidepages.h"
#include "app/passwordhash.h"
#include "app/ui/aboutfrm.h"
#include "app/ui/mainfrm.h"
#include "app/ui/pwdfrm.h"
#include "app/ui/setfrm.h"
#include "base/handlertrace.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/ui/modulepage.h"
#include "platform/platform.h"

namespace {
// The object name lets the action be found later with findChild; the caption is read as a Latin-1
// literal.
QAction *newItem(QObject *parent, const char *name, const char *caption) {
    auto *a = new QAction(QString::fromLatin1(caption), parent);
    a->setObjectName(QLatin1String(name));
    return a;
}
} // namespace

ShellCommands::ShellCommands(Tmainfrm &mainfrm) : QObject(&mainfrm), main_(mainfrm) {
    setObjectName(QStringLiteral("shellcommands"));
    // Unlike setfrm and aboutfrm, both password dialogs exist from construction, so login() and
    // SetPasswordLogin1Click can use them without a null check.
    setpwdfrm = new Tsetpwdfrm(&main_);
    pwdfrm = new Tpwdfrm(&main_);
    // Requires the main window to already hold menus named File1, Preferences1 and Help1 and its
    // top panel: the looked-up menus are used without checking for null.
    buildMenus();
    buildButtons();
}

ShellCommands::~ShellCommands() = default;

void ShellCommands::buildMenus() {
    QMenuBar *bar = main_.menuBar();
    auto menuNamed = [bar](const char *name) {
        return bar->findChild<QMenu *>(QLatin1String(name));
    };
    QMenu *file = menuNamed("File1");
    QMenu *prefs = menuNamed("Preferences1");
    QMenu *help = menuNamed("Help1");

    // File, Preferences: the dialog first, the shortcut last.
    QAction *settings = newItem(prefs, "Settings1", "Settings");
    // Inserting before the first action puts Settings at the top; on an empty menu value(0) is
    // null and insertAction appends it.
    prefs->insertAction(prefs->actions().value(0), settings);
    connect(settings, &QAction::triggered, this, &ShellCommands::Settings1Click);
    QAction *shortcut = newItem(prefs, "CreateDesktopShortcut1", "Create Desktop Shortcut");
    prefs->addAction(shortcut);
    connect(shortcut, &QAction::triggered, this, &ShellCommands::CreateDesktopShortcut1Click);

    // File, Login Control, beside Preferences.
    auto *login = new QMenu(QStringLiteral("Login Control"), file);
    login->setObjectName(QStringLiteral("LoginControl1"));
    // The submenu and its menu action both carry the name LoginControl1, so a lookup of either a
    // QMenu or a QAction finds it.
    login->menuAction()->setObjectName(QStringLiteral("LoginControl1"));
    QAction *setPassword = newItem(login, "SetPasswordLogin1", "Set Password Login");
    login->addAction(setPassword);
    connect(setPassword, &QAction::triggered, this, &ShellCommands::SetPasswordLogin1Click);
    const QList<QAction *> fileItems = file->actions();
    // indexOf gives -1 when Preferences is not in File, so after + 1 is 0 and the submenu goes
    // first; when Preferences is last, value() is null and the submenu is appended.
    const qsizetype after = fileItems.indexOf(prefs->menuAction());
    file->insertMenu(fileItems.value(after + 1), login);

    // Help: the about box, the mail and the online functions above the files.
    QAction *first = help->actions().value(0);
    QAction *about = newItem(help, "About1", "About");
    connect(about, &QAction::triggered, this, &ShellCommands::aboutbtnClick);
    QAction *mail = newItem(help, "Sendemailtothedeveloper1", "Send email to the developer");
    connect(mail, &QAction::triggered, this, &ShellCommands::emailbtnClick);
    auto *online = new QMenu(QStringLiteral("Online Functions"), help);
    online->setObjectName(QStringLiteral("OnlineFunctions1"));
    online->menuAction()->setObjectName(QStringLiteral("OnlineFunctions1"));
    const struct {
        const char *name, *caption;
        void (ShellCommands::*handler)();
    } items[] = {
        {"CheckforUpgrades1", "Check for Upgrades", &ShellCommands::CheckforUpgrades1Click},
        {"CheckVersions1", "Check Versions", &ShellCommands::CheckVersions1Click},
        {"SendBugReport1", "Send Bug Report", &ShellCommands::SendBugReport1Click},
        {"SendFeedback1", "Send Feedback", &ShellCommands::SendFeedback1Click},
        {"ApplyforBetatesterorTranslator1", "Apply for Betatester or Translator",
         &ShellCommands::ApplyforBetatesterorTranslator1Click},
        {"Openwebsite1", "Open website", &ShellCommands::webbtnClick},
        {"Forum1", "Visit forum", &ShellCommands::helpbtnClick},
    };
    // Each row pairs an object name and caption with the member it triggers; Open website and
    // Visit forum reuse the toolbar's web and help handlers.
    for (const auto &i : items) {
        QAction *a = newItem(online, i.name, i.caption);
        online->addAction(a);
        connect(a, &QAction::triggered, this, i.handler);
    }
    // Each is inserted before the same original first item, so they keep the order About, mail,
    // Online Functions above the existing entries; on an empty Help menu first is null, they are
    // appended and no separator is added.
    help->insertAction(first, about);
    help->insertAction(first, mail);
    help->insertMenu(first, online);
    if (first)
        help->insertSeparator(first);

    // The window's readme item, which start-up shows when there is a readme.
    if (QAction *readme = help->findChild<QAction *>(QStringLiteral("OpenReadmetxtfile1")))
        connect(readme, &QAction::triggered, this, &ShellCommands::OpenReadmetxtfile1Click);
}

void ShellCommands::buildButtons() {
    QToolBar *bar = main_.toppanel;
    // Before the separator that stands in front of Exit.
    const QList<QAction *> actions = bar->actions();
    QAction *before = nullptr;
    // The last action named exitbtn wins; the anchor is the action just before it, and when Exit
    // is first, value(i - 1, actions[i]) falls back to Exit itself. With no Exit the anchor stays
    // null and the buttons are appended.
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i]->objectName() == QLatin1String("exitbtn"))
            before = actions.value(i - 1, actions[i]);
    const struct {
        const char *name, *text, *hint, *icon;
        void (ShellCommands::*handler)();
    } buttons[] = {
        {"aboutbtn", "About", "Application information", "help-about",
         &ShellCommands::aboutbtnClick},
        {"webbtn", "Web", "Go to website", "applications-internet", &ShellCommands::webbtnClick},
        {"helpbtn", "Help", "Go to Forum", "help-contents", &ShellCommands::helpbtnClick},
    };
    for (const auto &b : buttons) {
        auto *a =
            new QAction(themeIcon(QLatin1String(b.icon), &main_), QString::fromLatin1(b.text), bar);
        a->setObjectName(QLatin1String(b.name));
        a->setToolTip(QString::fromLatin1(b.hint));
        // All three go in front of the same anchor, so they appear in table order: About, Web,
        // Help.
        bar->insertAction(before, a);
        connect(a, &QAction::triggered, this, b.handler);
    }
}

// ---------------------------------------------------------------------------
// Start-up.

bool ShellCommands::loginAsked() const {
    // Asks passwordhash about the settings each call; nothing is cached here, so a changed switch
    // counts at the next call.
    return passwordhash::loginRequired(settingsIni());
}

bool ShellCommands::login() {
    // With no login required it succeeds without showing pwdfrm; otherwise the dialog's answer is
    // the result.
    if (!loginAsked())
        return true;
    return pwdfrm->ask();
}

bool ShellCommands::IsWindowsAdmin() {
    bool admin = false;
    // admin starts false, so the result stays false unless the lambda completes its assignment.
    HandlerTrace(QStringLiteral("IsWindowsAdmin"), [&admin] {
        admin = platform::isAdministrator(platform::currentUserId(), platform::currentGroupNames());
    });
    return admin;
}

// ---------------------------------------------------------------------------
// Commands.

void ShellCommands::Settings1Click() {
    // A trace line only: the dialog's own handlers report their failures.
    HandlerTrace(
        mainfrmLabel("Settings1Click"), [] {}, TraceForm::TraceOnly);
    // The dialog is kept after closing, so later calls show the same instance; exec() runs outside
    // the trace, whose lambda is empty.
    if (!setfrm)
        setfrm = new Tsetfrm(main_);
    setfrm->exec();
}

void ShellCommands::aboutbtnClick() {
    HandlerTrace(mainfrmLabel("aboutbtnClick"), [this] {
        // Made on first click and kept; here exec() runs inside the trace, unlike the settings
        // dialog.
        if (!aboutfrm)
            aboutfrm = new Taboutfrm(&main_);
        aboutfrm->exec();
    });
}

void ShellCommands::emailbtnClick() {
    HandlerTrace(mainfrmLabel("emailbtnClick"), [] { outside::openMail(); });
}

void ShellCommands::webbtnClick() {
    HandlerTrace(mainfrmLabel("webbtnClick"), [] { outside::openWebsite(); });
}

void ShellCommands::helpbtnClick() {
    HandlerTrace(mainfrmLabel("helpbtnClick"), [] { outside::openForum(); });
}

void ShellCommands::CheckforUpgrades1Click() {
    HandlerTrace(mainfrmLabel("CheckforUpgrades1Click"), [] { outside::checkForUpdates(); });
}

void ShellCommands::onlinePage(outside::OnlinePage page) {
    // An empty label with BoxOnly: a failure shows a box and no trace line; a false return from
    // startOnlinePage shows the MissingOnlinePages text as an error.
    HandlerTrace(
        QString(),
        [page] {
            if (!outside::startOnlinePage(page))
                prompter().error(QLatin1String(outside::MissingOnlinePages));
        },
        TraceForm::BoxOnly);
}

void ShellCommands::SendBugReport1Click() {
    onlinePage(outside::BugReport);
}

void ShellCommands::CheckVersions1Click() {
    onlinePage(outside::Versions);
}

void ShellCommands::SendFeedback1Click() {
    onlinePage(outside::Feedback);
}

void ShellCommands::ApplyforBetatesterorTranslator1Click() {
    onlinePage(outside::Application);
}

void ShellCommands::OpenReadmetxtfile1Click() {
    // Two traces: first the bare label as a trace line only, then the opening of the readme under
    // the main window's label.
    HandlerTrace(
        QStringLiteral("OpenReadmetxtfile1Click"), [] {}, TraceForm::TraceOnly);
    HandlerTrace(mainfrmLabel("OpenReadmetxtfile1Click"), [] { outside::openReadme(); });
}

void ShellCommands::SetPasswordLogin1Click() {
    HandlerTrace(mainfrmLabel("SetPasswordLogin1Click"), [this] { setpwdfrm->exec(); });
}

void ShellCommands::CreateDesktopShortcut1Click() {
    HandlerTrace(mainfrmLabel("CreateDesktopShortcut1Click"), [] {
        // The shortcut points at the running executable's own path.
        CreateShortcut(QCoreApplication::applicationFilePath(), QStringLiteral("Create_Shortcut"),
                       QStringLiteral("Desktop"), false);
    });
}
