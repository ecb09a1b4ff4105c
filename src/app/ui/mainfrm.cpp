/*
 * Builds and runs the main window. The constructor installs a message-box prompter when only an
 * unattended one is in force, then builds the pages, the toolbar, the vehicle strip, the menus,
 * the bottom panel and the status bar. It wires the workspace and vehicle-file signals, lets each
 * module set itself up, and calls FormCreate. FormCreate runs the start-up steps in order, each
 * through step() so that one failure does not stop the rest, and returns early if the login is
 * refused. The first show runs FormShow once. Static tables drive the menu switches, the page and
 * panel toggles and the grid layout files, and the Exit command and the window's close share
 * shutDown.
 */
#include "app/ui/mainfrm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/lastfile.h"
#include "app/outsidepages.h"
#include "app/ui/logpage.h"
#include "app/ui/shellcommands.h"
#include "app/ui/splashscreen.h"
#include "base/applogs.h"
#include "base/formatconversion.h"
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/programversion.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "base/ui/messageboxprompter.h"
#include "base/ui/scrollpanel.h"
#include "base/unrecordedformats.h"
#include "flexreport/ui/flexreportmodule.h"
#include "grid/gridlayout.h"
#include "grid/ui/gridview.h"
#include "grid/ui/languagemanager.h"
#include "grid/ui/modulepage.h"
#include "modules/calculators/ui/calculatorsmodule.h"
#include "modules/fuel/ui/fuelmodule.h"
#include "modules/fuel/ui/fuelpage.h"
#include "modules/trips/ui/driverpage.h"
#include "modules/trips/ui/tripdrivercommands.h"
#include "modules/trips/ui/trippage.h"
#include "modules/upkeep/ui/eventpage.h"
#include "modules/upkeep/ui/maintenancepage.h"
#include "modules/upkeep/ui/partpage.h"
#include "modules/upkeep/ui/paymentpage.h"
#include "modules/upkeep/ui/tirepage.h"
#include "modules/upkeep/ui/upkeepmodule.h"
#include "modules/vehicledata/ui/picturespage.h"
#include "modules/vehicledata/ui/vehicledatamodule.h"
#include "modules/vehicledata/ui/vehicledatapage.h"
#include "online/messagecheck.h"
#include "online/ui/messagespage.h"
#include "online/ui/onlinemodule.h"
#include "platform/platform.h"
#include "reports/ui/calendarpage.h"
#include "reports/ui/databasespage.h"
#include "reports/comparison.h"
#include "reports/indicators.h"
#include "reports/ui/indicatorbarwidget.h"
#include "reports/ui/reportsmodule.h"
#include "reports/ui/reportspage.h"
#include "storage/gridtextfile.h"
#include "storage/inactivevehicles.h"
#include "storage/ui/addlistfrm.h"
#include "storage/ui/listfrm.h"
#include "storage/ui/storagemodule.h"
#include "storage/vehiclefilecommands.h"
#include "storage/vehiclefiles.h"
#include "vehicle/alignment.h"
#include "vehicle/ui/modulecontext.h"

namespace {
// The settings key under which shut-down records the program folder beside
// the last used file, so that start-up can follow the folder when it moves.
const QString lastFolderKey = QStringLiteral("OpenLastUsedFileFolder");
// Section name that, together with lastFolderKey, is read and written by section and key name
// rather than through a Key constant.
const QString settingsSection = QStringLiteral("Settings");

// Leaves a menu out of its parent while none of its items is visible, so that
// it never opens empty, and brings it back as soon as one is.
class EmptyMenuHider : public QObject {
public:
    // Parented to the menu, so it is destroyed along with it. The first update runs at once, so a
    // menu built with no visible items starts hidden.
    explicit EmptyMenuHider(QMenu *menu) : QObject(menu), menu_(menu) {
        menu->installEventFilter(this);
        update();
    }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionChanged ||
            e->type() == QEvent::ActionRemoved)
            update();
        // Returns false so the menu still handles each event itself; the filter only watches.
        return false;
    }

private:
    void update() {
        const QList<QAction *> items = menu_->actions();
        // The Help menu is an example: both of its items are created hidden, so the menu is left
        // off the bar until showHelpFiles or FormCreate makes one of them visible.
        menu_->menuAction()->setVisible(
            std::any_of(items.cbegin(), items.cend(), [](QAction *a) { return a->isVisible(); }));
    }
    QMenu *menu_;
};

// Has every layout under `root` read its widgets' size hints afresh. A widget
// put into a hidden page tells the layouts above it nothing (Qt skips hidden
// widgets) until the page is first shown, when the page widget would ask for
// more room and the window would take it from the vehicle strip above, moving
// the tab row for good.
void readSizeHintsAfresh(QWidget *root) {
    // findChildren searches recursively, so widgets nested at any depth inside the pages are
    // reached, not only the direct children.
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        w->updateGeometry();
        if (QLayout *l = w->layout())
            l->invalidate();
    }
    // The root's own layout is invalidated last, after every child has given up its cached hints.
    if (QLayout *l = root->layout())
        l->invalidate();
}
} // namespace

// ---------------------------------------------------------------------------
// Tables of the switches and layout commands.

struct Tmainfrm::LayoutFile {
    // Also chooses the grid that layoutGrid returns and the page whose admin menu receives the
    // commands in connectLayoutCommands.
    int grid; // a Module, or -1 calendar, -2 messages
    const char *file;
    // A handler name ending in "Click". connectLayoutCommands drops those five letters to name the
    // action, and mainfrmLabel uses the full name as the trace label.
    const char *saveHandler;
    const char *saveLabel; // trace label when it differs from "mainfrm." + handler
    const char *setAllHandler;
    // The number of columns that setAllColumnsVisible writes as visible, counted from Column0. It
    // is 0 where setAllHandler is null and no such command exists.
    int setAllCount;
};

// Each entry gives an action name, a caption, a settings key and a handler name. buildMenus makes
// a checkable item under Variables for each one, and applyOptionKeys sets its check mark from the
// key. The lambdas in buildMenus keep a reference to each entry, which stays valid because the
// table is static.
static const Tmainfrm::MenuSwitch kMenuSwitches[] = {
    {"Checkforupdatesautomaticallyatstart1", "Check for updates automatically at start",
     &Key::CheckForUpdates, "Checkforupdatesautomaticallyatstart1Click"},
    {"autoopen", "Opening of the Last Used File", &Key::OpenLastUsedFile,
     "OpeningoftheLastUsedFile1Click"},
    {"autosave", "AutoSave", &Key::AutoSave, "autosaveClick"},
    {"realtimefuelcheck", "Real-Time Fuel Database Control", &Key::RealTimeDBControl,
     "RealTimeFuelDatabaseControl1Click"},
    {"ShowFuelChartLabel1", "Show Fuel Chart Label", &Key::ShowFuelChartLabel,
     "ShowFuelChartLabel1Click"},
    {"autobackup", "Daily Autobackup", &Key::AutoBackup, "autobackupClick"},
    {"SilentAutoBackupnomessageshown1", "Silent Backup Operation (no message shown)",
     &Key::ShowBackupMessage, "SilentBackupOperationnomessageshown1Click"},
    {"frozen", "Freeze Completed Entries", &Key::ClosedFrozen, "FreezeCompletedEntries1Click"},
    {"hideclosedrecords", "Hide Completed Entries at Start", &Key::StartHide,
     "HideCompletedEntriesatStart1Click"},
    {"IncludePartCostintotheStatistics1", "Include Part Cost into the Statistics",
     &Key::IncludePartCost, "IncludePartCostintotheStatistics1Click"},
    {"CollectAppLogData1", "Collect App-Log Data", &Key::CollectLog, "CollectAppLogData1Click"},
};

// Each entry ties a View > Modules item to a tab index and a settings key. applyOptionKeys shows
// or hides the tab from the key, and the item's lambda passes the entry to pageToggleClick.
static const Tmainfrm::PageToggle kPageToggles[] = {
    {"Messages1", "Messages", Tmainfrm::MessagesPageIndex, &Key::ShowMessagePage, "Messages1Click"},
    {"MaintenancePayment1", "Maintenance", Tmainfrm::MaintenancePageIndex,
     &Key::ShowMaintenancePage, "MaintenancePayment1Click"},
    {"Payment1", "Payment", Tmainfrm::PaymentPageIndex, &Key::ShowPaymentPage, "Payment1Click"},
    {"trip1", "Trip", Tmainfrm::TripPageIndex, &Key::ShowTripPage, "trip1Click"},
    {"Tire1", "Tire", Tmainfrm::TirePageIndex, &Key::ShowTirePage, "Tire1Click"},
    {"Driver1", "Driver", Tmainfrm::DriversPageIndex, &Key::ShowDriverPage, "Driver1Click"},
    {"Part1", "Part", Tmainfrm::PartsPageIndex, &Key::ShowPartPage, "Part1Click"},
    {"EventLog1", "Event Log", Tmainfrm::EventPageIndex, &Key::ShowEventPage, "EventLog1Click"},
    {"Databases1", "Databases", Tmainfrm::DatabasesPageIndex, &Key::ShowDatabasePage,
     "Databases1Click"},
    {"Calendar1", "Calendar", Tmainfrm::CalendarPageIndex, &Key::ShowCalendarPage,
     "Calendar1Click"},
    {"AppLog1", "App-Log", Tmainfrm::AppLogPageIndex, &Key::ShowLogPage, "AppLog1Click"},
    {"Pictures1", "Pictures", Tmainfrm::PicturesPageIndex, &Key::ShowPicPage, "Pictures1Click"},
    {"VehicleData1", "Vehicle Data", Tmainfrm::VehicleDataPageIndex, &Key::ShowVehDataPage,
     "VehicleData1Click"},
};

