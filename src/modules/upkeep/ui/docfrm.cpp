/*
 * Builds the Documents window: a grid over the shared document table, row colours that depend on
 * whether each attachment file exists, and buttons that add, edit, delete and open entries. Each
 * showing reloads the table through readState_, applies a saved column layout and reports the
 * load's note or error. While the last load failed, add, edit and delete show that error instead
 * of changing the table. Add and edit go through one Tadddocfrm, which works on the same table and
 * asks this window for the selected row. setUpDocumentWindow makes the window and hooks it into
 * the main window's toolbar and Extras menu.
 */
#include "modules/upkeep/ui/docfrm.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "grid/gridlayout.h"
#include "grid/ui/modulepage.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/repaintwatch.h"
#include "modules/upkeep/documenttable.h"
#include "modules/upkeep/ui/adddocfrm.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

// ---------------------------------------------------------------- colours

DocumentRowColours::DocumentRowColours(GridView *view)
    : QObject(view), view_(view), watch_(new RepaintWatch(view)) {
    setObjectName(QStringLiteral("NextGrid1Colours"));
    // Every painted cell goes through format; the object is a child of the view, so it lives as
    // long as the formatter it installs.
    view->setCellFormatter([this](int row, int col, CellFormat &f) { format(row, col, f); });
}

// The table paints row by row, so the last row's look serves its other
// cells; a network folder makes each lookup slow.
void DocumentRowColours::format(int row, int, CellFormat &format) {
    // When the watch reports the cache stale, the cached row is dropped and the next cell looks
    // its file up again.
    if (watch_->takeStale())
        cachedRow_ = -1;
    // For example, the cells of row 4 come in one after another: the first one does the lookup,
    // the rest reuse cached_, and row 5 then starts a new lookup.
    if (row != cachedRow_) {
        const GridModel &grid = *view_->model();
        // Counted for lookups(), one per row looked up.
        ++lookups_;
        const DocumentLook look =
            documentLook(grid, row, attachmentExists(grid.cell(row, DocumentCol::Attachment)));
        CellFormat f;
        f.strikeOut = look.strikeOut;
        f.bold = look.missing;
        // A missing file gives red, every other row black; bold follows the same flag.
        f.text = look.missing ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00);
        cached_ = f;
        cachedRow_ = row;
    }
    // The whole cached format replaces the one passed in, whatever the column.
    format = cached_;
}

// ---------------------------------------------------------------- window

namespace {
// Makes a themed icon button whose tooltip and text are the same hint; autoDefault is off, so it
// does not take the Enter key when it has focus.
QPushButton *button(QWidget *parent, const char *name, const char *hint, const char *icon) {
    auto *b = new QPushButton(QIcon::fromTheme(QLatin1String(icon)), QString(), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QLatin1String(hint));
    b->setText(QLatin1String(hint));
    b->setAutoDefault(false);
    return b;
}
} // namespace

