/*
 * Wires the online features into the main window: the network mode menu, the online database view
 * with the body of the Upload step, and the messages page with its send and view dialogs. Widgets
 * are found by object name with findChild, and several lookups do nothing when the object is
 * absent. Each transfer resets the shared transfer cancel flag and passes it on, and status lines
 * go to the status bar panel. The message grid is written to its text file after every change made
 * here.
 */
#include "online/ui/onlinemodule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/ui/settingswitch.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "online/messagecheck.h"
#include "online/networkmode.h"
#include "online/onlinedbflow.h"
#include "online/onlineprofile.h"
#include "online/ui/mesfrm.h"
#include "online/ui/onlinedbfrm.h"
#include "online/ui/messagespage.h"
#include "online/ui/sendfrm.h"
#include "online/ui/transferprogress.h"
#include "platform/platform.h"
#include "storage/gridtextfile.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/messagecolumns.h"
#include "vehicle/steps.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A switch of the messages page stores its key at once; only some of them
// write a trace line.
void messageSwitchClick(const char *handler, const SettingKey &key, QCheckBox *box, bool traced) {
    // The outer trace uses BoxOnly. The inner one, around the store, uses TraceOnly for the new
    // message switch and None for the other two.
    const QString label = mainfrmLabel(handler);
    HandlerTrace(
        label,
        [&] {
            HandlerTrace(
                label, [&key, box] { storeSwitch(box, key); },
                traced ? TraceForm::TraceOnly : TraceForm::None);
        },
        TraceForm::BoxOnly);
}

QString messageStore() {
    return platform::programFile(QLatin1String(online::MessageStoreName));
}

void setSending(QMainWindow &w, bool on) {
    // Both ways to send, the popup action and the page button, are switched together; one that is
    // missing is skipped.
    if (auto *a = w.findChild<QAction *>(QStringLiteral("NewMessage1")))
        a->setEnabled(on);
    if (auto *b = w.findChild<QToolButton *>(QStringLiteral("sendmailbtn")))
        b->setEnabled(on);
}

void NewMessage1Click(QMainWindow &w) {
    // Relies on the Tsendfrm that setUpOnline creates on the window. Each time it is filled with
    // the user name, user ID and today's date from the settings, then run modally.
    HandlerTrace(mainfrmLabel("NewMessage1Click"), [&w] {
        auto *send = w.findChild<Tsendfrm *>();
        send->fromedt->setText(settingsIni().readString(Key::UserName));
        send->userid->setText(settingsIni().readString(Key::UserID));
        send->datedt->setDate(QDate::currentDate());
        send->exec();
    });
}

void NextGrid14DblClick(MessagesPage *page, Tmesfrm *viewer, int row) {
    GridModel &g = *page->model();
    // A row outside the grid, such as -1, does nothing.
    if (row < 0 || row >= g.rows())
        return;
    AdminModeTest();
    // The message is marked read (Icon 1) and saved to the message store before the viewer opens.
    g.setCell(row, MessageCol::Icon, QStringLiteral("1"));
    SaveGridToTextFile(g, messageStore());
    viewer->dateedt->setText(g.cell(row, MessageCol::Date));
    viewer->fromedt->setText(g.cell(row, MessageCol::From));
    viewer->subjectedt->setText(g.cell(row, MessageCol::Subject));
    viewer->messageedt->setPlainText(g.cell(row, MessageCol::Message));
    viewer->toedt->setText(g.cell(row, MessageCol::To));
    viewer->useridedt->setText(g.cell(row, MessageCol::UserID));
    viewer->exec();
}

void setUpNetworkModeMenu(QMainWindow &w, VehicleCommands &commands) {
    // Items go into the existing NetworkMode1 menu; without that menu no item is made.
    auto *menu = w.findChild<QMenu *>(QStringLiteral("NetworkMode1"));
    if (!menu)
        return;
    auto item = [menu](const char *name, const char *caption) {
        QAction *a = menu->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QObject::connect(
        item("DefineNetworkDatabaseStrorageFolder1", "Define Network Database Folder"),
        &QAction::triggered, menu, [] {
            HandlerTrace(mainfrmLabel("DefineNetworkDatabaseStrorageFolder1Click"), [] {
                // Only a folder chosen now is stored: a cancelled chooser changes nothing.
                const QString chosen = prompter().folderName(
                    QStringLiteral("Define Network Database Folder"),
                    settingsIni().readString(Key::NetworkFolder));
                // The value stored is networkFolderValue of the choice, not the path as chosen; a
                // path that is no folder is skipped as well.
                if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
                    settingsIni().writeString(Key::NetworkFolder, networkFolderValue(chosen));
            });
        });
    // The drivers shown follow the database the settings name now.
    QObject::connect(item("DefineDriverDatabase1", "Define Driver Database"), &QAction::triggered,
                     menu, [&commands] {
                         HandlerTrace(mainfrmLabel("DefineDriverDatabase1Click"), [&commands] {
                             const QString chosen = prompter().openFileName(
                                 QStringLiteral("Define Driver Database"), driverDatabaseFolder(),
                                 QStringLiteral("Driver Database (driver.fqd)"));
                             // A cancelled chooser returns empty and changes nothing.
                             if (chosen.isEmpty())
                                 return;
                             settingsIni().writeString(Key::DriverDatabasePath, chosen);
                             commands.driverDatabaseSwitched();
                         });
                     });
    QObject::connect(item("ResetNetworkMode1", "Reset Network Mode"), &QAction::triggered, menu,
                     [menu, &commands] {
                         HandlerTrace(mainfrmLabel("ResetNetworkMode1Click"), [menu, &commands] {
                             resetNetworkMode();
                             commands.driverDatabaseSwitched();
                             // After the reset the whole Network Mode menu is disabled, and then
                             // an OK message is shown.
                             menu->menuAction()->setEnabled(false);
                             prompter().message(Prompter::Icon::Information, QStringLiteral("OK"),
                                                Prompter::Ok);
                         });
                     });
}
} // namespace

