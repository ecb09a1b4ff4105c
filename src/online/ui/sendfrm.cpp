/*
 * Builds the message composer and sends its message through SendMessage, reporting each outcome.
 * The three To buttons fill hidden fields with the recipient code, name and send type, and decide
 * whether the recipient row and the ban choice show. okbtnClick checks the fields, fills in the
 * sender's id from the settings and adds a block or release command when one is chosen. It then
 * runs the send with Send disabled while status lines go to the main window's status panel.
 */
#include "online/ui/sendfrm.h"
#include "online/ui/transferprogress.h"

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "modules/records/ui/datepicker.h"
#include "online/messagecheck.h"
#include "online/messagesend.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Label whose text is drawn in bold red; it marks the fields that okbtnClick requires.
QLabel *redLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    return l;
}

// The status texts go to the main window's third status panel.
void showStatus(QWidget *from, int line) {
    // The top window is reached through this dialog's parent; without a parent or without the
    // panel label, the status line is dropped.
    QWidget *top = from->parentWidget() ? from->parentWidget()->window() : nullptr;
    auto *panel = top ? top->findChild<QLabel *>(QStringLiteral("statbarpanel2")) : nullptr;
    if (!panel)
        return;
    // A negative line clears the panel. repaint draws the text at once rather than on the next
    // pass of the event loop.
    panel->setText(line < 0 ? QString() : mes(line));
    panel->repaint();
}
} // namespace