// The member pointer names the panel to show or hide; a null pointer stands for the toolbar, as
// applyOptionKeys resolves it to toppanel.
static const Tmainfrm::PanelToggle kPanelToggles[] = {
    {"opButtons1", "Top Buttons", nullptr, &Key::ShowTopButton, "opButtons1Click"},
    {"VehicleInformation1", "Vehicle Information", &Tmainfrm::fuelbtnpanel,
     &Key::ShowVehicleInformation, "VehicleInformation1Click"},
    {"Indicators1", "Indicators", &Tmainfrm::fuelpnl, &Key::ShowIndicators, "Indicators1Click"},
};

// Example, the fuel entry: the file is "fuelgrid.ini", the save action is named "ableSetup1", and
// the set-all command writes Column0 to Column12. Only the maintenance entry traces under its own
// label. The calendar and messages entries have no set-all command.
static const Tmainfrm::LayoutFile kLayoutFiles[] = {
    {int(Module::Fuel), "fuelgrid.ini", "ableSetup1Click", nullptr, "SetAllColumnsVisible2Click",
     13},
    {int(Module::Maintenance), "taskgrid.ini", "savetable2Click", "Tmainfrm.savetable2Click",
     "setallcolumn2Click", 13},
    {int(Module::Events), "eventgrid.ini", "SaveTableSettings1Click", nullptr,
     "SetAllColumnsVisible1Click", 4},
    {int(Module::Trips), "tripgrid.ini", "SaveTableSettings2Click", nullptr,
     "SetAllColumnsVisible3Click", 10},
    {int(Module::Drivers), "drivergrid.ini", "SaveTableSettings3Click", nullptr,
     "SetAllColumnsVisible6Click", 6},
    {int(Module::Parts), "partgrid.ini", "parttablesavingClick", nullptr,
     "SetAllColumnsVisible7Click", 13},
    {int(Module::Payments), "paymentgrid.ini", "TntMenuItem2Click", nullptr,
     "SetAllColumnsVisible5Click", 7},
    {int(Module::Tyres), "tiregrid.ini", "TntMenuItem5Click", nullptr, "SetAllColumnsVisible4Click",
     15},
    {-1, "calendar.ini", "TntMenuItem8Click", nullptr, nullptr, 0},
    {-2, "mesgrid.ini", "SaveTableSettings4Click", nullptr, nullptr, 0},
};

// ---------------------------------------------------------------------------
// Construction.

Tmainfrm::Tmainfrm(VehicleCommandsFactory commands, QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Fendelquist"));
    // Core flows ask the user through message boxes of this window, unless a
    // prompter of its own (a test's script) is already in force.
    if (dynamic_cast<UnattendedPrompter *>(&prompter())) {
        prompter_ = std::make_unique<MessageBoxPrompter>(this);
        setPrompter(prompter_.get());
    }
    // A window that fails to build does not leave its prompter in force.
    try {
        build(std::move(commands));
    } catch (...) {
        if (prompter_ && &prompter() == prompter_.get())
            setPrompter(nullptr);
        throw;
    }
}

void Tmainfrm::build(VehicleCommandsFactory commands) {
    // A given factory builds the commands over the workspace; otherwise createVehicleCommands
    // does. A null result falls back to a plain VehicleCommands, so commands_ can be dereferenced
    // everywhere after this.
    commands_ = commands ? commands(workspace_) : createVehicleCommands(workspace_);
    if (!commands_)
        commands_ = std::make_unique<VehicleCommands>();
    // The run's application log starts before anything is built, so the
    // traces of the dialogs the modules make stay in it. It empties the
    // application log and loads the error log of earlier runs.
    hadErrorLog_ = appLogs().startRun();

    // The order matters. buildMenus looks up each page's add buttons, so the pages come first.
    // buildFuelPanel puts the reminder holder into toppanel and gives onlinedb to a button, so the
    // toolbar comes before it.
    buildPages();
    buildTopPanel();
    buildFuelPanel();
    buildMenus();
    buildBottomPanel();
    buildStatusBar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mainsplit = new QSplitter(Qt::Vertical, central);
    mainsplit->setObjectName(QStringLiteral("mainsplit"));
    mainsplit->setChildrenCollapsible(false);
    // The vehicle strip scrolls inside its part of the splitter: on a low
    // screen it gives way to the page instead of making the window taller.
    mainsplit->addWidget(scrollingPanel(fuelpanel, mainsplit));
    mainsplit->addWidget(pages);
    // Extra height goes to the pages in the second pane, not to the vehicle strip above them.
    mainsplit->setStretchFactor(1, 1);
    layout->addWidget(mainsplit, 1);
    layout->addWidget(bottompanel);
    setCentralWidget(central);

    mestimer = new QTimer(this);
    mestimer->setObjectName(QStringLiteral("mestimer"));
    // Single-shot, 5000 ms. FormShow starts it at the end of the first showing, and mestimerTimer
    // runs once when it fires.
    mestimer->setInterval(5000);
    mestimer->setSingleShot(true);
    connect(mestimer, &QTimer::timeout, this, &Tmainfrm::mestimerTimer);

    // connectWorkspace sets up the modules first. connectLayoutCommands then inserts its two
    // commands before any actions already in each admin menu, so they head the menu.
    connectWorkspace();
    connectLayoutCommands();
    // The modules have put their parts into the pages.
    readSizeHintsAfresh(pages);
    // Owns the shell actions that FormShow, passwordLoginStep and emailbtnClick call through. It
    // must exist before FormCreate runs the login.
    shell = new ShellCommands(*this);
    // The size the window has when it is no longer maximised, within the
    // screen it opens on.
    resize(1100, 760);
    keepOnScreen(this);

    lngManager().registerForm(this);
    // There may be no list form. When there is one, it and its add dialog are registered here, and
    // the destructor unregisters them in reverse order.
    if (Tlistfrm *lists = Tlistfrm::instance()) {
        lngManager().registerForm(lists);
        lngManager().registerForm(lists->addlistfrm);
    }
    // Held for the whole of FormCreate, the same way FormShow and shutDown hold theirs.
    const FailureBoxesOnce startUp;
    FormCreate();
}

// Undoes the constructor's registrations in reverse order.
Tmainfrm::~Tmainfrm() {
    if (Tlistfrm *lists = Tlistfrm::instance()) {
        lngManager().unregisterForm(lists->addlistfrm);
        lngManager().unregisterForm(lists);
    }
    lngManager().unregisterForm(this);
    // Resets the global prompter only if this window's box prompter is still the one in force, the
    // same rule as the constructor's failure path.
    if (prompter_ && &prompter() == prompter_.get())
        setPrompter(nullptr);
}

// Looks up by object name through every descendant and returns the first QAction found, or
// nullptr. The start-up callers use the result without a check, so each name they pass must belong
// to an action that buildMenus creates.
QAction *Tmainfrm::action(const QString &name) const {
    return findChild<QAction *>(name);
}

// Uses the Page value as the tab index, which holds because buildPages adds the tabs in enum
// order.
QWidget *Tmainfrm::page(Page p) const {
    return pages->widget(int(p));
}

// VehicleData has no ModulePage and gives nullptr. Callers that loop over every module test for
// it; the fixed tables in this file never name it.
ModulePage *Tmainfrm::modulePage(Module m) const {
    switch (m) {
    case Module::Fuel:
        return fuelPage;
    case Module::Maintenance:
        return maintenancePage;
    case Module::Events:
        return eventPage;
    case Module::Trips:
        return tripPage;
    case Module::Drivers:
        return driverPage;
    case Module::Parts:
        return partPage;
    case Module::Payments:
        return paymentPage;
    case Module::Tyres:
        return tirePage;
    case Module::VehicleData:
        return nullptr;
    }
    return nullptr;
}

void Tmainfrm::buildPages() {
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    messagesPage = new MessagesPage(&workspace_.messageGrid(), pages);
    reportsPage = new ReportsPage(pages);
    fuelPage = new FuelPage(&workspace_.grid(Module::Fuel), pages);
    maintenancePage = new MaintenancePage(&workspace_.grid(Module::Maintenance), pages);
    paymentPage = new PaymentPage(&workspace_.grid(Module::Payments), pages);
    tripPage = new TripPage(&workspace_.grid(Module::Trips), pages);
    tirePage = new TirePage(&workspace_.grid(Module::Tyres), pages);
    driverPage = new DriverPage(&workspace_.grid(Module::Drivers), pages);
    partPage = new PartPage(&workspace_.grid(Module::Parts), pages);
    eventPage = new EventPage(&workspace_.grid(Module::Events), pages);
    databasesPage = new DatabasesPage(pages);
    calendarPage = new CalendarPage(&workspace_.calendarGrid(), pages);
    logPage = new LogPage(pages);
    picturesPage = new PicturesPage(pages);
    vehicleDataPage = new VehicleDataPage(&workspace_.grid(Module::VehicleData), pages);

    // The rows must follow the Page enum, since page() uses the enum value as the tab index. The
    // array is sized by PageCount, so a row missing at the end would be left with a null widget.
    const std::pair<QWidget *, const char *> table[PageCount] = {{messagesPage, "Messages"},
                                                                 {reportsPage, "Reports"},
                                                                 {fuelPage, "Fuel"},
                                                                 {maintenancePage, "Maintenance"},
                                                                 {paymentPage, "Payment"},
                                                                 {tripPage, "Trip"},
                                                                 {tirePage, "Tire"},
                                                                 {driverPage, "Drivers"},
                                                                 {partPage, "Parts"},
                                                                 {eventPage, "Event Log"},
                                                                 {databasesPage, "Databases"},
                                                                 {calendarPage, "Calendar"},
                                                                 {logPage, "App-Log"},
                                                                 {picturesPage, "Pictures"},
                                                                 {vehicleDataPage, "Vehicle data"}};
    for (const auto &[w, caption] : table)
        pages->addTab(w, QString::fromLatin1(caption));
}

