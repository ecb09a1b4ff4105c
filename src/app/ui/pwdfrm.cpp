/*
 * Builds two modal password dialogs that share one frame: one sets or clears the stored login
 * password and the two login switches, the other asks for the password at start-up. Both keep only
 * the salted key that passwordhash::hash makes, written through an IniFile batch. The login
 * dialog's ask() clears its fields, picks checking or setting a new password by whether the stored
 * key is well formed, runs exec and returns matched_. Closing goes through closeEvent, which ends
 * the dialog as Accepted only after matched_ was set.
 */
#include "app/ui/pwdfrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "app/passwordhash.h"
#include "base/handlertrace.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/ui/dialogplacement.h"
#include "grid/ui/languagemanager.h"
#include "grid/ui/modulepage.h"

namespace {
// The header both dialogs share: a picture and the caption "Password".
QWidget *header(QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("headerpanel"));
    w->setAutoFillBackground(true);
    // The header takes the palette's highlight colours, so it stands apart from the form below it
    // in any theme.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
    w->setPalette(pal);
    auto *row = new QHBoxLayout(w);
    auto *picture = new QLabel(w);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(themeIcon(QStringLiteral("dialog-password"), w).pixmap(32, 32));
    auto *caption = new QLabel(QStringLiteral("Password"), w);
    caption->setObjectName(QStringLiteral("headerlabel"));
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    caption->setFont(f);
    row->addWidget(picture);
    row->addWidget(caption, 1);
    return w;
}

// Each password field hides what is typed and is at least 220 pixels wide, so both dialogs line up
// alike.
QLineEdit *passwordEdit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(220);
    return e;
}

// Both dialogs: the header, the fields `fill` adds and OK and Cancel, in a
// window of fixed size.
template <class Dialog> void buildFrame(Dialog *d, const std::function<void(QFormLayout *)> &fill) {
    // Dialog must have okbtn and cancelbtn members; `fill` runs before the buttons are made, so it
    // must not touch them.
    d->setModal(true);
    auto *layout = new QVBoxLayout(d);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header(d));
    auto *form = new QFormLayout;
    form->setContentsMargins(12, 8, 12, 4);
    fill(form);
    layout->addLayout(form);
    d->okbtn = new QPushButton(QStringLiteral("OK"), d);
    d->okbtn->setObjectName(QStringLiteral("okbtn"));
    // Enter runs OK; Cancel is kept from becoming the default when it has focus, so Enter never
    // cancels by accident.
    d->okbtn->setDefault(true);
    d->cancelbtn = new QPushButton(QStringLiteral("Cancel"), d);
    d->cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    d->cancelbtn->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch(1);
    row->addWidget(d->cancelbtn);
    row->addWidget(d->okbtn);
    layout->addLayout(row);
    // The window takes the layout's size hint, so rows that Tpwdfrm hides later shrink the dialog
    // instead of leaving a gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Paired with unregisterForm in each destructor.
    lngManager().registerForm(d);
}

// Prefixes of the trace labels, giving for example "pwdfrm.okbtnClick".
const QString setForm = QStringLiteral("setpwdfrm.");
const QString loginForm = QStringLiteral("pwdfrm.");
} // namespace

// ---------------------------------------------------------------------------
// Set Password Login

Tsetpwdfrm::Tsetpwdfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("setpwdfrm"));
    setWindowTitle(QStringLiteral("Set Password Login"));
    buildFrame(this, [this](QFormLayout *form) {
        pwd1 = passwordEdit(this, "pwd1");
        pwd2 = passwordEdit(this, "pwd2");
        form->addRow(QStringLiteral("Password"), pwd1);
        form->addRow(QStringLiteral("Password again"), pwd2);
        usepwd = new QCheckBox(QStringLiteral("Apply Password Protected Login"), this);
        usepwd->setObjectName(QStringLiteral("usepwd"));
        form->addRow(usepwd);
    });
    connect(okbtn, &QPushButton::clicked, this, &Tsetpwdfrm::okbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Tsetpwdfrm::cancelbtnClick);
    // Runs after both buttons are connected; it only traces.
    FormCreate();
}

Tsetpwdfrm::~Tsetpwdfrm() {
    lngManager().unregisterForm(this);
}

void Tsetpwdfrm::FormCreate() {
    HandlerTrace(setForm + QStringLiteral("FormCreate"), [] {});
}

void Tsetpwdfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show the program asks for clears the fields; a show from the window system, such as
    // restoring from minimised, keeps what was typed.
    if (!event->spontaneous())
        FormShow();
}

void Tsetpwdfrm::FormShow() {
    HandlerTrace(setForm + QStringLiteral("FormShow"), [this] {
        pwd1->clear();
        pwd2->clear();
        usepwd->setChecked(false);
        pwd1->setFocus();
    });
}

void Tsetpwdfrm::okbtnClick() {
    HandlerTrace(setForm + QStringLiteral("okbtnClick"), [this] {
        // A confirmation that does not match changes nothing: the protection
        // in force stays as it is.
        if (pwd1->text() != pwd2->text()) {
            // The dialog stays open, so the user can type the confirmation again.
            prompter().warning(mes(64));
            return;
        }
        const QString password = pwd1->text();
        // Example: the box checked with an empty password gives `on` false, so an empty key and
        // both switches false are written, warning 64 shows and the dialog still closes as
        // accepted.
        const bool on = usepwd->isChecked() && !password.isEmpty();
        SettingsIni &ini = settingsIni();
        // The three writes are collected and committed together, so the key and the switches
        // change as one.
        IniFile::Batch batch(ini);
        // Only a salted key is kept; an empty password stores nothing that
        // could match.
        batch.writeString(Key::Login::Password.sectionName(), Key::Login::Password.keyName(),
                          password.isEmpty() ? QString() : passwordhash::hash(password));
        // Both switches always get the same value.
        batch.writeBool(Key::Pst.sectionName(), Key::Pst.keyName(), on);
        batch.writeBool(Key::Lgn.sectionName(), Key::Lgn.keyName(), on);
        batch.commit();
        if (on)
            prompter().information(mes(63));
        else
            prompter().warning(mes(64));
        accept();
    });
}