namespace {
// The status text panel of the main window: a message line, or empty for -1.
online::StatusSink statusPanel(QMainWindow &w) {
    auto *panel = w.findChild<QLabel *>(QStringLiteral("statbarpanel2"));
    // The panel is looked up once, when the sink is made; with no panel the sink does nothing.
    return [panel](int line) {
        if (!panel)
            return;
        panel->setText(line < 0 ? QString() : mes(line));
        // repaint paints at once, so the line shows while a blocking run keeps the event loop from
        // running.
        panel->repaint();
    };
}

// The hourglass for the life of a run.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The arrow instead of the hourglass while the user is asked in the middle
// of a run; the hourglass comes back after the answer.
struct ArrowWhileAsking {
    ArrowWhileAsking() {
        // Pops every override cursor and counts them. Two nested WaitCursor scopes give lifted 2,
        // and the destructor pushes two hourglasses back, whatever cursors were there before.
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++lifted;
        }
    }
    ~ArrowWhileAsking() {
        for (int i = 0; i < lifted; ++i)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ArrowWhileAsking(const ArrowWhileAsking &) = delete;
    ArrowWhileAsking &operator=(const ArrowWhileAsking &) = delete;
    int lifted = 0;
};

void setUpOnlineDatabase(const ModuleContext &ctx) {
    QMainWindow &w = ctx.window;
    Workspace &ws = ctx.workspace;
    VehicleCommands &commands = ctx.commands;
    // One view is made, owned by the window; the Upload step and the onlinedb action both use its
    // table.
    auto *view = new Tonlinedbfrm(ws, commands, &w);
    ws.steps().setBody(Step::Upload, [&w, &ws, &commands, view] {
        const WaitCursor wait;
        auto *distance = w.findChild<QLabel *>(QStringLiteral("totaldistance"));
        // The environment gathers the view's table and the vehicle profile (empty when none is
        // open). It also takes the total distance text (empty without the label), the fuel grid's
        // Date footer, the rounded average consumption in the number format, and the status sink.
        // The last two parts are callbacks: the yes/no question of message 87 and an information
        // line.
        UploadEnv env{view->table(),
                      openVehicleProfileIni(commands.files()),
                      ws,
                      distance ? distance->text() : QString(),
                      ws.grid(Module::Fuel).footerText(FuelCol::Date),
                      formatSettings().formatNumber(ws.averageConsumptionRounded),
                      statusPanel(w),
                      [] {
                          const ArrowWhileAsking arrow;
                          return prompter().question(mes(87)) == Prompter::Yes;
                      },
                      [](int line) {
                          const ArrowWhileAsking arrow;
                          prompter().information(mes(line));
                      }};
        // The flag is cleared before each run, so a cancel from an earlier transfer does not stop
        // this one.
        transferCancelFlag() = false;
        env.cancel = &transferCancelFlag();
        // Only the NotConfirmed outcome gets a message here, shown with the arrow cursor.
        if (UploadOnlineDb(env).kind == UploadOutcome::NotConfirmed) {
            const ArrowWhileAsking arrow;
            prompter().information(uploadNotConfirmedText());
        }
    });
    if (auto *onlinedb = w.findChild<QAction *>(QStringLiteral("onlinedb")))
        QObject::connect(onlinedb, &QAction::triggered, view, [&w, view] {
            HandlerTrace(mainfrmLabel("onlinedbClick"), [&w, view] {
                // The wait cursor ends with the inner block, so the dialog opens with the normal
                // cursor; it opens maximized, and only when the download returned true.
                bool show = false;
                {
                    const WaitCursor wait;
                    transferCancelFlag() = false;
                    show = DownloadOnlineDb(view->table(), statusPanel(w), &transferCancelFlag());
                }
                if (show) {
                    view->setWindowState(view->windowState() | Qt::WindowMaximized);
                    view->exec();
                }
            });
        });
}
} // namespace

