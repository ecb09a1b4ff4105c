/*
 * Builds the list manager dialog over the value list's grid: a toolbar with add, edit and delete
 * buttons and a group filter, the grid with a context menu that saves its column layout, and Save
 * and Cancel buttons. Every showing reloads the list file and takes a snapshot of the table. Save
 * writes the file, refreshes the snapshot, runs the update callback and accepts, while Cancel or
 * closing a visible manager restores the snapshot. Entries are added and edited in one reused
 * Taddlistfrm, and a static pointer remembers the last constructed manager so that addListItems
 * can drive it unseen.
 */
#include "storage/ui/listfrm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/ui/dialogplacement.h"
#include "grid/gridlayout.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "platform/platform.h"
#include "storage/ui/addlistfrm.h"

namespace {
QString label(const char *handler) {
    return QStringLiteral("listfrm.") + QLatin1String(handler);
}
QString layoutFile() {
    return platform::programFile(QStringLiteral("listgrid.ini"));
}
// The same suffix is handed to both loading and saving of the grid layout, so the two name the
// layout alike.
const QString layoutSuffix = QStringLiteral("TASK");

// A QPointer clears itself when its dialog is destroyed, so instance() gives null rather than a
// dangling pointer; each constructor overwrites it.
QPointer<Tlistfrm> &current() {
    static QPointer<Tlistfrm> p;
    return p;
}
} // namespace

