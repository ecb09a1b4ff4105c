/*
 * Shows and saves two free-text notebooks, one in the program folder and one beside the open
 * vehicle's files. logbtnClick prepares the vehicle tab and runs exec; each showing then goes
 * through showEvent to FormShow, which reloads both memos from their files and sets the flags for
 * the pages that were read. okbtnClick writes only the pages those flags mark, in one
 * writeLogbookFiles call, and only then accepts.
 */
#include "reports/ui/logfrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "modules/records/ui/memofield.h"
#include "platform/platform.h"
#include "reports/logbook.h"
#include "storage/readonlyset.h"
#include "vehicle/workspace.h"

namespace {
// Creates a memo that fills its page through a new layout, with no wrapping and both scroll bars
// always shown, so long lines scroll sideways.
QPlainTextEdit *memo(const char *name, QWidget *page) {
    auto *m = new QPlainTextEdit(page);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m);
    return m;
}
} // namespace

Tlogfrm::Tlogfrm(Workspace &workspace, QWidget *parent) : QDialog(parent), ws_(workspace) {
    setObjectName(QStringLiteral("logfrm"));
    setWindowTitle(QStringLiteral("LogBook"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // Fixed at 620 by 480 pixels; the tab widget is later added with stretch 1 and so takes the
    // spare height.
    setFixedSize(620, 480);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("LogBook"), this);
    title->setObjectName(QStringLiteral("titlelabel"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pagecontrol"));
    gentab = new QWidget(pages);
    gentab->setObjectName(QStringLiteral("gentab"));
    vehtab = new QWidget(pages);
    vehtab->setObjectName(QStringLiteral("vehtab"));
    memo1 = memo("memo1", gentab);
    memo2 = memo("memo2", vehtab);
    pages->addTab(gentab, QStringLiteral("General"));
    // The vehicle tab has no title until logbtnClick sets it to the vehicle's name.
    pages->addTab(vehtab, QString());
    layout->addWidget(pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    // Neither button is auto-default, so Return in the dialog presses neither of them.
    cancelbtn->setAutoDefault(false);
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setAutoDefault(false);
    buttons->addWidget(cancelbtn);
    buttons->addWidget(okbtn);
    layout->addLayout(buttons);

    connect(okbtn, &QPushButton::clicked, this,
            [this] { handle("okbtnClick", [this] { okbtnClick(); }); });
    connect(cancelbtn, &QPushButton::clicked, this,
            [this] { handle("cancelbtnClick", [this] { reject(); }); });
}

void Tlogfrm::handle(const char *handler, const std::function<void()> &body) {
    // The trace label is the object name and the handler, e.g. "logfrm.okbtnClick".
    HandlerTrace(objectName() + u'.' + QLatin1String(handler), body);
}

QString Tlogfrm::vehicleNotesFile() const {
    // Empty when no vehicle is open; FormShow then skips the vehicle notes.
    return ws_.isOpen() ? ws_.vehicleFile(QStringLiteral("_log.dat")) : QString();
}

void Tlogfrm::logbtnClick() {
    pages->setTabText(pages->indexOf(vehtab), ws_.vehicleName());
    pages->setTabEnabled(pages->indexOf(vehtab), ws_.isOpen());
    // With the vehicle page disabled, the general page is made current so the dialog never opens
    // on a disabled tab.
    if (!ws_.isOpen())
        pages->setCurrentWidget(gentab);
    exec();
}

void Tlogfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs after the base show handling on every showing, so the memos always hold the files'
    // current text.
    handle("FormShow", [this] { FormShow(); });
}

void Tlogfrm::FormShow() {
    // Both flags and both memos are reset first, so a page whose read throws stays empty and
    // read-only.
    generalRead_ = vehicleRead_ = false;
    for (QPlainTextEdit *m : {memo1, memo2}) {
        m->clear();
        m->setReadOnly(true);
    }
    // Each file is read on its own: a failure of one leaves the other usable,
    // and the first failure is reported once both were tried.
    std::optional<FqException> failure;
    try {
        setMemoText(memo1, readLogbookFile(platform::programFile(QStringLiteral("log.dat"))));
        memo1->setReadOnly(false);
        generalRead_ = true;
    } catch (const FqException &e) {
        failure = e;
    }
    if (const QString file = vehicleNotesFile(); !file.isEmpty()) {
        try {
            setMemoText(memo2, readLogbookFile(file));
            // The notes of a vehicle open read-only are shown, not written.
            vehicleRead_ = ReadOnlySet::refusal(file).isEmpty();
            // ReadOnlySet gives an empty refusal only for a file that may be written; only then is
            // the memo editable and the vehicle notes marked for writing.
            memo2->setReadOnly(!vehicleRead_);
        } catch (const FqException &e) {
            if (!failure)
                failure = e;
        }
    }
    // The first failure leaves through handle's HandlerTrace only after both pages were set up.
    if (failure)
        throw *failure;
}

// mayWriteVehicle_ is asked only when the vehicle notes were read, so with no open vehicle or a
// read-only one it is never consulted.
void Tlogfrm::okbtnClick() {
    // Both files or neither: on a failure the dialog stays open with the texts.
    if (vehicleRead_ && mayWriteVehicle_ && !mayWriteVehicle_())
        return;
    // An empty path stands for a page that was not read; both texts are passed in one call.
    writeLogbookFiles(generalRead_ ? platform::programFile(QStringLiteral("log.dat")) : QString(),
                      memoFieldText(memo1), vehicleRead_ ? vehicleNotesFile() : QString(),
                      memoFieldText(memo2));
    accept();
}