void Tmainfrm::buildTopPanel() {
    toppanel = new QToolBar(QStringLiteral("Top Buttons"), this);
    toppanel->setObjectName(QStringLiteral("toppanel"));
    toppanel->setMovable(false);
    toppanel->setIconSize(QSize(28, 28));
    toppanel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar's own hide action is kept out of context menus, so the toolbar is shown and
    // hidden only through the "opButtons1" item and its settings key.
    toppanel->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toppanel);

    // Creates a toolbar action with a theme icon, a caption and a tooltip. It returns the action
    // so the caller can connect it or keep it.
    auto add = [this](const char *name, const char *text, const char *hint, const char *icon) {
        QAction *a =
            toppanel->addAction(themeIcon(QLatin1String(icon), this), QString::fromLatin1(text));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString::fromLatin1(hint));
        return a;
    };
    connect(add("openfilebtn", "Open", "Open an existing file", "document-open"),
            &QAction::triggered, this, &Tmainfrm::openfilebtnClick);
    savebtn = add("savebtn", "Save File", "Save the current file", "document-save");
    // savebtnClick returns whether the save succeeded; the lambda drops that result for the
    // toolbar button.
    connect(savebtn, &QAction::triggered, this, [this] { savebtnClick(); });
    connect(add("saveasbtn", "Save File As",
                "Save the current file as a new one with the same content", "document-save-as"),
            &QAction::triggered, this, &Tmainfrm::saveasbtnClick);
    connect(add("newfilebtn", "New File", "Close current file and create an unsaved new one",
                "document-new"),
            &QAction::triggered, this, &Tmainfrm::newfilebtnClick);
    toppanel->addSeparator();
    // The online database's button stands on the fuel page; the message
    // timer enables it.
    onlinedb = new QAction(themeIcon(QStringLiteral("view-refresh"), this),
                           QStringLiteral("Online Database (beta version)"), this);
    onlinedb->setObjectName(QStringLiteral("onlinedb"));
    onlinedb->setToolTip(QStringLiteral("Online Database View"));
    onlinedb->setEnabled(false);
    connect(add("emailbtn", "Email", "Email to the developer", "mail-send"), &QAction::triggered,
            this, &Tmainfrm::emailbtnClick);
    toppanel->addSeparator();
    connect(add("exitbtn", "Exit", "Exit", "application-exit"), &QAction::triggered, this,
            &Tmainfrm::exitbtnClick);
}

void Tmainfrm::buildFuelPanel() {
    fuelpanel = new QWidget(this);
    fuelpanel->setObjectName(QStringLiteral("fuelpanel"));
    auto *row = new QHBoxLayout(fuelpanel);
    row->setContentsMargins(4, 4, 4, 4);

    fuelpnl = new QFrame(fuelpanel);
    fuelpnl->setObjectName(QStringLiteral("fuelpnl"));
    auto *column = new QVBoxLayout(fuelpnl);
    column->setContentsMargins(2, 2, 2, 2);
    auto *indicatorlbl = new QLabel(QStringLiteral("Indicators"), fuelpnl);
    indicatorlbl->setObjectName(QStringLiteral("indicatorlbl"));
    indicatorlbl->setAlignment(Qt::AlignCenter);
    indicatorlbl->setFont(QFont(QStringLiteral("Tahoma")));
    indicatorlbl->setStyleSheet(QStringLiteral("color: navy;"));
    column->addWidget(indicatorlbl);
    auto *bars = new QHBoxLayout;
    // Odometer indicators first, then the date ones.
    for (int n : indicatorBarOrder) {
        auto *bar = new IndicatorBarWidget(fuelpnl);
        bar->setObjectName(QStringLiteral("ind%1").arg(n));
        bars->addWidget(bar);
        ind[size_t(n - 1)] = bar;
    }
    column->addLayout(bars);
    indbtn = new QToolButton(fuelpnl);
    indbtn->setObjectName(QStringLiteral("indbtn"));
    indbtn->setText(QStringLiteral("Settings"));
    indbtn->setAutoRaise(true);
    column->addWidget(indbtn, 0, Qt::AlignHCenter);
    column->addStretch(1);
    row->addWidget(fuelpnl);

    fuelbtnpanel = new QWidget(fuelpanel);
    fuelbtnpanel->setObjectName(QStringLiteral("fuelbtnpanel"));
    auto *info = new QVBoxLayout(fuelbtnpanel);
    info->setContentsMargins(0, 0, 0, 0);
    auto *vehpnl = new QHBoxLayout;
    vehiclename = new QLabel(fuelbtnpanel);
    vehiclename->setObjectName(QStringLiteral("vehiclename"));
    QFont big = vehiclename->font();
    big.setBold(true);
    // For example, a 9-point font becomes 13.5 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    vehiclename->setFont(big);
    vehiclename->setMinimumWidth(160);
    carpanel = new QLabel(fuelbtnpanel);
    carpanel->setObjectName(QStringLiteral("carpanel"));
    carpanel->hide();
    regnumber = new QLineEdit(fuelbtnpanel);
    regnumber->setObjectName(QStringLiteral("regnumber"));
    regnumber->setToolTip(QStringLiteral("Registraton number"));
    regnumber->setMaximumWidth(160);
    defdriver = new QLineEdit(fuelbtnpanel);
    defdriver->setObjectName(QStringLiteral("defdriver"));
    defdriver->setToolTip(QStringLiteral("Default Driver"));
    defdriver->setMaximumWidth(200);
    // The warning buttons stay hidden until there is something to warn of.
    auto warningButton = [this](const char *name) {
        auto *b = new QToolButton(fuelbtnpanel);
        b->setObjectName(QLatin1String(name));
        b->setIcon(themeIcon(QStringLiteral("dialog-warning"), this));
        b->hide();
        return b;
    };
    disabledbtn = warningButton("disabledbtn");
    disabledbtn->setToolTip(QStringLiteral(
        "Disabled Vehicle is in use !! Check vehicle settings in the Comparison module."));
    alarmbtn = warningButton("alarmbtn");
    alarmbtn->setAutoRaise(true);
    alarmbtn->setToolTip(QStringLiteral("Indicator expired ! Check them within Indicator settings."));
    // The "Reminder" button stands at the right end of the top buttons; it
    // sits in a holder so that hiding the button itself hides it.
    auto *alarmholder = new QWidget(toppanel);
    alarmholder->setObjectName(QStringLiteral("alarmholder"));
    alarmholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *alarmrow = new QHBoxLayout(alarmholder);
    alarmrow->setContentsMargins(0, 0, 0, 0);
    alarmrow->addStretch(1);
    alarmbtn2 = new QToolButton(alarmholder);
    alarmbtn2->setObjectName(QStringLiteral("alarmbtn2"));
    alarmbtn2->setText(QStringLiteral("Reminder"));
    alarmbtn2->setIcon(themeIcon(QStringLiteral("dialog-warning"), this));
    // Matches the 28-pixel toolbar icons, so the reminder lines up with the other buttons.
    alarmbtn2->setIconSize(toppanel->iconSize());
    alarmbtn2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    alarmbtn2->setAutoRaise(true);
    alarmbtn2->hide();
    alarmrow->addWidget(alarmbtn2);
    toppanel->addWidget(alarmholder);
    vehpnl->addWidget(vehiclename);
    vehpnl->addWidget(carpanel);
    vehpnl->addWidget(regnumber);
    vehpnl->addWidget(defdriver);
    vehpnl->addWidget(disabledbtn);
    vehpnl->addWidget(alarmbtn);
    vehpnl->addStretch(1);
    auto *onlinedbbtn = new QToolButton(fuelbtnpanel);
    onlinedbbtn->setObjectName(QStringLiteral("onlinedbbtn"));
    onlinedbbtn->setDefaultAction(onlinedb);
    onlinedbbtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    onlinedbbtn->setAutoRaise(true);
    vehpnl->addWidget(onlinedbbtn);
    info->addLayout(vehpnl);

    TntPageControl1 = new QTabWidget(fuelbtnpanel);
    TntPageControl1->setObjectName(QStringLiteral("TntPageControl1"));
    static const struct {
        const char *tab, *labelName;
    } summary[] = {{"Distance", "totaldistance"},
                   {"Fuel Quantity", "totalfuelquantity"},
                   {"Total Cost", "totalcost"},
                   {"Average Total Cost", "averagecost"},
                   {"Fuel Consumption", "fuelaverage"},
                   {"Fuel Cost", "fuelcost"},
                   {"Maintenance Cost", "maintenancecost"},
                   {"Payment Cost", "paymentcost"},
                   {"Part Cost", "partcost"},
                   {"Vehicle Health Index", "vhi"}};
    for (const auto &s : summary) {
        auto *l = new QLabel(TntPageControl1);
        l->setObjectName(QLatin1String(s.labelName));
        l->setAlignment(Qt::AlignCenter);
        l->setMargin(8);
        TntPageControl1->addTab(l, QString::fromLatin1(s.tab));
        // Of all the summary labels, only the Vehicle Health Index label keeps a member pointer.
        // The others are found later by object name, for example by emptyLabels.
        if (qstrcmp(s.labelName, "vhi") == 0)
            vhi = l;
    }
    info->addWidget(TntPageControl1, 1);
    row->addWidget(fuelbtnpanel, 1);
}