void Tsetpwdfrm::cancelbtnClick() {
    HandlerTrace(setForm + QStringLiteral("cancelbtnClick"), [this] { reject(); });
}

// ---------------------------------------------------------------------------
// Password Protected Login

Tpwdfrm::Tpwdfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pwdfrm"));
    setWindowTitle(QStringLiteral("Password Protected Login"));
    // Asked while the start-up window may still stand above everything.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildFrame(this, [this](QFormLayout *form) {
        // Kept so that ask() and okbtnClick can later hide or show the rows of the new-password
        // label and the second field.
        form_ = form;
        nopwdlabel = new QLabel(
            QStringLiteral("No usable login password is stored: none was set, or it is damaged "
                           "or of an unknown form. Type a new password twice to set it and go on."),
            this);
        nopwdlabel->setObjectName(QStringLiteral("nopwdlabel"));
        nopwdlabel->setWordWrap(true);
        nopwdlabel->setMaximumWidth(360);
        form->addRow(nopwdlabel);
        pwd1 = passwordEdit(this, "pwd1");
        form->addRow(QStringLiteral("Password"), pwd1);
        pwd2 = passwordEdit(this, "pwd2");
        form->addRow(QStringLiteral("Password again"), pwd2);
    });
    connect(okbtn, &QPushButton::clicked, this, &Tpwdfrm::okbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Tpwdfrm::cancelbtnClick);
}

Tpwdfrm::~Tpwdfrm() {
    lngManager().unregisterForm(this);
}

bool Tpwdfrm::ask() {
    matched_ = false;
    pwd1->clear();
    pwd2->clear();
    // The second field and its explanation appear when the stored value is not a well-formed key:
    // empty, damaged or of an unknown form.
    showNewPasswordFields(
        !passwordhash::isWellFormed(settingsIni().readString(Key::Login::Password, QString())));
    pwd1->setFocus();
    // Asked at start-up, before the main window shows.
    centreOnOwner(this);
    // Blocks until done() ends the dialog; matched_ then holds the outcome whichever way it
    // closed.
    exec();
    return matched_;
}

void Tpwdfrm::showNewPasswordFields(bool on) {
    settingNew_ = on;
    // Hides or shows the whole row, its label with it.
    form_->setRowVisible(nopwdlabel, on);
    form_->setRowVisible(pwd2, on);
}

// The new password is kept as its salted key, as "Set Password Login" keeps
// it; the login switches stay as they are.
void Tpwdfrm::setNewPassword() {
    const QString password = pwd1->text();
    // An empty password or a confirmation that differs stores nothing and leaves the dialog open
    // to try again.
    if (password.isEmpty() || password != pwd2->text()) {
        prompter().warning(mes(64));
        return;
    }
    IniFile::Batch batch(settingsIni());
    batch.writeString(Key::Login::Password.sectionName(), Key::Login::Password.keyName(),
                      passwordhash::hash(password));
    batch.commit();
    prompter().information(mes(63));
    matched_ = true;
    // With matched_ already true, closeEvent ends the dialog as Accepted.
    close();
}

void Tpwdfrm::okbtnClick() {
    HandlerTrace(loginForm + QStringLiteral("okbtnClick"), [this] {
        if (settingNew_) {
            setNewPassword();
            return;
        }
        const QString stored = settingsIni().readString(Key::Login::Password, QString());
        // Each of the four results of verify returns from its own case.
        switch (passwordhash::verify(pwd1->text(), stored)) {
        case passwordhash::Check::Match:
            matched_ = true;
            close(); // the close check finds the match and lets it close
            return;
        case passwordhash::Check::Mismatch:
            // Selecting the text lets the next attempt replace it by simply typing.
            pwd1->selectAll(); // no message: the user may try again
            return;
        case passwordhash::Check::NoPassword:
        case passwordhash::Check::Unreadable:
            // Removed or damaged since the dialog opened.
            showNewPasswordFields(true);
            return;
        }
    });
}

void Tpwdfrm::cancelbtnClick() {
    // Cancel ends the dialog as rejected at once, without passing through closeEvent.
    HandlerTrace(loginForm + QStringLiteral("cancelbtnClick"), [this] { done(QDialog::Rejected); });
}

void Tpwdfrm::FormCloseQuery() {
    // Traced only: closing is never refused, and without a match the program ends.
    HandlerTrace(loginForm + QStringLiteral("FormCloseQuery"), [] {});
}

void Tpwdfrm::closeEvent(QCloseEvent *event) {
    FormCloseQuery();
    event->accept(); // closing is never refused
    // Accepted only when a match or a new password set matched_; every other close counts as
    // rejected.
    done(matched_ ? QDialog::Accepted : QDialog::Rejected);
}

void Tpwdfrm::reject() {
    // Escape and other rejects go through close, so closeEvent alone decides the result.
    close();
}