// Runs one message check with callbacks into the window: status panel, send controls, recipient
// boxes and stopping mestimer. The recipient and timer callbacks do nothing when their widget is
// missing.
void runMessageCheck(QMainWindow &w, GridModel &messages) {
    MessageCheckUi ui;
    ui.status = statusPanel(w);
    ui.setSending = [&w](bool on) { setSending(w, on); };
    auto *send = w.findChild<Tsendfrm *>();
    // A which of 1 picks to1 and 2 picks to2; any other value picks to3.
    ui.setRecipient = [send](int which, bool on) {
        if (send)
            (which == 1 ? send->to1 : which == 2 ? send->to2 : send->to3)->setEnabled(on);
    };
    auto *timer = w.findChild<QTimer *>(QStringLiteral("mestimer"));
    ui.stopTimer = [timer] {
        if (timer)
            timer->stop();
    };
    transferCancelFlag() = false;
    ui.cancel = &transferCancelFlag();
    CheckMessages(messages, ui);
}

void setUpOnline(const ModuleContext &ctx) {
    QMainWindow &w = ctx.window;
    installTransferProgress(&w);
    setUpNetworkModeMenu(w, ctx.commands);
    setUpOnlineDatabase(ctx);
    // The progress display, network menu and online database are set up even without a messages
    // page; the rest needs the page.
    auto *page = w.findChild<MessagesPage *>();
    if (!page)
        return;
    // The dialog is created on the window so NewMessage1Click and runMessageCheck can find it with
    // findChild.
    new Tsendfrm(&w);
    auto *viewer = new Tmesfrm(&w);
    GridModel &grid = ctx.workspace.messageGrid();

    // toggled also fires for a programmatic setChecked, so such a change is stored as well.
    QObject::connect(page->allowadminmes, &QCheckBox::toggled, page, [page] {
        messageSwitchClick("allowadminmesClick", Key::AllowAdminMes, page->allowadminmes, false);
    });
    QObject::connect(page->checkadminmes, &QCheckBox::toggled, page, [page] {
        messageSwitchClick("checkadminmesClick", Key::CheckAdminMes, page->checkadminmes, false);
    });
    QObject::connect(page->newmessage, &QCheckBox::toggled, page, [page] {
        messageSwitchClick("newmessageClick", Key::NewMessageNotification, page->newmessage, true);
    });
    QObject::connect(page->button(QStringLiteral("checkmessagebtn")), &QToolButton::clicked, page,
                     [&w, &grid] {
                         HandlerTrace(mainfrmLabel("checkmessagebtnClick"), [&] {
                             // Does nothing unless the AllowAdminMes setting is on.
                             if (settingsIni().readBool(Key::AllowAdminMes))
                                 runMessageCheck(w, grid);
                         });
                     });
    QObject::connect(page->button(QStringLiteral("sendmailbtn")), &QToolButton::clicked, page,
                     [&w] { NewMessage1Click(w); });
    auto *popup = page->popup();
    QObject::connect(popup->findChild<QAction *>(QStringLiteral("NewMessage1")),
                     &QAction::triggered, page, [&w] { NewMessage1Click(w); });
    QObject::connect(page->gridView(), &GridView::cellDoubleClicked, page,
                     [page, viewer](int row, int) {
                         HandlerTrace(mainfrmLabel("NextGrid14DblClick"),
                                      [=] { NextGrid14DblClick(page, viewer, row); });
                     });
    // Edits made in the grid are written to the message store when editing ends.
    QObject::connect(page->gridView(), &GridView::editEnded, page, [&grid] {
        HandlerTrace(mainfrmLabel("NextGrid14EditExit"),
                     [&grid] { SaveGridToTextFile(grid, messageStore()); });
    });
    QObject::connect(
        popup->findChild<QAction *>(QStringLiteral("Delete2")), &QAction::triggered, page,
        [page, &grid] {
            HandlerTrace(mainfrmLabel("Delete2Click"), [&] {
                const int row = page->gridView()->currentRow();
                // Nothing is deleted without a row in range and a Yes to message 1.
                if (row < 0 || row >= grid.rows() || prompter().question(mes(1)) != Prompter::Yes)
                    return;
                grid.deleteRow(row);
                SaveGridToTextFile(grid, messageStore());
            });
        });
    QObject::connect(
        popup->findChild<QAction *>(QStringLiteral("ResetAdminModuleandDownloadAllMessagesAgain1")),
        &QAction::triggered, page, [&w, &grid] {
            HandlerTrace(mainfrmLabel("ResetAdminModuleandDownloadAllMessagesAgain1Click"), [&] {
                grid.clearRows();
                SaveGridToTextFile(grid, messageStore());
                // After the grid and the store are emptied, LastAdminMesID is set to 0, and a
                // check runs at once only if messages are allowed.
                settingsIni().writeInteger(Key::LastAdminMesID, 0);
                if (settingsIni().readBool(Key::AllowAdminMes))
                    runMessageCheck(w, grid);
            });
        });
}
