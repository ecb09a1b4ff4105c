#pragma once
// The main window: the frame around the open vehicle (menus, top buttons, the
// vehicle strip with indicators, the fifteen pages, the status bar and the
// hidden setup panel), its start-up (FormCreate), first showing (FormShow)
// and shut-down, the option and view switches and the grid layout commands.
// The pages are widgets of their own modules; the records live in the
// Workspace.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

class CalendarPage;
class DatabasesPage;
class DriverPage;
class EventPage;
class FuelPage;
class LogPage;
class MessageBoxPrompter;
class MaintenancePage;
class MessagesPage;
class ModulePage;
class PartPage;
class PaymentPage;
class PicturesPage;
class QAction;
class QButtonGroup;
struct SettingKey;
class QLabel;
class QLineEdit;
class QMenu;
class IndicatorBarWidget;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class ReportsPage;
class ShellCommands;
class TirePage;
class TripPage;
class VehicleDataPage;

class Tmainfrm : public QMainWindow {
    Q_OBJECT
public:
    // Page indexes of `pages`; fixed, whatever tabs are hidden.
    enum Page {
        MessagesPageIndex,
        ReportsPageIndex,
        FuelPageIndex,
        MaintenancePageIndex,
        PaymentPageIndex,
        TripPageIndex,
        TirePageIndex,
        DriversPageIndex,
        PartsPageIndex,
        EventPageIndex,
        DatabasesPageIndex,
        CalendarPageIndex,
        AppLogPageIndex,
        PicturesPageIndex,
        VehicleDataPageIndex,
        PageCount
    };

    // Builds the window and runs FormCreate. `commands` makes the vehicle
    // file commands (default: createVehicleCommands).
    explicit Tmainfrm(VehicleCommandsFactory commands = {}, QWidget *parent = nullptr);
    ~Tmainfrm() override;

    Workspace &workspace() { return workspace_; }
    VehicleCommands &vehicleCommands() { return *commands_; }
    QTabWidget *pagesWidget() const { return pages; }
    QWidget *page(Page p) const;
    ModulePage *modulePage(Module m) const;
    // True once exit or closing has ended the program's run.
    bool terminated() const { return terminated_; }

    // Commands of the window, as the buttons and menus run them.
    void openfilebtnClick();
    bool savebtnClick(); // true when the vehicle was saved
    void saveasbtnClick();
    void newfilebtnClick();
    void MostRecentFiles1MenuClick(const QString &fileName);
    void exitbtnClick();
    void SetLanguage1Click();
    void OpenErrorlog1Click();
    void SetAlignment();
    void mestimerTimer();

signals:
    void formShown(); // FormShow has run

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery

public:
    // No menu of tool bars: the top buttons are shown and hidden only through
    // View, Top Buttons, which stores the choice.
    QMenu *createPopupMenu() override { return nullptr; }

    // Rows of the tables of switches and layout files.
    struct LayoutFile;
    struct MenuSwitch {
        const char *action;
        const char *caption;
        const SettingKey *key;
        const char *handler;
    };

    struct PageToggle {
        const char *action;
        const char *caption;
        Page page;
        const SettingKey *key;
        const char *handler;
    };

    struct PanelToggle {
        const char *action;
        const char *caption;
        QWidget *Tmainfrm::*panel;
        const SettingKey *key;
        const char *handler;
    };

private:
    // Construction of the frame.
    void build(VehicleCommandsFactory commands);
    void buildMenus();
    void buildTopPanel();
    void buildFuelPanel();
    void buildPages();
    void buildBottomPanel();
    void buildStatusBar();
    void connectVehicleFiles();
    void connectWorkspace();
    void connectLayoutCommands();
    void setUpModules();

    // Start-up, first showing and shut-down.
    void FormCreate();
    void FormShow();
    // The steps of exit and closing; false when the user chose to stay.
    bool shutDown();
    void terminate();

    // Steps of FormCreate, in order.
    void openSharedObjects();
    void loadGridLayouts();
    void applyOptionKeys();
    void AdminModeTest();
    void applyNetworkMode();
    void loadDisabledList();
    void chooseLanguageAndMessages();
    void applyLanguage(const QString &language);
    void reopenLastVehicle();
    void countStart();
    void calendarClick();
    void listIndicatorFile();
    void showHelpFiles();
    void loadMessageStore();
    void applyMessageRule();