void Tmainfrm::buildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mainmenu"));
    auto menu = [](QMenu *parent, const char *name, const char *title) {
        QMenu *m = parent->addMenu(QString::fromLatin1(title));
        m->setObjectName(QLatin1String(name));
        // The submenu's item carries the same name, so action() finds it. For example,
        // applyNetworkMode enables "NetworkMode1" this way.
        m->menuAction()->setObjectName(QLatin1String(name)); // enabled and shown as an item
        return m;
    };
    auto item = [](QMenu *parent, const char *name, const char *caption) {
        QAction *a = parent->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    QMenu *newEntry = menu(file, "NewEntry1", "New Entry");
    static const struct {
        const char *action, *caption;
        Module module;
        const char *button;
    } entries[] = {{"Fuel1", "Fuel", Module::Fuel, "addfuelbtn"},
                   {"Maintenance1", "Maintenance", Module::Maintenance, "addmaintenancebtn"},
                   {"Payment2", "Payment", Module::Payments, "addpaymentbtn"},
                   {"rip1", "Trip", Module::Trips, "addtripbtn"},
                   {"ire1", "Tire", Module::Tyres, "addtirebtn"},
                   {"Driver2", "Driver", Module::Drivers, "adddriverbtn"},
                   {"Part2", "Part", Module::Parts, "addpartbtn"},
                   {"Event1", "Event", Module::Events, "addeventbtn"}};
    for (const auto &e : entries) {
        // Each entry only presses its page's add button.
        QToolButton *b = modulePage(e.module)->button(QLatin1String(e.button));
        // Triggering the menu item presses the page's own add button, so the page's handler runs
        // exactly as it would for a click.
        connect(item(newEntry, e.action, e.caption), &QAction::triggered, b, &QToolButton::click);
    }
    file->addSeparator();
    connect(item(file, "OpenFile2", "Open File"), &QAction::triggered, this,
            &Tmainfrm::openfilebtnClick);
    connect(item(file, "newfile1", "New File"), &QAction::triggered, this,
            &Tmainfrm::newfilebtnClick);
    SaveFile1 = item(file, "SaveFile1", "Save File");
    connect(SaveFile1, &QAction::triggered, this, [this] { savebtnClick(); });
    connect(item(file, "SaveFileAs1", "Save File As"), &QAction::triggered, this,
            &Tmainfrm::saveasbtnClick);
    RecentFiles1 = menu(file, "RecentFiles1", "Recent Files");
    // The list is rebuilt each time the submenu opens, so it always reflects
    // commands_->recentFiles() at that moment.
    connect(RecentFiles1, &QMenu::aboutToShow, this, &Tmainfrm::fillRecentFiles);
    file->addSeparator();

    QMenu *prefs = menu(file, "Preferences1", "Preferences");
    QMenu *vars = menu(prefs, "Variables1", "Variables");
    // Every switch starts unchecked. applyOptionKeys later sets it from its key with setChecked,
    // which does not emit triggered, so menuSwitchClick does not run at start-up.
    for (const MenuSwitch &s : kMenuSwitches) {
        QAction *a = item(vars, s.action, s.caption);
        a->setCheckable(true);
        a->setChecked(false);
        connect(a, &QAction::triggered, this, [this, &s, a] { menuSwitchClick(s, a); });
    }
    // Network Mode is created with no items, so it stays hidden until a module adds a visible one.
    new EmptyMenuHider(menu(prefs, "NetworkMode1", "Network Mode"));
    QAction *lang = item(prefs, "SetLanguage1", "Set Language");
    // Hidden at build; nothing in this file makes it visible again.
    lang->setVisible(false);
    connect(lang, &QAction::triggered, this, &Tmainfrm::SetLanguage1Click);
    file->addSeparator();
    connect(item(file, "Exit1", "Exit"), &QAction::triggered, this, &Tmainfrm::exitbtnClick);

    QMenu *view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("View1"));
    QMenu *modules = menu(view, "Modules1", "Modules");
    for (const PageToggle &t : kPageToggles) {
        QAction *a = item(modules, t.action, t.caption);
        a->setCheckable(true);
        // The page items start checked; applyOptionKeys then sets every item except Messages from
        // its key.
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, &t, a] { pageToggleClick(t, a); });
    }
    for (const PanelToggle &t : kPanelToggles) {
        QAction *a = item(view, t.action, t.caption);
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, &t, a] { panelToggleClick(t, a); });
    }

    // The modules add their entries (documents, comparison, logbook).
    QMenu *extras = bar->addMenu(QStringLiteral("Extra's"));
    extras->setObjectName(QStringLiteral("Extras1"));
    new EmptyMenuHider(extras);

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    // Hidden until FormCreate shows it, which happens only when startRun reported an error log
    // from earlier runs.
    QAction *errors = item(help, "OpenErrorlog1", "Open Error.log file");
    errors->setVisible(false);
    connect(errors, &QAction::triggered, this, &Tmainfrm::OpenErrorlog1Click);
    // No handler is connected here; showHelpFiles shows the item only when readme.txt exists in
    // the program folder.
    item(help, "OpenReadmetxtfile1", "Open Readme.txt.file")->setVisible(false);
    new EmptyMenuHider(help);
}

void Tmainfrm::buildBottomPanel() {
    bottompanel = new QFrame(this);
    bottompanel->setObjectName(QStringLiteral("bottompanel"));
    auto *row = new QHBoxLayout(bottompanel);
    auto group = [this](const char *name, const char *title) {
        auto *g = new QGroupBox(QString::fromLatin1(title), bottompanel);
        g->setObjectName(QLatin1String(name));
        return g;
    };

    QGroupBox *method = group("calcmethodgrp", "Fuel consumption method");
    auto *methodLayout = new QVBoxLayout(method);
    // Button ids 0, 1 and 2 follow the order of the captions, and setCalcMethod selects by the
    // same numbers.
    calcmethod = new QButtonGroup(method);
    calcmethod->setObjectName(QStringLiteral("calcmethod"));
    int id = 0;
    for (const char *text : {"litre-gal / 100 km-mile", "MPG", "litre-gal / km-mile"}) {
        auto *r = new QRadioButton(QString::fromLatin1(text), method);
        r->setObjectName(QStringLiteral("calcmethod%1").arg(id));
        calcmethod->addButton(r, id++);
        methodLayout->addWidget(r);
    }
    // Checked before the idToggled connection exists, so building the panel does not run
    // calcmethodClick.
    calcmethod->button(0)->setChecked(true);
    // Runs on a real change of the selection, by the user or from code.
    connect(calcmethod, &QButtonGroup::idToggled, this, [this](int i, bool on) {
        if (on)
            calcmethodClick(i);
    });
    row->addWidget(method);

    auto edit = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(90);
        return e;
    };
    QGroupBox *units = group("unitsgrp", "Units");
    auto *unitsLayout = new QFormLayout(units);
    distance = edit(units, "distance");
    quantity = edit(units, "quantity");
    currency = edit(units, "currency");
    unitsLayout->addRow(QStringLiteral("Distance"), distance);
    unitsLayout->addRow(QStringLiteral("Quantity"), quantity);
    unitsLayout->addRow(QStringLiteral("Currency"), currency);
    // textChanged also fires for programmatic setText, unlike textEdited. The edits filled by
    // applyOptionKeys therefore run unitChange as well.
    connect(distance, &QLineEdit::textChanged, this,
            [this](const QString &t) { unitChange("distanceChange", Key::Distance, t); });
    connect(quantity, &QLineEdit::textChanged, this,
            [this](const QString &t) { unitChange("quantityChange", Key::Quantity, t); });
    connect(currency, &QLineEdit::textChanged, this,
            [this](const QString &t) { unitChange("currencyChange", Key::Currency, t); });
    row->addWidget(units);

    QGroupBox *early = group("beforegrp", "Early reminder");
    auto *earlyLayout = new QFormLayout(early);
    daterem = edit(early, "daterem");
    odorem = edit(early, "odorem");
    earlyLayout->addRow(QStringLiteral("Date"), daterem);
    earlyLayout->addRow(QStringLiteral("Odometer"), odorem);
    // For example, applyOptionKeys sets "0" when DateBefore is missing, and reminderEditChange
    // then runs with that text.
    connect(daterem, &QLineEdit::textChanged, this,
            [this](const QString &t) { reminderEditChange("dateremChange", Key::DateBefore, t); });
    connect(odorem, &QLineEdit::textChanged, this, [this](const QString &t) {
        reminderEditChange("odoremChange", Key::OdometerBefore, t);
    });
    row->addWidget(early);

    QGroupBox *align = group("alignmentgrp", "Alignment");
    auto *alignLayout = new QHBoxLayout(align);
    static const struct {
        const char *name, *hint, *handler, *value;
    } aligns[] = {{"leftalignmentbtn", "Alignment left", "leftalignmentbtnClick", "0"},
                  {"centeralignmentbtn", "Alignment center", "centeralignmentbtnClick", "1"},
                  {"rightalignmentbtn", "Alignment right", "rightalignmentbtnClick", "2"}};
    for (const auto &a : aligns) {
        auto *b = new QToolButton(align);
        b->setObjectName(QLatin1String(a.name));
        b->setToolTip(QString::fromLatin1(a.hint));
        // The value picks the glyph: "0" gives "|<", "1" gives "><", and anything else gives ">|".
        b->setText(QString::fromLatin1(a.value == QLatin1String("0")   ? "|<"
                                       : a.value == QLatin1String("1") ? "><"
                                                                       : ">|"));
        // The lambda keeps a reference to its row of the static table, which stays valid for the
        // program's life. alignmentClick receives the handler name and the value "0", "1" or "2".
        connect(b, &QToolButton::clicked, this,
                [this, &a] { alignmentClick(a.handler, QString::fromLatin1(a.value)); });
        alignLayout->addWidget(b);
    }
    row->addWidget(align);

    QGroupBox *decimals = group("decimalsgrp", "Decimals");
    auto *decLayout = new QHBoxLayout(decimals);
    static const struct {
        const char *name, *caption, *hint, *handler;
        const SettingKey *key;
        int prompt;
    } decs[] = {{"qbtn", "Q", "Decimal - Quantity", "qbtnClick", &Key::DecimalQ, 33},
                {"ubtn", "U", "Decimal - Unit Price", "ubtnClick", &Key::DecimalU, 31},
                {"tbtn", "T", "Decimal - Total Price", "tbtnClick", &Key::DecimalT, 32},
                {"abtn", "A", "Decimal - Average", "abtnClick", &Key::DecimalA, 29},
                {"cbtn", "C", "Decimal - Cost", "cbtnClick", &Key::DecimalC, 30}};
    for (const auto &d : decs) {
        auto *b = new QToolButton(decimals);
        b->setObjectName(QLatin1String(d.name));
        b->setText(QString::fromLatin1(d.caption));
        b->setToolTip(QString::fromLatin1(d.hint));
        // As with the alignment buttons, the lambda refers to its row of the static decs table,
        // and passes its handler name, its settings key and its prompt number to decimalClick.
        connect(b, &QToolButton::clicked, this,
                [this, &d] { decimalClick(d.handler, *d.key, d.prompt); });
        decLayout->addWidget(b);
    }
    row->addWidget(decimals);
    row->addStretch(1);
}

