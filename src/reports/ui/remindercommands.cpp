/*
 * ReminderCommands is parented to the main window and looks up its buttons, labels and indicator
 * bars by object name. It installs bodies for the workspace's recompute steps. Each body gathers
 * skipped cells in an Unreadable, writes its texts into the window and then reports. SetIndicators
 * reads the vehicle's ".ind" file into bars_ and draws the eight bars and the alarm button from
 * it. setUpReminders creates the object and wires the buttons, the menus and the vehicle events to
 * it. The steps share state_, bars_ and today_.
 */
#include "reports/ui/remindercommands.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/ui/languagemanager.h"
#include "reports/totals.h"
#include "reports/ui/duefrm.h"
#include "reports/ui/indicatorbarwidget.h"
#include "reports/ui/indicatorfrm.h"
#include "storage/vehiclefiles.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

// The QObject parent is the window, so this object lives as long as the window. today_ defaults to
// the system date until setToday replaces it.
ReminderCommands::ReminderCommands(const ModuleContext &ctx)
    : QObject(&ctx.window), ws_(ctx.workspace), window_(ctx.window), commands_(ctx.commands),
      today_([] { return QDate::currentDate(); }) {
    setObjectName(QStringLiteral("remindercommands"));
    // Widgets are looked up once, here. A widget that doesn't exist yet stays null, and every use
    // checks for that.
    alarmbtn2_ = window_.findChild<QToolButton *>(QStringLiteral("alarmbtn2"));
    alarmbtn_ = window_.findChild<QToolButton *>(QStringLiteral("alarmbtn"));
    // Widgets "ind1" to "ind8" go into slots 0 to 7.
    for (int n = 1; n <= 8; ++n)
        ind_[size_t(n - 1)] =
            window_.findChild<IndicatorBarWidget *>(QStringLiteral("ind%1").arg(n));
    duefrm = new Tduefrm(&window_);
    // The limits are built anew at each call, so changed settings and a new odometer reading take
    // effect without rewiring.
    duefrm->setLimits([this] { return dueLimits(); });
    indicatorfrm = new Tindicatorfrm(&window_);
    lngManager().registerForm(duefrm);
    lngManager().registerForm(indicatorfrm);
    registerSteps();
    // Forgetting the last read-only box on close lets the same box show again after the next open.
    connect(&ws_.events(), &VehicleEvents::vehicleClosed, this,
            [this] { indicatorReadOnly_.clear(); });
}

DueLimits ReminderCommands::dueLimits() const {
    // The order is today, the DateBefore setting, the OdometerBefore setting as a double, and the
    // workspace's current odometer.
    return {today_(), settingsIni().readInteger(Key::DateBefore),
            double(settingsIni().readInteger(Key::OdometerBefore)), ws_.currentOdometer()};
}

void ReminderCommands::setLabel(const char *name, const QString &text) {
    // A label missing from the window is skipped without a message.
    if (auto *l = window_.findChild<QLabel *>(QLatin1String(name)))
        l->setText(text);
}

void ReminderCommands::showReminderButton() {
    if (alarmbtn2_)
        alarmbtn2_->setVisible(state_.buttonVisible());
}

void ReminderCommands::registerSteps() {
    StepRegistry &steps = ws_.steps();
    // Each step reports the cells it skipped once, after it has done the rest.
    steps.setBody(Step::summaryupdate, [this] {
        Unreadable u;
        const SummaryTexts t = summaryupdate(ws_, u);
        setLabel("totaldistance", t.totaldistance);
        setLabel("totalfuelquantity", t.totalfuelquantity);
        setLabel("totalcost", t.totalcost);
        setLabel("averagecost", t.averagecost);
        u.report();
    });
    steps.setBody(Step::Makestat, [this] {
        Unreadable u;
        // Makestat also updates state_, so the reminder button's visibility is refreshed right
        // after it.
        const MakestatResult r = Makestat(ws_, state_, today_(), u);
        showReminderButton();
        setLabel("maintenancecost", r.maintenancecost);
        u.report();
    });
    steps.setBody(Step::Calcpaymentcost, [this] {
        Unreadable u;
        setLabel("paymentcost", Calcpaymentcost(ws_, u));
        u.report();
    });
    steps.setBody(Step::Calcpartcost, [this] {
        Unreadable u;
        setLabel("partcost", Calcpartcost(ws_, u));
        u.report();
    });
    // Each pair links a step to the scan it runs. The names stand as they are in both
    // enumerations.
    const std::pair<Step, ReminderScan> scans[] = {
        {Step::CheckPaymentReminder, ReminderScan::CheckPaymentReminder},
        {Step::ChackPartReminder, ReminderScan::ChackPartReminder},
        {Step::CheckDriverDocDate, ReminderScan::CheckDriverDocDate},
        {Step::CheckEventReminder, ReminderScan::CheckEventReminder}};
    for (const auto &[step, scan] : scans)
        steps.setBody(step, [this, scan = scan] {
            Unreadable u;
            runReminderScan(scan, ws_, state_, today_(), u);
            showReminderButton();
            u.report();
        });
    steps.setBody(Step::SetIndicators, [this] { SetIndicators(); });
    // The rows are read while the list is in sight; asked for while it is
    // hidden (as at start-up), they are read when it next comes into sight.
    steps.setBody(Step::ShowDueItems, [this] {
        auto fillNow = [this] { duefrm->fill(collectDueItems(ws_)); };
        // A hidden list is not filled now. fillAtShowing keeps the fill, traced under the step's
        // label, for the next time the list is shown.
        if (duefrm->isVisible())
            fillNow();
        else
            duefrm->fillAtShowing(
                [fillNow] { HandlerTrace(traceLabel(Step::ShowDueItems), fillNow); });
    });
    // The due form opens modally and blocks until it is closed.
    steps.setBody(Step::ShowDueForm, [this] { duefrm->exec(); });
}