Tsendfrm::Tsendfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sendfrm"));
    setWindowTitle(QStringLiteral("Message"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto radio = [this](const char *name, const char *text) {
        auto *r = new QRadioButton(QLatin1String(text), this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    // The date picker is disabled, so the user cannot change the date here.
    datedt = makeDatePicker(QStringLiteral("datedt"), this);
    datedt->setEnabled(false);
    fromedt = edit("fromedt");
    to1 = radio("to1", "developer");
    to2 = radio("to2", "one user");
    to3 = radio("to3", "all users");
    // None of the To buttons is checked at start, so sendtype stays empty and Send reports missing
    // fields until one is clicked.
    for (QRadioButton *r : {to1, to2, to3})
        r->setEnabled(false);
    toedt = edit("toedt");
    useridlbl = redLabel(QStringLiteral("User ID"), this);
    useridlbl->setObjectName(QStringLiteral("useridlbl"));
    usernameedt = edit("usernameedt");
    usernameedt->setEnabled(false);
    userid = edit("userid");
    userid->setEnabled(false);
    subjectedt = edit("subjectedt");
    messageedt = edit("messageedt");
    sendtype = edit("sendtype");
    ban = radio("ban", "user banning");
    unban = radio("unban", "user release after banning");
    noban = radio("noban", "no user banned");
    noban->setChecked(true);
    // Radio buttons with one parent are exclusive as a single set; putting these three in their
    // own group keeps the ban choice apart from the To buttons.
    auto *adminGroup = new QButtonGroup(this);
    for (QRadioButton *r : {ban, unban, noban})
        adminGroup->addButton(r);
    okbtn = new QPushButton(QStringLiteral("Send"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn = new QPushButton(QStringLiteral("Close"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));

    form_ = new QFormLayout;
    QFormLayout *form = form_;
    form->addRow(QStringLiteral("Date"), datedt);
    form->addRow(redLabel(QStringLiteral("From"), this), fromedt);
    auto *to = new QHBoxLayout;
    for (QRadioButton *r : {to1, to2, to3})
        to->addWidget(r);
    form->addRow(QStringLiteral("To"), to);
    form->addRow(useridlbl, toedt);
    form->addRow(redLabel(QStringLiteral("Subject"), this), subjectedt);
    form->addRow(QStringLiteral("Message"), messageedt);
    auto *admin = new QHBoxLayout;
    for (QRadioButton *r : {ban, unban, noban})
        admin->addWidget(r);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okbtn);
    buttons->addWidget(closebtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(admin);
    layout->addLayout(buttons);
    // These hidden fields carry the recipient name, the sender id and the send type, which the To
    // handlers and okbtnClick fill in.
    for (QWidget *w : {static_cast<QWidget *>(usernameedt), static_cast<QWidget *>(userid),
                       static_cast<QWidget *>(sendtype)})
        w->hide();
    showAdminChoice(false, false);
    // Sets the dialog to at least 460 pixels wide and fixes it at the size it has with the
    // recipient row hidden.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    dateField_.add(datedt, ValueKind::Date);
    connect(to1, &QRadioButton::clicked, this, &Tsendfrm::to1Click);
    // It writes the settings (the user's id): a file that cannot be written is reported.
    connect(to2, &QRadioButton::clicked, this,
            [this] { HandlerTrace(QStringLiteral("sendfrm.to2Click"), [this] { to2Click(); }); });
    connect(to3, &QRadioButton::clicked, this, &Tsendfrm::to3Click);
    connect(okbtn, &QPushButton::clicked, this, &Tsendfrm::okbtnClick);
    connect(closebtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsendfrm::showAdminChoice(bool oneUser, bool admin) {
    form_->setRowVisible(toedt, oneUser); // no empty row while hidden
    for (QRadioButton *r : {ban, unban, noban})
        r->setVisible(oneUser && admin);
}

// Each To handler sets a send type: "1" for the developer, "2" for all users, "3" for one user.
void Tsendfrm::to1Click() {
    toedt->setText(QLatin1String(online::DeveloperCode));
    usernameedt->setText(QStringLiteral("Developer"));
    sendtype->setText(QStringLiteral("1"));
    showAdminChoice(false, false);
}

void Tsendfrm::to3Click() {
    toedt->setText(QLatin1String(online::AllUsersCode));
    usernameedt->setText(QStringLiteral("All users"));
    sendtype->setText(QStringLiteral("2"));
    showAdminChoice(false, false);
}

void Tsendfrm::to2Click() {
    // AdminModeTest runs before UserMode is read below.
    AdminModeTest();
    // The recipient id is cleared for the user to type in.
    toedt->clear();
    usernameedt->setText(QStringLiteral("One user"));
    sendtype->setText(QStringLiteral("3"));
    showAdminChoice(true, settingsIni().readString(Key::UserMode, QString()) ==
                              QLatin1String("Admin"));
}

void Tsendfrm::okbtnClick() {
    HandlerTrace(
        QStringLiteral("sendfrm.okbtnClick"),
        [this] {
            const auto missing = [] {
                prompter().message(Prompter::Icon::Information, mes(80), Prompter::Ok);
            };
            // The date goes out as it reads, never another one (where it can
            // be typed at all).
            if (!dateField_.read(this))
                return;
            if (fromedt->text().isEmpty() || subjectedt->text().isEmpty())
                return missing();
            EnsureUserID();
            SettingsIni &ini = settingsIni();
            // The sender id is read after EnsureUserID, with "0000" used if the setting is still
            // missing.
            userid->setText(ini.readString(Key::UserID, QStringLiteral("0000")));
            // The user name is stored only once, from the first From value sent. This happens
            // before the recipient check, so a send that stops there still stores it.
            if (!ini.valueExists(Key::UserName.sectionName(), Key::UserName.keyName()))
                ini.writeString(Key::UserName, fromedt->text());
            if ((to2->isChecked() && toedt->text().isEmpty()) || sendtype->text().isEmpty())
                return missing();
            OutgoingMessage m{datedt->date(),        fromedt->text(),    userid->text(),
                              usernameedt->text(),   toedt->text(),      subjectedt->text(),
                              messageedt->text(),    {}};
            // Ban and release apply only to one user; with noban checked, the command stays empty.
            if (to2->isChecked() && ban->isChecked())
                m.command = QLatin1String(online::BlockCommand);
            else if (to2->isChecked() && unban->isChecked())
                m.command = QLatin1String(online::ReleaseCommand);
            // A block or release command needs the administrator's signing key.
            if (!m.command.isEmpty() && !canSignCommands())
                return missing();
            okbtn->setEnabled(false); // no second Send while this one runs
            // Reset before every send, since a Cancel during an earlier transfer leaves the flag
            // set.
            transferCancelFlag() = false;
            const SendOutcome out = SendMessage(
                m, [this](int line) { showStatus(this, line); }, &transferCancelFlag());
            okbtn->setEnabled(true);
            switch (out.kind) {
            case SendOutcome::Sent:
                accept();
                break;
            case SendOutcome::NoSpecFile:
                prompter().message(Prompter::Icon::Information, mes(77), Prompter::Ok);
                break;
            case SendOutcome::NoCounter:
                prompter().message(Prompter::Icon::Information, mes(79), Prompter::Ok);
                break;
            case SendOutcome::Failed:
                prompter().error(out.error);
                break;
            }
        },
        TraceForm::ExceptionOnly);
    // Repeats the re-enable outside the traced block: when SendMessage throws, the re-enable after
    // it inside the block is skipped.
    okbtn->setEnabled(true);
}