void Tmainfrm::buildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statbar"));
    // Panel 0 keeps its fixed caption, panel 1 shows the fuel file path set in connectWorkspace,
    // and panel 2 shows the status notes. Panels 1 and 2 share any extra width equally.
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(bar);
        statusPanels[i]->setObjectName(QStringLiteral("statbarpanel%1").arg(i));
    }
    statusPanels[0]->setText(QStringLiteral("FUEL DATABASE:"));
    bar->addWidget(statusPanels[0]);
    bar->addWidget(statusPanels[1], 1);
    bar->addWidget(statusPanels[2], 1);
}

// The record buttons of the pages after an open: nothing is selected, so
// edit, delete and attach wait for a click; the fuel and maintenance records
// can be exported at once. Each opening path touches its own set of pages.
static void setModuleButtonsAfterOpen(const Tmainfrm &w, VehicleOpenPath path,
                                      bool maintenanceExisted) {
    using Path = VehicleOpenPath;
    // A button a page lacks is skipped by the null check. Every module named in the calls below
    // has a ModulePage.
    auto set = [&w](Module m, std::initializer_list<const char *> names, bool on) {
        for (const char *name : names)
            if (QToolButton *b = w.modulePage(m)->button(QLatin1String(name)))
                b->setEnabled(on);
    };
    set(Module::Fuel, {"editfuelbtn", "deletefuelbtn"}, false);
    // On the start-up path the fuel attach button keeps whatever state it had.
    if (path != Path::StartUp)
        set(Module::Fuel, {"attachbtn"}, false);
    set(Module::Fuel, {"exportfuelbtn"}, true);
    set(Module::Maintenance, {"editmaintenancebtn", "deletemaintenancebtn", "attachmaintenancebtn"},
        false);
    set(Module::Maintenance, {"exportmaintenancebtn"}, path != Path::StartUp || maintenanceExisted);
    // Only the fuel and maintenance pages are touched at start-up. Tyres are reset only when a
    // recent file is opened.
    if (path == Path::StartUp)
        return;
    set(Module::Events, {"editeventbtn", "deleteeventbtn", "exporteventbtn"}, false);
    set(Module::Drivers, {"editdriverbtn", "deletedriverbtn", "exportdriverbtn"}, false);
    set(Module::Parts, {"editpartbtn", "deletepartbtn", "exportpartbtn"}, false);
    set(Module::Payments, {"editpaymentbtn", "deletepaymentbtn", "exportpaymentbtn"}, false);
    if (path == Path::Recent)
        set(Module::Tyres, {"edittirebtn", "deletetirebtn", "exporttirebtn"}, false);
}