void ReminderCommands::SetIndicators() {
    Unreadable u;
    std::optional<QStringList> file;
    std::exception_ptr unread;
    QString note, readOnly;
    try {
        // With no vehicle open, file stays empty, and the bars are computed as if there were no
        // file.
        if (ws_.isOpen())
            file = IndicatorFile::read(ws_.vehicleFile(QStringLiteral(".ind")), &note, &readOnly);
    } catch (const FqException &) {
        // A file that is no indicator file draws as none, and is reported.
        unread = std::current_exception();
    }
    ::SetIndicators(bars_, file, ws_.drivenDistance, today_(), u);
    // Only eight bars are drawn. A slot whose widget was not found is skipped.
    for (int i = 0; i < 8; ++i) {
        IndicatorBarWidget *bar = ind_[size_t(i)];
        if (!bar)
            continue;
        const IndicatorBar &b = bars_.bars[size_t(i)];
        bar->setPosition(b.position);
        const Rgb c = barColour(b.colour);
        bar->setEndColour(QColor(c.r, c.g, c.b));
        bar->setToolTip(b.hint);
    }
    if (alarmbtn_)
        alarmbtn_->setVisible(bars_.alarm);
    // The bars are drawn again and again; the user is told of the file's
    // record once, and again only when it says something else.
    if (note != indicatorNote_ && !note.isEmpty())
        emit ws_.events().statusNote(note);
    indicatorNote_ = note;
    // A file that cannot be read fully shows its box once for each open of
    // the vehicle, as the vehicle's own files do.
    if (readOnly != indicatorReadOnly_ && !readOnly.isEmpty())
        prompter().warning(readOnly);
    indicatorReadOnly_ = readOnly;
    if (unread)
        std::rethrow_exception(unread);
    u.report();
}

void ReminderCommands::DueItemList1Click() {
    // The list is filled before the modal exec whether or not it was visible, so it never opens
    // with stale rows.
    duefrm->fill(collectDueItems(ws_));
    duefrm->exec();
}

void ReminderCommands::indbtnClick() {
    // With no vehicle open there is no ".ind" path, so the button does nothing.
    if (!ws_.isOpen())
        return;
    // The file is written alone, and never where the vehicle's folder went
    // (a share that is not mounted leaves an empty folder).
    indicatorfrm->showFor(
        ws_.vehicleFile(QStringLiteral(".ind")), [this] { ws_.steps().run(Step::SetIndicators); },
        [this] {
            VehicleFiles *files = commands_.files();
            // Without a VehicleFiles object, writing is allowed. Otherwise placeAllowsWrite
            // decides.
            return !files || files->placeAllowsWrite();
        });
}

void ReminderCommands::alarmbtnClick() {
    // The alarm text is whatever tooltip the button holds. A missing button shows an empty
    // message.
    prompter().information(alarmbtn_ ? alarmbtn_->toolTip() : QString());
}

void ReminderCommands::indClick(int indicator) {
    // indicator is 1-based here, matching the "ind1" to "ind8" wiring below.
    prompter().information(indicatorClickText(bars_, indicator));
}