Tdocfrm::Tdocfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : QDialog(parent), table(documentColumns()), ws_(workspace) {
    setObjectName(QStringLiteral("docfrm"));
    setWindowTitle(QStringLiteral("Documents"));
    setModal(true);
    setSizeGripEnabled(true);

    auto *header = new QLabel(QStringLiteral("Vehicle and Driver specific documents"), this);
    header->setObjectName(QStringLiteral("headerpanel"));
    QFont big = header->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    header->setFont(big);

    addlistbtn = button(this, "addlistbtn", "New Document Entry", "list-add");
    editlistbtn = button(this, "editlistbtn", "Edit Document Entry", "document-edit");
    deletelistbtn = button(this, "deletelistbtn", "Delete Document Entry", "edit-delete");
    attachmentbtn = button(this, "attachmentbtn", "Attach Document", "mail-attachment");
    activedocs = new QCheckBox(QStringLiteral("Only Active Vehicle Documents"), this);
    activedocs->setObjectName(QStringLiteral("activedocs"));

    NextGrid1 = new GridView(&table, this);
    NextGrid1->setObjectName(QStringLiteral("NextGrid1"));
    NextGrid1->setRowSelect(true);
    NextGrid1->setIndicatorVisible(true);
    NextGrid1->setFooterVisible(false);
    docopup = new QMenu(this);
    docopup->setObjectName(QStringLiteral("docopup"));
    QMenu *admin = docopup->addMenu(QStringLiteral("Administration"));
    admin->setObjectName(QStringLiteral("Administration1"));
    QAction *saveLayout = admin->addAction(QStringLiteral("Save Table Settings"));
    saveLayout->setObjectName(QStringLiteral("TntMenuItem8"));
    // The menu is raised by the grid's inner table, whose request position is in viewport
    // coordinates, hence the mapping below.
    NextGrid1->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid1->table(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                docopup->popup(NextGrid1->table()->viewport()->mapToGlobal(pos));
            });
    // Parented to NextGrid1, so it is deleted together with the grid.
    colours = new DocumentRowColours(NextGrid1);

    auto *buttons = new QHBoxLayout;
    for (QWidget *b : {addlistbtn, editlistbtn, deletelistbtn, attachmentbtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(activedocs);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(buttons);
    layout->addWidget(NextGrid1, 1);
    resize(1000, 560);

    // One dialog, made once and reused; because it shares table, its writes show in the grid at
    // once.
    adddocfrm = new Tadddocfrm(table, ws_, commands, this);
    // The dialog asks for the selected row when OK is pressed, not when it opens.
    adddocfrm->selectedRow = [this] { return selectedRow(); };

    // Connects a button to a member handler, which runs through handle so it is traced under its
    // handler name.
    auto click = [this](QPushButton *b, const char *handler, void (Tdocfrm::*cmd)()) {
        connect(b, &QPushButton::clicked, this,
                [=, this] { handle(handler, [=, this] { (this->*cmd)(); }); });
    };
    click(addlistbtn, "addlistbtnClick", &Tdocfrm::addlistbtnClick);
    click(editlistbtn, "editlistbtnClick", &Tdocfrm::editlistbtnClick);
    click(deletelistbtn, "deletelistbtnClick", &Tdocfrm::deletelistbtnClick);
    click(attachmentbtn, "attachmentbtnClick", &Tdocfrm::attachmentbtnClick);
    connect(activedocs, &QCheckBox::clicked, this,
            [this] { handle("activedocsClick", [this] { activedocsClick(); }); });
    connect(saveLayout, &QAction::triggered, this,
            [this] { handle("TntMenuItem8Click", [this] { TntMenuItem8Click(); }); });
    connect(NextGrid1, &GridView::cellClicked, this,
            [this] { handle("NextGrid1CellClick", [this] { NextGrid1CellClick(); }); });
    // The row buttons stay off until a cell is clicked.
    setRowButtons(false);
}

void Tdocfrm::handle(const char *handler, const std::function<void()> &body) {
    // Every handler runs inside HandlerTrace with a label starting docfrm.
    HandlerTrace(QStringLiteral("docfrm.") + QLatin1String(handler), body);
}

void Tdocfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs after the base showEvent, so the reload happens on each showing.
    handle("FormShow", [this] { FormShow(); });
}

int Tdocfrm::selectedRow() const {
    const int row = NextGrid1->currentRow();
    // The current row counts only when it lies inside the table and is selected; for example,
    // current row 3 after a reload to 2 rows gives -1.
    return row >= 0 && row < table.rows() &&
                   NextGrid1->table()->selectionModel()->isRowSelected(row, {})
               ? row
               : -1;
}

void Tdocfrm::setRowButtons(bool on) {
    // Add stays enabled; only the buttons that need a selected row are switched.
    for (QPushButton *b : {editlistbtn, deletelistbtn, attachmentbtn})
        b->setEnabled(on);
}

bool Tdocfrm::tableWritable() const {
    // An empty error means the last load worked.
    if (readState_.error().isEmpty())
        return true;
    // The stored load error is shown again, and the caller returns without touching the table.
    prompter().error(readState_.error());
    return false;
}

void Tdocfrm::docbtnClick() {
    // The row buttons are turned off before each opening, since no row is selected yet; exec
    // blocks until the window closes.
    setRowButtons(false);
    exec();
}

// The filter of "Only Active Vehicle Documents" is not applied again: every
// row shows until the box is clicked.
void Tdocfrm::FormShow() {
    QString error, note;
    try {
        // The load runs through readState_, which keeps the error that tableWritable checks; note
        // collects a message from the load.
        readState_.reload(table,
                          [&] { return DocumentTable::load(table, DocumentTable::path(), &note); });
    } catch (const FqException &e) {
        // Only FqException is caught, so the layout and the note still go through before the error
        // is thrown at the end.
        error = e.message();
    }
    // The saved layout is applied only when its file exists.
    if (QFileInfo::exists(DocumentTable::layoutPath()))
        LoadGridLayoutFromIni(table, DocumentTable::layoutPath(), DocumentTable::LayoutSuffix);
    if (!note.isEmpty())
        emit ws_.events().statusNote(note);
    // Thrown last, as EReadError, so the layout and the note are already done.
    if (!error.isEmpty())
        throw EReadError(error);
}