Tlistfrm::Tlistfrm(ValueList &list, QWidget *parent) : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("listfrm"));
    setWindowTitle(QStringLiteral("List Manager"));
    setModal(true);
    current() = this;

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    auto button = [this, tools](const char *name, const char *hint, const char *icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(themeIcon(QLatin1String(icon), this));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        tools->addWidget(b);
        return b;
    };
    addlistbtn = button("addlistbtn", "New List Entry", "list-add");
    editlistbtn = button("editlistbtn", "Edit List Entry", "document-edit");
    deletelistbtn = button("deletelistbtn", "Delete List Entry", "edit-delete");
    // Edit and delete stay off until a grid cell is clicked, and go off again after a delete.
    editlistbtn->setEnabled(false);
    deletelistbtn->setEnabled(false);
    tools->addStretch(1);

    auto *filter = new QGroupBox(QStringLiteral("Filter"), this);
    filter->setObjectName(QStringLiteral("filtergrp"));
    auto *filterRow = new QHBoxLayout(filter);
    filterRow->setContentsMargins(4, 0, 4, 0);
    filtertext = new QComboBox(filter);
    filtertext->setObjectName(QStringLiteral("filtertext"));
    // The empty first item means no filter, so combo index i stands for group i-1; applyFilter
    // relies on this offset.
    filtertext->addItem(QString());
    filtertext->addItems(ValueList::groupNames());
    filtertext->setMaxVisibleItems(20);
    filterRow->addWidget(filtertext);
    filterbtn = new QToolButton(filter);
    filterbtn->setObjectName(QStringLiteral("filterbtn"));
    filterbtn->setToolTip(QStringLiteral("Filter"));
    filterbtn->setIcon(themeIcon(QStringLiteral("view-filter"), this));
    filterbtn->setAutoRaise(true);
    filterRow->addWidget(filterbtn);
    tools->addWidget(filter);
    layout->addLayout(tools);

    NextGrid1 = new GridView(&list_.grid(), this);
    NextGrid1->setObjectName(QStringLiteral("NextGrid1"));
    layout->addWidget(NextGrid1, 1);
    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("listpopup"));
    QMenu *admin = popup->addMenu(QStringLiteral("Administration"));
    admin->setObjectName(QStringLiteral("listpopupAdministration"));
    SaveTableSettings3 = admin->addAction(QStringLiteral("Save Table Settings"));
    SaveTableSettings3->setObjectName(QStringLiteral("SaveTableSettings3"));
    NextGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup->exec(NextGrid1->mapToGlobal(pos)); });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    okbtn = new QPushButton(QStringLiteral("Save"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    // Neither button is auto-default, so pressing Enter in the dialog neither saves nor cancels
    // it.
    okbtn->setAutoDefault(false);
    cancelbtn->setAutoDefault(false);
    bottom->addWidget(okbtn);
    bottom->addWidget(cancelbtn);
    layout->addLayout(bottom);

    // One entry dialog is kept for the manager's whole life; prepareNew or prepareEdit resets it
    // before each exec.
    addlistfrm = new Taddlistfrm(list_, this);

    connect(addlistbtn, &QToolButton::clicked, this, &Tlistfrm::addlistbtnClick);
    connect(editlistbtn, &QToolButton::clicked, this, &Tlistfrm::editlistbtnClick);
    connect(deletelistbtn, &QToolButton::clicked, this, &Tlistfrm::deletelistbtnClick);
    connect(filterbtn, &QToolButton::clicked, this, &Tlistfrm::filterbtnClick);
    connect(okbtn, &QPushButton::clicked, this, &Tlistfrm::okbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Tlistfrm::cancelbtnClick);
    connect(SaveTableSettings3, &QAction::triggered, this, &Tlistfrm::SaveTableSettings3Click);
    connect(NextGrid1, &GridView::cellClicked, this, &Tlistfrm::NextGrid1CellClick);
    resize(760, 520);
}

Tlistfrm::~Tlistfrm() = default;

Tlistfrm *Tlistfrm::instance() {
    return current();
}

void Tlistfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tlistfrm::FormShow() {
    HandlerTrace(label("FormShow"), [this] {
        // Taken first, so that Cancel puts back the table in force even when
        // the file below cannot be read.
        shownWith_ = list_.snapshot();
        // A missing file returns false and leaves the table as it was; the second snapshot then
        // records whatever table is in force.
        list_.load(ValueList::filePath());
        shownWith_ = list_.snapshot();
        if (QFileInfo(layoutFile()).isFile())
            LoadGridLayoutFromIni(list_.grid(), layoutFile(), layoutSuffix);
    });
}

// Gives -1 when the view has no current row or that row lies past the table's last row, and the
// callers then do nothing.
int Tlistfrm::selectedRow() const {
    const int row = NextGrid1->currentRow();
    return row >= 0 && row < list_.grid().rows() ? row : -1;
}

void Tlistfrm::addlistbtnClick() {
    HandlerTrace(label("addlistbtnClick"), [this] {
        addlistfrm->prepareNew();
        // Add Items opens the form while this manager stays hidden.
        centreOnOwner(addlistfrm);
        addlistfrm->exec();
    });
}

void Tlistfrm::editlistbtnClick() {
    HandlerTrace(label("editlistbtnClick"), [this] {
        const int row = selectedRow();
        if (row < 0)
            return;
        addlistfrm->prepareEdit(row);
        addlistfrm->exec();
    });
}

void Tlistfrm::deletelistbtnClick() {
    HandlerTrace(label("deletelistbtnClick"), [this] {
        const int row = selectedRow();
        if (row < 0)
            return;
        // Only an explicit Yes deletes. The row leaves the in-memory table only, so it reaches the
        // file on Save and is undone by Cancel.
        if (prompter().question(mes(1)) != Prompter::Yes)
            return;
        list_.grid().deleteRow(row);
        editlistbtn->setEnabled(false);
        deletelistbtn->setEnabled(false);
    });
}

void Tlistfrm::filterbtnClick() {
    HandlerTrace(label("filterbtnClick"),
                 [this] { list_.applyFilter(filtertext->currentIndex()); });
}

void Tlistfrm::okbtnClick() {
    HandlerTrace(label("okbtnClick"), [this] {
        if (!list_.save(ValueList::filePath()))
            return; // the user kept the file; the manager stays as it is
        // The snapshot follows the written table, so a later reject restores what was just saved
        // rather than the older table.
        shownWith_ = list_.snapshot();
        // Nothing is refreshed when no callback was set, as with the temporary manager of
        // addListItems.
        if (updateLists_)
            updateLists_();
        accept();
    });
}

void Tlistfrm::cancelbtnClick() {
    HandlerTrace(label("cancelbtnClick"), [this] { reject(); });
}

void Tlistfrm::reject() {
    // A cancelled manager leaves the table as it was shown, so its changes
    // never reach the file through a later save from a record dialog.
    if (isVisible())
        list_.restore(shownWith_);
    QDialog::reject();
}

void Tlistfrm::SaveTableSettings3Click() {
    HandlerTrace(label("SaveTableSettings3Click"),
                 [this] { SaveGridLayoutToIni(list_.grid(), layoutFile(), layoutSuffix); });
}

void Tlistfrm::NextGrid1CellClick() {
    HandlerTrace(label("NextGrid1CellClick"), [this] {
        editlistbtn->setEnabled(true);
        deletelistbtn->setEnabled(true);
    });
}

// Both clicks run synchronously. The first execs the entry dialog and returns when it closes; the
// second saves and closes through okbtnClick, even when the entry was cancelled.
void addListItems() {
    Tlistfrm *manager = Tlistfrm::instance();
    std::unique_ptr<Tlistfrm> temporary;
    if (!manager) {
        // The temporary manager registers itself as current() and is destroyed on return, which
        // sets current() back to null.
        temporary = std::make_unique<Tlistfrm>();
        manager = temporary.get();
    }
    manager->addlistbtn->click();
    manager->okbtn->click();
}