void setUpReminders(const ModuleContext &ctx) {
    // c is parented to the window by its constructor, so it is not deleted here.
    auto *c = new ReminderCommands(ctx);
    auto wrap = [c](const QString &handler, std::function<void()> body) {
        return
            [handler, body = std::move(body)] { HandlerTrace(mainfrmLabel("") + handler, body); };
    };
    QMainWindow &window = ctx.window;
    // The Reminder button stays the last of the top buttons, after those the
    // modules added.
    if (auto *top = window.findChild<QToolBar *>(QStringLiteral("toppanel")))
        if (auto *holder = top->findChild<QWidget *>(QStringLiteral("alarmholder")))
            for (QAction *a : top->actions())
                if (top->widgetForAction(a) == holder) {
                    // Removing and then re-adding the holder's action moves it to the end of the
                    // tool bar. The loop stops at the first match.
                    top->removeAction(a);
                    top->addAction(a);
                    break;
                }
    // The reminder button and the menu entry both run DueItemList1Click.
    if (auto *b = window.findChild<QToolButton *>(QStringLiteral("alarmbtn2")))
        QObject::connect(
            b, &QToolButton::clicked, c,
            wrap(QStringLiteral("DueItemList1Click"), [c] { c->DueItemList1Click(); }));
    if (auto *b = window.findChild<QToolButton *>(QStringLiteral("alarmbtn")))
        QObject::connect(b, &QToolButton::clicked, c,
                         wrap(QStringLiteral("alarmbtnClick"), [c] { c->alarmbtnClick(); }));
    QToolButton *indbtn = window.findChild<QToolButton *>(QStringLiteral("indbtn"));
    if (indbtn)
        QObject::connect(indbtn, &QToolButton::clicked, c,
                         wrap(QStringLiteral("indbtnClick"), [c] { c->indbtnClick(); }));
    // Each bar passes its own n, so clicking "ind3" calls indClick(3).
    for (int n = 1; n <= 8; ++n)
        if (auto *bar = window.findChild<IndicatorBarWidget *>(QStringLiteral("ind%1").arg(n)))
            QObject::connect(bar, &IndicatorBarWidget::clicked, c,
                             wrap(QStringLiteral("ind%1Click").arg(n), [c, n] { c->indClick(n); }));

    // Reports > Due Item List lists the drivers' documents without a vehicle
    // too; File > Preferences > Indicator Settings is enabled while a vehicle
    // is open.
    QMenuBar *bar = window.menuBar();
    // The menu is inserted before "Extras1" if that menu exists. Otherwise the null action makes
    // insertMenu append it at the end.
    auto *reports = new QMenu(QStringLiteral("Reports"), bar);
    reports->setObjectName(QStringLiteral("Reports1"));
    // The menu action carries the menu's name, so it can be found by name like the menu itself.
    reports->menuAction()->setObjectName(reports->objectName());
    QAction *beforeExtras = nullptr;
    if (const QMenu *extras = bar->findChild<QMenu *>(QStringLiteral("Extras1")))
        beforeExtras = extras->menuAction();
    bar->insertMenu(beforeExtras, reports);
    QAction *due = reports->addAction(QStringLiteral("Due Item List"));
    due->setObjectName(QStringLiteral("DueItemList1"));
    QObject::connect(due, &QAction::triggered, c,
                     wrap(QStringLiteral("DueItemList1Click"), [c] { c->DueItemList1Click(); }));
    QAction *indicators = nullptr;
    // The entry exists only when a "Preferences1" menu is found.
    if (QMenu *prefs = bar->findChild<QMenu *>(QStringLiteral("Preferences1"))) {
        indicators = prefs->addAction(QStringLiteral("Indicator Settings"));
        indicators->setObjectName(QStringLiteral("IndicatorSettings1"));
        QObject::connect(indicators, &QAction::triggered, c,
                         wrap(QStringLiteral("IndicatorSettings1Click"), [indbtn] {
                             // Clicking indbtn runs its own traced indbtnClick, including its
                             // open-vehicle check. Without the button, the entry does nothing.
                             if (indbtn)
                                 indbtn->click();
                         }));
    }
    // enable works even when there is no Preferences entry, because it checks for a null action.
    auto enable = [indicators](bool on) {
        if (indicators)
            indicators->setEnabled(on);
    };
    // The entry starts enabled only if a vehicle is already open; after that, the open and close
    // events drive it.
    enable(ctx.workspace.isOpen());
    VehicleEvents &events = ctx.workspace.events();
    QObject::connect(&events, &VehicleEvents::vehicleOpened, c, [enable] { enable(true); });
    QObject::connect(&events, &VehicleEvents::vehicleClosed, c, [enable] { enable(false); });
    // New hides the button and clears every flag with it.
    QObject::connect(&events, &VehicleEvents::windowCleared, c, [c] {
        c->state().reset();
        // The button is looked up again through c's parent, the window, because only c is
        // captured.
        if (auto *b = c->parent()->findChild<QToolButton *>(QStringLiteral("alarmbtn2")))
            b->hide();
    });
}