void Tdocfrm::addlistbtnClick() {
    if (!tableWritable())
        return;
    // Empty fields and a clear editornot, so the dialog's OK adds a new row.
    adddocfrm->fill({});
    adddocfrm->editornot->setChecked(false);
    adddocfrm->exec();
}

void Tdocfrm::editlistbtnClick() {
    const int row = selectedRow();
    if (row < 0 || !tableWritable())
        return;
    // Filled from the selected row; the dialog's OK reads the selection again and rewrites that
    // row.
    adddocfrm->fill(documentFields(table, row));
    adddocfrm->editornot->setChecked(true);
    adddocfrm->exec();
}

// The table is written whatever the answer, as it always was; a table that
// did not read is never written.
void Tdocfrm::deletelistbtnClick() {
    const int row = selectedRow();
    if (row < 0 || !tableWritable())
        return;
    // Only Yes removes the row and turns the row buttons off, since no row stays selected.
    if (prompter().question(mes(1)) == Prompter::Yes) {
        table.deleteRow(row);
        setRowButtons(false);
    }
    DocumentTable::save(table);
}

void Tdocfrm::attachmentbtnClick() {
    const int row = selectedRow();
    // Without a selected row nothing opens.
    if (row >= 0)
        openAttachment(table.cell(row, DocumentCol::Attachment));
}

void Tdocfrm::NextGrid1CellClick() {
    const int row = selectedRow();
    // Edit and delete are enabled on any cell click, even when selectedRow gives -1; their
    // handlers check the row again.
    editlistbtn->setEnabled(true);
    deletelistbtn->setEnabled(true);
    // Open Attachment is enabled only for a selected row whose file exists.
    attachmentbtn->setEnabled(row >= 0 &&
                              attachmentExists(table.cell(row, DocumentCol::Attachment)));
}

void Tdocfrm::activedocsClick() {
    // When the box is clear, an empty name is passed instead of the current vehicle.
    filterDocumentsByVehicle(table, activedocs->isChecked() ? ws_.vehicleName() : QString());
}

void Tdocfrm::TntMenuItem8Click() {
    // Else a cut-off write of the table, finished later, puts back the
    // layout file it staged over this layout.
    DocumentTable::finishInterruptedWrite();
    // Written to the same layout file and suffix that FormShow reads.
    SaveGridLayoutToIni(table, DocumentTable::layoutPath(), DocumentTable::LayoutSuffix);
}

Tdocfrm *setUpDocumentWindow(const ModuleContext &ctx) {
    // The window is a child of the main window and is not shown here.
    auto *form = new Tdocfrm(ctx.workspace, ctx.commands, &ctx.window);
    auto open = [form] {
        // Opening is traced under the main window's label, not a docfrm one.
        HandlerTrace(mainfrmLabel("docbtnClick"), [form] { form->docbtnClick(); });
    };
    // Both hooks are optional: if the toolbar or the menu is not found, that way in is simply not
    // wired.
    if (auto *top = ctx.window.findChild<QToolBar *>(QStringLiteral("toppanel"))) {
        // Beside the vehicle file commands, before the mail button.
        QAction *before = top->findChild<QAction *>(QStringLiteral("emailbtn"));
        auto *docbtn = new QAction(themeIcon(QStringLiteral("folder-documents"), top),
                                   QStringLiteral("Documents"), top);
        docbtn->setObjectName(QStringLiteral("docbtn"));
        docbtn->setToolTip(QStringLiteral("Handling of Vehicle and Driver specific documents"));
        // With no emailbtn found, before is null and insertAction appends the button at the end.
        top->insertAction(before, docbtn);
        QObject::connect(docbtn, &QAction::triggered, form, open);
    }
    if (auto *extras = ctx.window.menuBar()->findChild<QMenu *>(QStringLiteral("Extras1"))) {
        QAction *item = extras->addAction(QStringLiteral("Documents"));
        item->setObjectName(QStringLiteral("Documents1"));
        QObject::connect(item, &QAction::triggered, form, open);
    }
    // The toolbar button and the menu item both call the same open lambda.
    return form;
}