    // Steps of FormShow that other parts of the program fill in.
    bool IsWindowsAdmin();
    void runUpdaterAtStart();
    void setWindowTitleStep();
    void dailyBackupStep();
    void askFeedbackStep();
    void emailbtnClick();
    void passwordLoginStep();
    void loadValueListsStep();
    void UpdateLists();
    void dueItemsStep();
    void CheckMessages();

    // Switches.
    void menuSwitchClick(const MenuSwitch &s, QAction *a);
    void pageToggleClick(const PageToggle &t, QAction *a);
    void panelToggleClick(const PanelToggle &t, QAction *a);
    void alignmentClick(const char *handler, const QString &value);
    void decimalClick(const char *handler, const SettingKey &key, int promptLine);
    void calcmethodClick(int index);
    void setCalcMethod(int index); // runs the handler only on a real change
    void unitChange(const char *handler, const SettingKey &key, const QString &text);
    void reminderEditChange(const char *handler, const SettingKey &key, const QString &text);
    void setFuelChartLabels(bool on);
    void applyPanels();

    // Grid layout commands.
    void saveTableSettings(const LayoutFile &f);
    void setAllColumnsVisible(const LayoutFile &f);
    GridModel &layoutGrid(const LayoutFile &f);

    void setSaveEnabled(bool on);
    void fillRecentFiles();
    QAction *action(const QString &name) const;

    Workspace workspace_;
    std::unique_ptr<VehicleCommands> commands_;
    std::unique_ptr<MessageBoxPrompter> prompter_;
    bool shownOnce_ = false;
    bool terminated_ = false;
    // An error log of earlier runs existed when this run started.
    bool hadErrorLog_ = false;
    bool closingByExit_ = false;
    int fuelPanelHeight_ = 300;

public:
    // Components other parts of the program reach by name.
    QToolBar *toppanel = nullptr;
    QWidget *fuelpanel = nullptr;
    QWidget *fuelpnl = nullptr;
    QWidget *fuelbtnpanel = nullptr;
    QSplitter *mainsplit = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *bottompanel = nullptr;
    QLabel *carpanel = nullptr;
    QLabel *vehiclename = nullptr;
    QLineEdit *regnumber = nullptr;
    QLineEdit *defdriver = nullptr;
    QToolButton *disabledbtn = nullptr;
    QToolButton *alarmbtn = nullptr;
    QToolButton *alarmbtn2 = nullptr;
    QTabWidget *TntPageControl1 = nullptr;
    QLabel *vhi = nullptr;
    std::array<IndicatorBarWidget *, 8> ind{}; // by indicator number
    QToolButton *indbtn = nullptr;
    QAction *savebtn = nullptr;
    QAction *SaveFile1 = nullptr;
    QAction *onlinedb = nullptr;
    QMenu *RecentFiles1 = nullptr;
    QLabel *statusPanels[3] = {nullptr, nullptr, nullptr};
    QButtonGroup *calcmethod = nullptr;
    QLineEdit *distance = nullptr;
    QLineEdit *quantity = nullptr;
    QLineEdit *currency = nullptr;
    QLineEdit *daterem = nullptr;
    QLineEdit *odorem = nullptr;
    QTimer *mestimer = nullptr;

    // The settings dialog, about box, login and the commands that show them.
    ShellCommands *shell = nullptr;

    MessagesPage *messagesPage = nullptr;
    ReportsPage *reportsPage = nullptr;
    FuelPage *fuelPage = nullptr;
    MaintenancePage *maintenancePage = nullptr;
    PaymentPage *paymentPage = nullptr;
    TripPage *tripPage = nullptr;
    TirePage *tirePage = nullptr;
    DriverPage *driverPage = nullptr;
    PartPage *partPage = nullptr;
    EventPage *eventPage = nullptr;
    DatabasesPage *databasesPage = nullptr;
    CalendarPage *calendarPage = nullptr;
    LogPage *logPage = nullptr;
    PicturesPage *picturesPage = nullptr;
    VehicleDataPage *vehicleDataPage = nullptr;
};
