/*
 * Builds a fixed-size modal dialog with a row-selecting grid over primoColumns and two buttons.
 * Each click runs through handle, which traces it under the dialog's object name and the handler's
 * name. OK passes the current row to the callback given to setTakeOver and leaves the dialog open.
 * Cancel rejects it.
 */
#include "reports/ui/primofrm.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "reports/primolog.h"

Tprimofrm::Tprimofrm(QWidget *parent)
    : QDialog(parent), grid_(new GridModel(primoColumns(), this)) {
    setObjectName(QStringLiteral("primofrm"));
    setWindowTitle(QStringLiteral("Igo Primo Import Form"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(640, 420);
    auto *layout = new QVBoxLayout(this);
    view_ = new GridView(grid_, this);
    view_->setObjectName(QStringLiteral("NextGrid1"));
    view_->setRowSelect(true);
    view_->setFooterVisible(false);
    view_->setHeaderSorting(false);
    view_->table()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(view_, 1);
    auto *buttons = new QHBoxLayout;
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    // With autoDefault off on both buttons, neither becomes the dialog's default, so Enter presses
    // neither.
    cancelbtn->setAutoDefault(false);
    okbtn = new QPushButton(QStringLiteral("Create Fuel Entry from the Selected Data"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setAutoDefault(false);
    buttons->addWidget(cancelbtn);
    buttons->addStretch(1);
    buttons->addWidget(okbtn);
    layout->addLayout(buttons);

    // Creation is traced as a handler with an empty body, under the name primofrm.FormCreate.
    HandlerTrace(QStringLiteral("primofrm.FormCreate"), [] {});
    connect(okbtn, &QPushButton::clicked, this,
            [this] { handle("okbtnClick", [this] { okbtnClick(); }); });
    connect(cancelbtn, &QPushButton::clicked, this,
            [this] { handle("cancelbtnClick", [this] { reject(); }); });
}

void Tprimofrm::handle(const char *handler, const std::function<void()> &body) {
    // The trace name is, for example, "primofrm.okbtnClick", because the object name was set in
    // the constructor.
    HandlerTrace(objectName() + u'.' + QLatin1String(handler), body);
}

void Tprimofrm::okbtnClick() {
    // The current row counts when several are marked; without one, nothing.
    const int row = view_->currentRow();
    // A row that is out of the grid's range, or an unset callback, makes OK do nothing.
    if (row < 0 || row >= grid_->rows() || !takeOver_)
        return;
    takeOver_(row);
}