// The vehicle file flows keep the registration number and default driver of
// the open vehicle; the edits show and change them.
void Tmainfrm::connectVehicleFiles() {
    VehicleEvents &events = workspace_.events();
    connect(&events, &VehicleEvents::statusNote, this,
            [this](const QString &text) { statusPanels[2]->setText(text); });
    // A note stays while its vehicle is open: the next one may bring its own.
    connect(&events, &VehicleEvents::vehicleOpened, this, [this] { statusPanels[2]->clear(); });
    connect(&events, &VehicleEvents::vehicleClosed, this, [this] { statusPanels[2]->clear(); });
    VehicleFiles *files = commands_->files();
    // Without VehicleFiles the two edits are not connected: they neither show nor store the
    // registration number or the driver.
    if (files) {
        connect(&events, &VehicleEvents::vehicleSettingsChanged, this, [this, files] {
            regnumber->setText(files->regNumber());
            defdriver->setText(files->defaultDriver());
        });
        // textEdited fires only for user typing, so the setText calls above do not mark the
        // workspace as changed.
        connect(regnumber, &QLineEdit::textEdited, this, [this, files](const QString &text) {
            files->setRegNumber(text);
            workspace_.setChanged(true);
        });
        connect(defdriver, &QLineEdit::textEdited, this, [this, files](const QString &text) {
            files->setDefaultDriver(text);
            workspace_.setChanged(true);
        });
    }
    // New Entry is for the open vehicle: an open enables it, closing disables it.
    QAction *newEntry = menuBar()->findChild<QMenu *>(QStringLiteral("NewEntry1"))->menuAction();
    connect(&events, &VehicleEvents::vehicleOpened, this,
            [this, files, newEntry](VehicleOpenPath path, bool maintenanceExisted) {
                // files may be null, in which case the warning stays hidden.
                disabledbtn->setVisible(files && files->vehicleInactive());
                newEntry->setEnabled(true);
                setModuleButtonsAfterOpen(*this, path, maintenanceExisted);
            });
    auto emptyLabels = [this](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (auto *label = findChild<QLabel *>(QLatin1String(name)))
                label->clear();
    };
    // Override cursors stack in Qt, so each busy(true) must be matched by a busy(false), or the
    // wait cursor stays.
    connect(&events, &VehicleEvents::busy, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // New, with or without a vehicle: the summary and the indicator bars start over.
    connect(&events, &VehicleEvents::windowCleared, this, [this, emptyLabels] {
        // Only the first five summary labels are cleared here; the other five are cleared on
        // vehicleClosed.
        emptyLabels({"totaldistance", "totalfuelquantity", "totalcost", "averagecost", "vhi"});
        for (IndicatorBarWidget *bar : ind)
            bar->setPosition(0);
    });
    connect(&events, &VehicleEvents::vehicleClosed, this, [this, newEntry, emptyLabels] {
        emptyLabels({"fuelaverage", "fuelcost", "maintenancecost", "partcost", "paymentcost"});
        disabledbtn->hide();
        newEntry->setEnabled(false);
        // No record is selected in the emptied grids.
        static const QRegularExpression recordButton(
            QStringLiteral("^(edit|delete|export|attach)"));
        // VehicleData has no ModulePage and is skipped by the null test.
        for (Module m : allModules)
            if (const ModulePage *page = modulePage(m))
                for (QToolButton *b : page->findChildren<QToolButton *>())
                    if (recordButton.match(b->objectName()).hasMatch())
                        b->setEnabled(false);
    });
}

void Tmainfrm::connectWorkspace() {
    // Save stays enabled while changes are pending or no file is open. For example, a new window
    // with no file keeps it enabled even though nothing has changed.
    auto followSave = [this] { setSaveEnabled(workspace_.changed() || !workspace_.isOpen()); };
    connect(&workspace_, &Workspace::changedChanged, this, followSave);
    connect(&workspace_, &Workspace::fuelFilePathChanged, this,
            [this, followSave](const QString &path) {
                statusPanels[1]->setText(path);
                carpanel->setText(workspace_.vehicleName());
                vehiclename->setText(workspace_.vehicleName());
                followSave();
            });
    // The Databases page lines follow every change of the workspace's list, such as the INDICATORS
    // line added by listIndicatorFile.
    connect(&workspace_, &Workspace::dbListChanged, databasesPage, &DatabasesPage::setLines);
    connectVehicleFiles();

    auto showLogs = [this] {
        logPage->applog->setPlainText(appLogs().applog().join(u'\n'));
        logPage->errorlog->setPlainText(appLogs().errorlog().join(u'\n'));
    };
    // Shows the logs that startRun has already loaded, then redraws both on every reset. After
    // that, appended lines arrive one at a time through the two connections below.
    showLogs();
    connect(&appLogs(), &AppLogs::reset, this, showLogs);
    connect(&appLogs(), &AppLogs::applogAppended, logPage->applog,
            &QPlainTextEdit::appendPlainText);
    connect(&appLogs(), &AppLogs::errorlogAppended, logPage->errorlog,
            &QPlainTextEdit::appendPlainText);

    setUpModules();
    connect(calendarPage->calendar, &QCalendarWidget::clicked, this, [this] { calendarClick(); });
}

// Each subsystem wires its own pages, dialogs and recompute steps: one line
// each. The order is the order in which their handlers were connected.
void Tmainfrm::setUpModules() {
    // Every module receives the same three references: the workspace, the commands and this
    // window.
    const ModuleContext ctx{workspace_, *commands_, *this};
    setUpStorage(ctx);
    setUpTripsAndDrivers(ctx);
    setUpFuelModule(ctx);
    setUpCalculators(ctx);
    setUpVehicleData(ctx);
    setUpUpkeepModule(ctx);
    setUpReports(ctx);
    setUpOnline(ctx);
    setUpFlexReport(ctx);
}

void Tmainfrm::connectLayoutCommands() {
    for (const LayoutFile &f : kLayoutFiles) {
        // -1 selects the calendar page and -2 the messages page. The casts give both arms of the
        // conditional the common type ModulePage pointer.
        ModulePage *p = f.grid >= 0    ? modulePage(Module(f.grid))
                        : f.grid == -1 ? static_cast<ModulePage *>(calendarPage)
                                       : static_cast<ModulePage *>(messagesPage);
        QMenu *admin = p->adminMenu();
        // When the admin menu is empty, first is null and insertAction appends, so the new
        // commands still come first.
        QAction *first = admin->actions().isEmpty() ? nullptr : admin->actions().first();
        auto *save = new QAction(QStringLiteral("Save Table Settings"), admin);
        // The five letters of "Click" are dropped: "ableSetup1Click" gives the action name
        // "ableSetup1".
        save->setObjectName(QLatin1String(f.saveHandler).chopped(5));
        admin->insertAction(first, save);
        // The lambda keeps a reference to the static table entry, which stays valid for the
        // window's life.
        connect(save, &QAction::triggered, this, [this, &f] { saveTableSettings(f); });
        if (f.setAllHandler) {
            auto *all = new QAction(QStringLiteral("Set All Columns Visible"), admin);
            all->setObjectName(QLatin1String(f.setAllHandler).chopped(5));
            admin->insertAction(first, all);
            connect(all, &QAction::triggered, this, [this, &f] { setAllColumnsVisible(f); });
        }
    }
}

// ---------------------------------------------------------------------------
// Start-up.

namespace {
// A step of start-up: a failure is logged and shown, and the independent
// steps after it still run.
void step(const std::function<void()> &body) {
    // Every start-up step traces under the same label, "mainfrm.FormCreate", and only in the
    // exception form.
    HandlerTrace(QStringLiteral("mainfrm.FormCreate"), body, TraceForm::ExceptionOnly);
}
// Only a regular file in the program folder counts; a missing path or a folder gives false.
bool programFileExists(const QString &name) {
    return QFileInfo(platform::programFile(name)).isFile();
}
} // namespace

void Tmainfrm::FormCreate() {
    SettingsIni &ini = settingsIni();
    step([&] { openSharedObjects(); });
    // Empties the application log and loads the error log of earlier runs.
    step([&] {
        // Each refused override, and each format that mendValueFormats replaced, becomes one
        // EConvertError entry in the error log.
        QStringList refused = formatSettings().applyOverrides(ini);
        // Formats that cannot read back what they write (an earlier version
        // took them) would leave the records unreadable: the nearest that can.
        refused << mendValueFormats(formatSettings());
        for (const QString &why : refused)
            appLogs().appendErrorlog(appLogs().errorEntry(QStringLiteral("EConvertError"), why));
    });
    // The TraceOnly markers with empty bodies bracket the start-up in the trace.
    HandlerTrace(
        QStringLiteral("Initialization started"), [] {}, TraceForm::TraceOnly);
    step([&] { ini.writeString(Key::CurrVer, programVersion()); });
    // Files that record no formats of their own were written in those in
    // force before this version first started: so they read from now on.
    step([&] {
        UnrecordedFormats::recordOnce(ini, formatSettings());
        QString damage;
        UnrecordedFormats::read(ini, formatSettings(), &damage);
        if (!damage.isEmpty())
            appLogs().appendApplog(appLogs().traceLine(damage));
    });
    // Not wrapped in step: loadGridLayouts runs each file in its own step, so one damaged layout
    // file does not stop the others.
    loadGridLayouts();
    // Runs after the grid layouts are loaded.
    step([&] { applyOptionKeys(); });
    step([&] { AdminModeTest(); });
    step([&] { applyNetworkMode(); });
    step([&] { loadDisabledList(); });
    // Throws when the startup language reports an error. Because it runs inside step, that failure
    // is reported and start-up goes on.
    step([&] { chooseLanguageAndMessages(); });
    disabledbtn->hide();
    // The password is asked before any vehicle is opened: without it the
    // program ends holding no lock and having shown nothing.
    passwordLoginStep();
    // The early return skips the reopening, so no vehicle lock is taken and the window is never
    // maximised. main sees terminated() and ends without showing anything.
    if (terminated_)
        return;
    // The modules' own start-up work runs inside reopenAtStartup, even when there is no file to
    // reopen.
    step([&] { reopenLastVehicle(); });
    // The bottom panel is built but hidden at start-up; nothing in this file shows it again.
    bottompanel->hide();
    step([&] {
        // A page whose tab is hidden is not brought up: it would show
        // without any tab selected.
        const int last = ini.readInteger(Key::LastPage, 0);
        // For example, a stored 20 with 15 tabs, a negative value, or the index of a hidden tab
        // all leave the current page unchanged.
        if (last >= 0 && last < pages->count() && pages->isTabVisible(last))
            pages->setCurrentIndex(last);
    });
    setWindowState(windowState() | Qt::WindowMaximized);
    SetAlignment();
    // Runs before the first showing, so askFeedbackStep in FormShow sees the new count, including
    // this run.
    step([&] { countStart(); });
    step([&] {
        calendarPage->calendar->setSelectedDate(QDate::currentDate());
        calendarClick();
    });
    step([&] { listIndicatorFile(); });
    // Called directly rather than inside step.
    workspace_.steps().run(Step::SetIndicators);
    step([&] {
        // Only a log of earlier runs counts: one made during this start does not.
        action(QStringLiteral("OpenErrorlog1"))->setVisible(hadErrorLog_);
    });
    HandlerTrace(
        QStringLiteral("Initialization finished"), [] {}, TraceForm::TraceOnly);
    step([&] { loadMessageStore(); });
    step([&] { showHelpFiles(); });
    step([&] { applyMessageRule(); });
}

void Tmainfrm::openSharedObjects() {
    // The main settings file is always open (settingsIni()); the vehicle
    // settings file, the server specification file and the FTP settings file
    // are opened by the parts that own them.
}

// Missing layout files are skipped, so the grids keep their built-in columns. Each file loads in
// its own step and is read from the "TASK" section set.
void Tmainfrm::loadGridLayouts() {
    for (const LayoutFile &f : kLayoutFiles) {
        const QString path = platform::programFile(QLatin1String(f.file));
        if (QFileInfo(path).isFile())
            step([&] { LoadGridLayoutFromIni(layoutGrid(f), path, QStringLiteral("TASK")); });
    }
}

// Maps the table's grid code to the model: -1 is the calendar grid, -2 is the message grid, and
// any other value is cast to a Module.
GridModel &Tmainfrm::layoutGrid(const LayoutFile &f) {
    if (f.grid == -1)
        return workspace_.calendarGrid();
    if (f.grid == -2)
        return workspace_.messageGrid();
    return workspace_.grid(Module(f.grid));
}

void Tmainfrm::applyOptionKeys() {
    SettingsIni &ini = settingsIni();
    // Menu check marks are set without running their commands; check boxes,
    // the radio group and the edits run their handlers when their state
    // changes, and those write the key back.
    fuelPanelHeight_ = ini.readInteger(Key::FuelPanelHeight, 300);
    // For example, a stored height of 300 in a 760-pixel window gives {300, 460}; in a 400-pixel
    // window the page side is held at 200, giving {300, 200}.
    mainsplit->setSizes({fuelPanelHeight_, qMax(200, height() - fuelPanelHeight_)});
    setCalcMethod(ini.readInteger(Key::CalcMethod, 0));
    for (const MenuSwitch &s : kMenuSwitches)
        action(QLatin1String(s.action))->setChecked(ini.readBool(*s.key));
    distance->setText(ini.readString(Key::Distance, QStringLiteral("km")));
    quantity->setText(ini.readString(Key::Quantity, QStringLiteral("litre")));
    currency->setText(ini.readString(Key::Currency, QStringLiteral("EUR")));
    picturesPage->setPictureOptions(
        ini.readBool(Key::PictureCenter), ini.readBool(Key::PictureStretch),
        ini.readBool(Key::PictureTransparent), ini.readBool(Key::PictureProportional));
    for (const PanelToggle &t : kPanelToggles) {
        const bool on = ini.readBool(*t.key);
        action(QLatin1String(t.action))->setChecked(on);
        (t.panel ? this->*t.panel : toppanel)->setVisible(on);
    }
    applyPanels();
    setFuelChartLabels(ini.readBool(Key::ShowFuelChartLabel));
    daterem->setText(QString::number(ini.readInteger(Key::DateBefore, 0)));
    odorem->setText(QString::number(ini.readInteger(Key::OdometerBefore, 0)));
    messagesPage->allowadminmes->setChecked(ini.readBool(Key::AllowAdminMes));
    messagesPage->checkadminmes->setChecked(ini.readBool(Key::CheckAdminMes));
    messagesPage->newmessage->setChecked(ini.readBool(Key::NewMessageNotification));
    for (const PageToggle &t : kPageToggles) {
        const bool on = ini.readBool(*t.key);
        // The Messages entry is skipped, so its menu item keeps the checked state it was built
        // with while its tab follows the key.
        if (t.page != MessagesPageIndex) // the messages page sets its tab only
            action(QLatin1String(t.action))->setChecked(on);
        // The tab index comes straight from the table entry, so any page can be hidden. A hidden
        // tab is also never restored as the last page.
        pages->setTabVisible(int(t.page), on);
    }
    reportsPage->labelchk->setChecked(ini.readBool(Key::FlexLabel));
    reportsPage->legendchk->setChecked(ini.readBool(Key::FlexLegend));
    reportsPage->dchk->setChecked(ini.readBool(Key::Flex3D));
}

void Tmainfrm::AdminModeTest() {
    ::AdminModeTest();
}

void Tmainfrm::applyNetworkMode() {
    // Only enables or disables the Network Mode submenu item. The EmptyMenuHider still decides
    // whether it is shown.
    action(QStringLiteral("NetworkMode1"))->setEnabled(settingsIni().readBool(Key::NetworkMode));
}

void Tmainfrm::loadDisabledList() {
    workspace_.disabledList.clear();
    // The list is replaced by what ComparisonTable reports, not merged with it.
    workspace_.disabledList = ComparisonTable::inactiveVehicles();
}

void Tmainfrm::chooseLanguageAndMessages() {
    lngManager().setLanguagesFolder(languageFolder());
    messageTable().resetToBuiltIn();
    QString error;
    // The language returned is applied even when an error was reported. The throw that follows
    // only reports that error through step.
    applyLanguage(startupLanguage(&error).language);
    if (!error.isEmpty())
        throw EFOpenError(error);
}

void Tmainfrm::applyLanguage(const QString &language) {
    // An empty language resets the manager rather than loading a language file.
    if (language.isEmpty())
        lngManager().reset(); // the forms keep the texts they were built with
    else
        lngManager().setCurrentLanguage(language);
}

void Tmainfrm::reopenLastVehicle() {
    SettingsIni &ini = settingsIni();
    QString path;
    if (ini.readBool(Key::OpenLastUsedFile)) {
        const QString stored = ini.readString(Key::OpenLastUsedFileName, QString());
        const QString storedFolder = ini.readString(settingsSection, lastFolderKey, QString());
        const QString folder = platform::programFolder();
        // Only an existing file counts as found. When a different path is found, both keys are
        // rewritten, so the next start reads the new location directly.
        path = relocateLastUsedFile(stored, storedFolder, folder,
                                    [](const QString &p) { return QFileInfo(p).isFile(); });
        if (!path.isEmpty() && path != stored) {
            ini.writeString(Key::OpenLastUsedFileName, path);
            ini.writeString(settingsSection, lastFolderKey, folder);
        }
    }
    // Run also with no vehicle to reopen: the shared tables load all the same.
    const bool opened = commands_->reopenAtStartup(path);
    // The disabled warning reflects the start-up check against the list that loadDisabledList
    // loaded.
    if (opened) {
        workspace_.summary.VehicleName = workspace_.vehicleName();
        disabledbtn->setVisible(
            isInactiveVehicle(workspace_.disabledList, workspace_.vehicleName()));
    }
    workspace_.setChanged(false);
    // A freshly reopened vehicle has nothing to save, so Save is disabled. Without a vehicle it is
    // enabled, as the followSave rule in connectWorkspace also gives.
    setSaveEnabled(!opened);
}

void Tmainfrm::countStart() {
    SettingsIni &ini = settingsIni();
    // A missing key counts as 0, so the first start records 1.
    ini.writeInteger(Key::Starts, ini.readInteger(Key::Starts, 0) + 1);
}

void Tmainfrm::calendarClick() {
    // The day list is rebuilt by the calendar of the reports.
    workspace_.steps().run(Step::calendarClick);
}

void Tmainfrm::listIndicatorFile() {
    if (!workspace_.isOpen())
        return; // no vehicle: there is no indicator file to list
    const QString name = workspace_.vehicleFile(QStringLiteral(".ind"));
    // The line is added only when the vehicle's ".ind" file exists.
    if (QFileInfo(name).isFile())
        workspace_.addDbLine(QStringLiteral("INDICATORS: ") + name);
}

void Tmainfrm::showHelpFiles() {
    action(QStringLiteral("OpenReadmetxtfile1"))
        ->setVisible(programFileExists(QStringLiteral("readme.txt")));
}

void Tmainfrm::loadMessageStore() {
    if (programFileExists(QStringLiteral("admin.ams")))
        LoadGridFromTextFile(workspace_.messageGrid(),
                             platform::programFile(QStringLiteral("admin.ams")));
}

void Tmainfrm::applyMessageRule() {
    if (!programFileExists(QStringLiteral("netrule.ini")))
        return;
    // Status defaults to true, so sending stays enabled unless netrule.ini exists and the server
    // file explicitly sets Status to false.
    const IniFile serverFile(platform::programFile(QStringLiteral("ftp.ftp")));
    if (serverFile.readBool(QStringLiteral("ftp"), QStringLiteral("Status"), true))
        return;
    // Both the popup's New Message action and the send button are disabled. The lookups assume
    // both exist in the messages page.
    messagesPage->popup()->findChild<QAction *>(QStringLiteral("NewMessage1"))->setEnabled(false);
    messagesPage->button(QStringLiteral("sendmailbtn"))->setEnabled(false);
}

// ---------------------------------------------------------------------------
// First showing.

void Tmainfrm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Only the first show runs FormShow; later shows, such as restoring after minimising, just
    // pass through to the base class.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    FormShow();
}

