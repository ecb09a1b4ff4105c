/*
 * Builds the shared frame of a record dialog: OK and Cancel buttons, a red note on mandatory
 * fields, and a hidden check box that chooses between editing the selected row and adding a new
 * one. Each button click runs through handle, which traces it by the dialog's name and the
 * handler's name and runs its body inside namingRefusedFields. OK's body runs only when
 * valueFieldsRead returns true. writeRecord then picks the row, writes the cells, closes the
 * dialog and saves when a cell changed. valueFields must come before an edit is written, since
 * writeCells passes on the columns it keeps.
 */
#include "modules/records/ui/recorddialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/handlertrace.h"
#include "base/ui/fieldcaption.h"
#include "grid/gridmodel.h"
#include "modules/records/recordcells.h"
#include "vehicle/vehiclecommands.h"

// Clearing the box also empties its edit text, so the text is read first and set again over the
// new items.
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
    // Cancel does not become the default button when it has the focus, so Enter stays with OK.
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
    valueFields_.add(columns, fields);
    valueColumns_ = columns;
}

int RecordDialog::targetRow(GridModel &grid) const {
    // Unchecked, the dialog adds a new row and writes into it.
    if (!editornot->isChecked())
        return grid.addRow();
    // Editing needs a row inside the grid: with no callback, or a row out of range (5 in a grid of
    // 5 rows), the result is -1, and writeRecord writes nothing and leaves the dialog open.
    const int row = selectedRow ? selectedRow() : -1;
    return row >= 0 && row < grid.rows() ? row : -1;
}

void RecordDialog::writeRecord(GridModel &grid, const QStringList &cells) {
    const int row = targetRow(grid);
    if (row < 0)
        return;
    const bool changed = writeCells(grid, row, cells);
    accept();
    // The dialog closes even when an edit changed no cell; only a change is saved.
    if (changed)
        commands.saveIfAutoSave();
}

bool RecordDialog::writeCells(GridModel &grid, int row, std::span<const QString> cells) {
    if (editornot->isChecked())
        return editRowCells(grid, row, cells, valueColumns_);
    // A new row takes the cells by position, column c from cells[c]; grid columns past the last
    // cell are not touched.
    for (int c = 0; c < int(cells.size()); ++c)
        grid.setCell(row, c, cells[size_t(c)]);
    return true;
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
    // Each widget comes after the one before it in the tab order; with fewer than two widgets
    // nothing is set.
    QWidget *const *w = widgets.begin();
    for (size_t i = 1; i < widgets.size(); ++i)
        setTabOrder(w[i - 1], w[i]);
}
