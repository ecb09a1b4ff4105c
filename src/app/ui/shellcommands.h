#pragma once
// The main window's commands around the records: the settings dialog, the
// about box and the pages outside the program, the password login and its
// setting, the administrator mark and the desktop shortcut. It adds its menu
// items and buttons to the main window and owns the dialogs they show.
#include <QObject>

#include "app/outsidepages.h"

class QAction;
class Taboutfrm;
class Tmainfrm;
class Tpwdfrm;
class Tsetfrm;
class Tsetpwdfrm;

class ShellCommands : public QObject {
    Q_OBJECT
public:
    explicit ShellCommands(Tmainfrm &mainfrm);
    ~ShellCommands() override;

    // Made on first use and kept for the next.
    Tsetfrm *setfrm = nullptr;
    Taboutfrm *aboutfrm = nullptr;
    Tsetpwdfrm *setpwdfrm = nullptr;
    Tpwdfrm *pwdfrm = nullptr;

    // A login switch is on: start-up asks for the password.
    bool loginAsked() const;
    // Asks for the login password when protection is on; false when the
    // program is to end.
    bool login();
    // True for an administrator of the machine, whose window title then
    // starts with "^".
    bool IsWindowsAdmin();

    void Settings1Click();
    void aboutbtnClick();
    void emailbtnClick();
    void webbtnClick();
    void helpbtnClick();
    void CheckforUpgrades1Click();
    void SendBugReport1Click();
    void CheckVersions1Click();
    void SendFeedback1Click();
    void ApplyforBetatesterorTranslator1Click();
    void OpenReadmetxtfile1Click();
    void SetPasswordLogin1Click();
    void CreateDesktopShortcut1Click();

    // Shows `page` in the online-pages program; a missing program or an
    // unwritable page file shows its box, and nothing is logged.
    void onlinePage(outside::OnlinePage page);

private:
    void buildMenus();
    void buildButtons();

    Tmainfrm &main_;
};