void Tmainfrm::FormShow() {
    const FailureBoxesOnce firstShowing;
    HandlerTrace(mainfrmLabel("FormShow"), [this] {
        // The "^" prefix goes on before setWindowTitleStep appends the version, the user mode and
        // the user name.
        if (IsWindowsAdmin())
            setWindowTitle(QStringLiteral("^") + windowTitle());
        // Each step runs in turn inside one trace, so a failure stops the steps after it.
        runUpdaterAtStart();
        setWindowTitleStep();
        dailyBackupStep();
        askFeedbackStep();
        loadValueListsStep();
        UpdateLists();
        dueItemsStep();
        // The timer starts last, so the message check and the online database wait until five
        // seconds after the start-up steps.
        mestimer->start();
    });
    // formShown is emitted even when a step inside the trace fails.
    emit formShown();
}

bool Tmainfrm::IsWindowsAdmin() {
    return shell->IsWindowsAdmin();
}

void Tmainfrm::runUpdaterAtStart() {
    if (settingsIni().readBool(Key::CheckForUpdates))
        outside::checkForUpdates(true);
}

void Tmainfrm::setWindowTitleStep() {
    // Appends " v", the version, " - ", the UserMode value ("User" when missing), " - " and the
    // login name. A title "T" becomes "T v<version> - User - <name>".
    setWindowTitle(windowTitle() + QStringLiteral(" v") + programVersion() + QStringLiteral(" - ") +
                   settingsIni().readString(Key::UserMode, QStringLiteral("User")) +
                   QStringLiteral(" - ") + platform::userName());
}

void Tmainfrm::dailyBackupStep() {
    workspace_.steps().run(Step::MakeBackupZip);
}

void Tmainfrm::askFeedbackStep() {
    // The question is asked on exactly the 25th start, as counted by countStart, and never on any
    // other.
    if (settingsIni().readInteger(Key::Starts, 0) != 25)
        return;
    if (prompter().question(mes(53)) == Prompter::Yes)
        emailbtnClick();
}

void Tmainfrm::emailbtnClick() {
    shell->emailbtnClick();
}

