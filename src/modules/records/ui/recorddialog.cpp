#include "modules/records/ui/recorddialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "base/prompter.h"
#include "base/ui/fieldcaption.h"
#include "grid/gridmodel.h"
#include "modules/records/ui/datepicker.h"
#include "vehicle/vehiclecommands.h"

void replaceItemsKeepingText(QComboBox *box, const QStringList &items) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

RecordDialog::RecordDialog(const QString &name, const QString &caption, VehicleCommands &commands,
                           QWidget *parent)
    : QDialog(parent), commands(commands) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    okbtn = named(new QPushButton(QStringLiteral("OK"), this), "okbtn");
    cancelbtn = named(new QPushButton(QStringLiteral("Cancel"), this), "cancelbtn");
    cancelbtn->setAutoDefault(false);
    mandatorylbl = named(new QLabel(QStringLiteral("* mandatory fields!"), this), "mandatorylbl");
    mandatorylbl->setStyleSheet(QStringLiteral("color: red;"));
    editornot = named(new QCheckBox(this), "editornot");
    editornot->hide();
    onClick(cancelbtn, "cancelbtnClick", [this] { cancelbtnClick(); });
}

void RecordDialog::handle(const char *handler, const std::function<void()> &body) {
    HandlerTrace(objectName() + u'.' + QLatin1String(handler),
                 [this, &body] { namingRefusedFields(this, body); });
}

void RecordDialog::onClick(QAbstractButton *b, const char *handler, std::function<void()> body) {
    connect(b, &QAbstractButton::clicked, this,
            [this, handler, body = std::move(body)] { handle(handler, body); });
}

void RecordDialog::onOk(std::function<void()> body) {
    onClick(okbtn, "okbtnClick", [this, body = std::move(body)] {
        if (valueFieldsRead())
            body();
    });
}

void RecordDialog::valueFields(std::span<const ValueColumn> columns,
                               std::initializer_list<std::pair<QWidget *, int>> fields) {
    for (const auto &[field, column] : fields)
        for (const ValueColumn &vc : columns)
            if (vc.column == column && !vc.freeText)
                valueFields_.emplace_back(field, vc.kind);
}

namespace {

// A field the user can get at: enabled, open to typing, and shown, or on a
// tab page that is not in front.
bool reachable(const QWidget *field, const QWidget *dialog) {
    if (!field->isEnabled())
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(field); edit && edit->isReadOnly())
        return false;
    for (const QWidget *w = field; w && w != dialog; w = w->parentWidget()) {
        const QWidget *stack = w->parentWidget();
        const bool tabPage = stack && qobject_cast<const QTabWidget *>(stack->parentWidget());
        if (w->isHidden() && !tabPage)
            return false;
    }
    return true;
}

// Puts the tab pages holding `field` in front.
void bringIntoView(QWidget *field, const QWidget *dialog) {
    for (QWidget *w = field; w && w != dialog; w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr))
            if (const int i = tabs->indexOf(w); i >= 0)
                tabs->setCurrentIndex(i);
    }
}

} // namespace

bool RecordDialog::valueFieldsRead() {
    const FormatSettings &fs = formatSettings();
    QStringList refusals;
    QWidget *first = nullptr;
    for (const auto &[field, kind] : valueFields_) {
        if (!reachable(field, this))
            continue;
        QString refusal;
        if (auto *picker = qobject_cast<QDateEdit *>(field)) {
            if (const auto typed = claimUnreadDateText(picker))
                refusal = dateRefusal(picker, *typed);
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
            const QString text = edit->text();
            if (!text.trimmed().isEmpty() && !FormatRecord::readValue(text, kind, fs)) {
                const QString caption = fieldCaption(field);
                refusal = (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) +
                          (kind == ValueKind::Number
                               ? QStringLiteral("\"%1\" is not a number of the form %2.")
                                     .arg(text, fs.formatNumber(1234.5))
                               : QStringLiteral("\"%1\" is not a date of the form %2.")
                                     .arg(text, dateFormShown()));
            }
        }
        if (refusal.isEmpty())
            continue;
        refusals << refusal;
        if (!first)
            first = field;
    }
    if (!first)
        return true;
    prompter().warning(refusals.join(u'\n'));
    bringIntoView(first, this);
    first->setFocus(Qt::OtherFocusReason);
    return false;
}

int RecordDialog::targetRow(GridModel &grid) const {
    if (!editornot->isChecked())
        return grid.addRow();
    const int row = selectedRow ? selectedRow() : -1;
    return row >= 0 && row < grid.rows() ? row : -1;
}

void RecordDialog::writeRecord(GridModel &grid, const QStringList &cells) {
    const int row = targetRow(grid);
    if (row < 0)
        return;
    for (int c = 0; c < cells.size(); ++c)
        grid.setCell(row, c, cells[c]);
    accept();
    commands.saveIfAutoSave();
}

QLabel *RecordDialog::mandatoryCaption(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QBoxLayout *RecordDialog::buttonRow(std::initializer_list<QWidget *> extra) {
    auto *row = new QHBoxLayout;
    row->addWidget(mandatorylbl);
    row->addStretch(1);
    for (QWidget *w : extra)
        row->addWidget(w);
    row->addWidget(okbtn);
    row->addWidget(cancelbtn);
    return row;
}

void RecordDialog::setTabChain(std::initializer_list<QWidget *> widgets) {
    QWidget *const *w = widgets.begin();
    for (size_t i = 1; i < widgets.size(); ++i)
        setTabOrder(w[i - 1], w[i]);
}
