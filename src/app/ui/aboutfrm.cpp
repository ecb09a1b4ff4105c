/*
 * Builds the modal about dialog: a fixed-size, read-only, disabled text box shows centred lines of
 * product and contact text in light grey on black, with an update-check button and a default OK
 * button below. The constructor registers the dialog with the language manager and the destructor
 * unregisters it, so the two must stay paired. Each show the program asks for writes the running
 * version line over the first block of text. Every handler runs inside HandlerTrace under a label
 * made from the "aboutfrm." prefix and the handler's name.
 */
#include "app/ui/aboutfrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/outsidepages.h"
#include "base/handlertrace.h"
#include "grid/ui/languagemanager.h"

namespace {
// Prefix of every trace label in this dialog; for example, the OK handler traces under
// "aboutfrm.okbtnClick".
const QString form = QStringLiteral("aboutfrm.");

// The lines are joined with newlines, so each entry becomes one block of the text document. The
// empty strings give blank separator lines, and the first entry is the block that FormShow later
// overwrites with the version line.
QString aboutText() {
    return QStringList{
        QStringLiteral("Fendelquist"),
        QStringLiteral("Vehicle records software"),
        QString(),
        QStringLiteral("Copyright \u00a9 the Fendelquist developers."),
        QStringLiteral("This program is provided as is, without warranty of any kind."),
        QStringLiteral("Built with Qt, OpenSSL, libzip, libcurl and libxlsxwriter."),
        QString(),
        QStringLiteral("Questions, ideas and bug reports are welcome:"),
        QString::fromLatin1(outside::ContactAddress),
        QString::fromLatin1(outside::WebsiteLink),
        QString(),
        QStringLiteral("Thank you for using Fendelquist!"),
    }
        .join(u'\n');
}
} // namespace

Taboutfrm::Taboutfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutfrm"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    aboutlist = new QTextEdit(this);
    aboutlist->setObjectName(QStringLiteral("aboutlist"));
    aboutlist->setReadOnly(true);
    // Disabled as well as read-only, so the text can be neither selected nor scrolled. That is why
    // the palette below also sets the Disabled colour group.
    aboutlist->setEnabled(false);
    aboutlist->setFrameShape(QFrame::NoFrame);
    // With a fixed size and both scroll bars off, any text longer than 420 by 250 pixels is cut
    // off and cannot be scrolled into view.
    aboutlist->setFixedSize(420, 250);
    aboutlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aboutlist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Centred light text on black, also while disabled.
    QPalette pal = aboutlist->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::black);
        pal.setColor(group, QPalette::Text, QColor(230, 230, 230));
    }
    aboutlist->setPalette(pal);
    aboutlist->setPlainText(aboutText());
    // Alignment belongs to the blocks that setPlainText has just created, so it is merged in
    // afterwards. A cursor over the whole document gives every line, the blank ones included, the
    // centred format.
    QTextCursor all(aboutlist->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    layout->addWidget(aboutlist);

    auto *row = new QHBoxLayout;
    checkforupdatebtn = new QPushButton(QStringLiteral("Check for Updates"), this);
    checkforupdatebtn->setObjectName(QStringLiteral("checkforupdatebtn"));
    // Update-check is kept from becoming the default button when it has focus, so Enter always
    // reaches OK.
    checkforupdatebtn->setAutoDefault(false);
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setDefault(true);
    row->addWidget(checkforupdatebtn);
    row->addStretch(1);
    row->addWidget(okbtn);
    layout->addLayout(row);
    // The dialog takes its layout's size hint and cannot be resized. It stays as large as the
    // fixed text box plus the button row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(okbtn, &QPushButton::clicked, this, &Taboutfrm::okbtnClick);
    connect(checkforupdatebtn, &QPushButton::clicked, this, &Taboutfrm::checkforupdatebtnClick);
    lngManager().registerForm(this);
    FormCreate();
}

Taboutfrm::~Taboutfrm() {
    lngManager().unregisterForm(this);
}

void Taboutfrm::FormCreate() {
    HandlerTrace(form + QStringLiteral("FormCreate"), [] {});
}

void Taboutfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Only shows the program requests refresh the version line.
    if (!event->spontaneous())
        FormShow();
}

void Taboutfrm::FormShow() {
    HandlerTrace(form + QStringLiteral("FormShow"), [this] {
        // The running program's version, whatever the first line held.
        QTextCursor first(aboutlist->document()->firstBlock());
        // The first block is selected and typed over, so repeated shows replace the version line
        // rather than stack new ones above it.
        first.select(QTextCursor::BlockUnderCursor);
        first.insertText(outside::versionLine());
    });
}

void Taboutfrm::okbtnClick() {
    HandlerTrace(form + QStringLiteral("okbtnClick"), [this] { accept(); });
}

void Taboutfrm::checkforupdatebtnClick() {
    // Unlike the other handlers, this one passes TraceForm::ExceptionOnly to HandlerTrace.
    HandlerTrace(
        form + QStringLiteral("checkforupdatebtnClick"), [] { outside::checkForUpdates(); },
        TraceForm::ExceptionOnly);
}