void Tmainfrm::passwordLoginStep() {
    // The login does not wait behind the splash.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TSplashScreen *>(top) && top->isVisible() && shell->loginAsked())
            top->hide();
    // A refused login sets terminated_, which ends FormCreate early.
    if (!shell->login())
        terminated_ = true;
}

void Tmainfrm::loadValueListsStep() {
    loadValueLists();
}

void Tmainfrm::UpdateLists() {
    ::UpdateLists(ModuleContext{workspace_, *commands_, *this});
}

void Tmainfrm::dueItemsStep() {
    // The reminder button is shown only by earlier steps. While it is hidden, neither the due list
    // nor the due form runs.
    if (!alarmbtn2->isHidden()) {
        workspace_.steps().run(Step::ShowDueItems);
        if (settingsIni().readBool(Key::AutoDueForm))
            workspace_.steps().run(Step::ShowDueForm);
    }
}

void Tmainfrm::mestimerTimer() {
    HandlerTrace(mainfrmLabel("mestimerTimer"), [this] {
        // The timer is single-shot, so stop only guarantees that it is idle.
        mestimer->stop();
        // The online database opens after the timer, whether the check runs,
        // succeeds or throws.
        const struct EnableOnlineDb {
            QAction *button;
            ~EnableOnlineDb() { button->setEnabled(true); }
        } enable{onlinedb};
        // The message check runs only when both the check and the permission keys are set.
        if (settingsIni().readBool(Key::CheckAdminMes) && settingsIni().readBool(Key::AllowAdminMes))
            CheckMessages();
    });
}

void Tmainfrm::CheckMessages() {
    runMessageCheck(*this, workspace_.messageGrid());
}

// ---------------------------------------------------------------------------
// Shut-down.

bool Tmainfrm::shutDown() {
    // Stays true unless the user cancels or the save does not complete.
    bool leave = true;
    HandlerTrace(mainfrmLabel("exitbtnClick"), [this, &leave] {
        // A settings file that cannot be written (read-only, a full disk) is
        // reported once; it neither keeps the user from quitting nor skips
        // the save question or the lock release after it.
        const FailureBoxesOnce oneBox;
        // Each settings write is traced on its own, so a failed write neither cancels the quit nor
        // skips the steps after it.
        const auto write = [](const std::function<void()> &step) {
            HandlerTrace(mainfrmLabel("exitbtnClick"), step, TraceForm::ExceptionOnly);
        };
        SettingsIni &ini = settingsIni();
        // The last-used file and its folder are recorded only when a vehicle is open; otherwise
        // the stored values are kept.
        if (workspace_.isOpen())
            write([&] {
                ini.writeString(Key::OpenLastUsedFileName, workspace_.fuelFilePath());
                ini.writeString(settingsSection, lastFolderKey, platform::programFolder());
            });
        // Records typed into a window with no file open are unsaved work too.
        if (workspace_.changed()) {
            // Cancel (also closing the question) keeps the window, as
            // does a save that fails or is cancelled: nothing is lost.
            const Prompter::Button answer =
                prompter().question(mes(0), Prompter::Yes | Prompter::No | Prompter::Cancel);
            // savebtnClick runs only on Yes. A No goes straight on to release the lock without
            // saving.
            if (answer == Prompter::Cancel || (answer == Prompter::Yes && !savebtnClick())) {
                leave = false;
                return;
            }
            // Saved, but not all of it (driver edits the user would not
            // write over another's, or that no database read could take):
            // only a No drops them.
            if (answer == Prompter::Yes && workspace_.changed()) {
                const VehicleFiles *files = commands_->files();
                prompter().information(
                    VehicleFiles::driverEditsKeptText() +
                    (files ? u'\n' + QDir::toNativeSeparators(files->driversFile()) : QString()));
                leave = false;
                return;
            }
        }
        if (workspace_.isOpen()) {
            // The lock is released only when a vehicle is open, and the upload runs only when
            // AutoUpload is on and the workspace needs one.
            write([this] { commands_->releaseLock(); });
            if (ini.readBool(Key::AutoUpload) && workspace_.needUpload())
                workspace_.steps().run(Step::Upload);
        }
        // When the strip is hidden, its splitter size would not be its real height, so the value
        // loaded at start-up is stored again instead.
        const int height = fuelpanel->isVisible() ? mainsplit->sizes().value(0) : fuelPanelHeight_;
        write([&] {
            ini.writeInteger(Key::FuelPanelHeight, height);
            ini.writeInteger(Key::LastPage, pages->currentIndex());
        });
    });
    return leave;
}

void Tmainfrm::exitbtnClick() {
    if (!shutDown())
        return; // the program stays open with what it has
    // Set before close(), so the closeEvent that close() raises accepts at once instead of running
    // shutDown a second time.
    closingByExit_ = true;
    terminate();
}

void Tmainfrm::closeEvent(QCloseEvent *event) {
    if (closingByExit_) {
        event->accept();
        return;
    }
    // Closing the window by its title bar goes through the same shutDown, and a cancelled shutDown
    // keeps the window open.
    if (!shutDown()) {
        event->ignore();
        return;
    }
    event->accept();
    // Marks the window as terminated only after the close has been accepted.
    terminated_ = true;
}

void Tmainfrm::terminate() {
    terminated_ = true;
    // close() raises closeEvent on this window, and quit() then ends the event loop that main is
    // running.
    close();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Vehicle file commands: the vehicle-file flows do the work.

void Tmainfrm::openfilebtnClick() {
    HandlerTrace(mainfrmLabel("openfilebtnClick"), [this] { commands_->open(); });
}

bool Tmainfrm::savebtnClick() {
    bool saved = false;
    // saved stays false unless commands_->save() returns true, so a save that does not complete
    // counts as not saved for shutDown.
    HandlerTrace(mainfrmLabel("savebtnClick"), [this, &saved] { saved = commands_->save(); });
    return saved;
}

void Tmainfrm::saveasbtnClick() {
    HandlerTrace(mainfrmLabel("saveasbtnClick"), [this] { commands_->saveAs(); });
}

void Tmainfrm::newfilebtnClick() {
    HandlerTrace(mainfrmLabel("newfilebtnClick"), [this] { commands_->newFile(); });
}

void Tmainfrm::MostRecentFiles1MenuClick(const QString &fileName) {
    // The recent list reports a vanished file itself and drops its entry.
    HandlerTrace(mainfrmLabel("MostRecentFiles1MenuClick"),
                 [this, &fileName] { commands_->openRecent(fileName); });
}

void Tmainfrm::fillRecentFiles() {
    RecentFiles1->clear();
    int number = 0;
    for (const QString &path : commands_->recentFiles()) {
        // The items are numbered from 1, so the first reads "&1  " followed by the path, with its
        // number as the keyboard accelerator.
        QAction *a = RecentFiles1->addAction(QStringLiteral("&%1  %2").arg(++number).arg(path));
        // A vanished file never reaches the open handler: the list reports
        // it under its own trace label and drops it.
        connect(a, &QAction::triggered, this, [this, path] {
            // An existing file goes through the traced handler; a vanished one goes straight to
            // openRecent, which reports it and drops the entry.
            if (QFileInfo::exists(path))
                MostRecentFiles1MenuClick(path);
            else
                commands_->openRecent(path);
        });
    }
}

// The toolbar button and the File menu item always change together.
void Tmainfrm::setSaveEnabled(bool on) {
    savebtn->setEnabled(on);
    SaveFile1->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Language and logs.

void Tmainfrm::SetLanguage1Click() {
    HandlerTrace(mainfrmLabel("SetLanguage1Click"), [this] {
        lngManager().setLanguagesFolder(languageFolder());
        // Nothing changes when the dialog gives no choice or an empty language.
        if (const auto choice = setLanguageFromDialog(); choice && !choice->language.isEmpty())
            lngManager().setCurrentLanguage(choice->language);
    });
}

void Tmainfrm::OpenErrorlog1Click() {
    HandlerTrace(mainfrmLabel("OpenErrorlog1Click"),
                 [] { platform::openWithDesktop(AppLogs::errorLogPath()); });
}

// ---------------------------------------------------------------------------
// Grid layout commands.

void Tmainfrm::saveTableSettings(const LayoutFile &f) {
    const QString traceLabel =
        f.saveLabel ? QLatin1String(f.saveLabel) : mainfrmLabel(f.saveHandler);
    HandlerTrace(traceLabel, [this, &f] {
        SaveGridLayoutToIni(layoutGrid(f), platform::programFile(QLatin1String(f.file)),
                            QStringLiteral("TASK"));
    });
}

void Tmainfrm::setAllColumnsVisible(const LayoutFile &f) {
    HandlerTrace(mainfrmLabel(f.setAllHandler), [&f] {
        IniFile ini(platform::programFile(QLatin1String(f.file)));
        // The batch gathers every write and commits them once at the end, so a failure part-way
        // leaves the file untouched.
        IniFile::Batch batch(ini); // one rewrite of the file for all columns
        // For example, the tyres entry writes "1" to Column0 through Column14 in the "Visible
        // ColumnsTASK" section. The grid itself is not touched here.
        for (int c = 0; c < f.setAllCount; ++c)
            batch.writeString(QStringLiteral("Visible ColumnsTASK"),
                              QStringLiteral("Column%1").arg(c), QStringLiteral("1"));
        batch.commit();
        prompter().information(mes(10));
    });
}
