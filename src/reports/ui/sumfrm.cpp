/*
 * Builds and runs the modal comparison window: a bold header over a grid bound to
 * `comparison.table`, with a popup menu whose four commands act on that table. Every command, the
 * grid's click on the inactivity column and each showing go through `handle`, which runs the body
 * under a `HandlerTrace` labelled "sumfrm.<handler>". Each showing reloads the comparison and then
 * applies the saved column layout when its file exists. `setUpComparisonWindow` creates the one
 * form under the main window, gives it the body of the `StatSaving` step, and opens it from a
 * toolbar action and an Extras menu item.
 */
#include "reports/ui/sumfrm.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "grid/gridlayout.h"
#include "grid/ui/modulepage.h"
#include "reports/gridexport.h"
#include "reports/ui/exportdialog.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

Tsumfrm::Tsumfrm(Workspace &workspace, QToolButton *disabledbtn, QWidget *parent)
    : QDialog(parent), ws_(workspace), disabledbtn_(disabledbtn) {
    setObjectName(QStringLiteral("sumfrm"));
    setWindowTitle(QStringLiteral("All Vehicle Summary Form"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setSizeGripEnabled(true);

    headerpanel = new QLabel(QStringLiteral("Vehicle Comparison"), this);
    headerpanel->setObjectName(QStringLiteral("headerpanel"));
    QFont big = headerpanel->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    headerpanel->setFont(big);

    // The grid displays `comparison.table` itself, and the formatter asks `NextGrid1CellFormating`
    // for the look of every cell as it is drawn.
    NextGrid1 = new GridView(&comparison.table, this);
    NextGrid1->setObjectName(QStringLiteral("NextGrid1"));
    NextGrid1->setRowSelect(true);
    NextGrid1->setIndicatorVisible(true);
    NextGrid1->setFooterVisible(false);
    NextGrid1->setCellFormatter(
        [this](int row, int col, CellFormat &f) { NextGrid1CellFormating(row, col, f); });

    allcarpopup = new QMenu(this);
    allcarpopup->setObjectName(QStringLiteral("allcarpopup"));
    QMenu *admin = allcarpopup->addMenu(QStringLiteral("Administration"));
    admin->setObjectName(QStringLiteral("Administration1"));
    auto entry = [](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    TntMenuItem8 = entry(admin, "TntMenuItem8", "Save Table Settings");
    allcarpopup->addSeparator();
    ChangeActivityoftheSelectedVehicle1 = entry(allcarpopup, "ChangeActivityoftheSelectedVehicle1",
                                                "Change Activity of the Selected Vehicle");
    allcarpopup->addSeparator();
    DeleteRow1 = entry(allcarpopup, "DeleteRow1", "Delete Row");
    allcarpopup->addSeparator();
    Export1 = entry(allcarpopup, "Export1", "Export");
    // For a scroll area such as the table, the requested position is in viewport coordinates, so
    // it is mapped from the viewport to place the popup under the cursor.
    NextGrid1->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid1->table(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                allcarpopup->popup(NextGrid1->table()->viewport()->mapToGlobal(pos));
            });
    // Each action runs its member function through `handle` under the given handler name, so a
    // failure is reported with that name.
    auto command = [this](QAction *a, const char *handler, void (Tsumfrm::*body)()) {
        connect(a, &QAction::triggered, this,
                [=, this] { handle(handler, [=, this] { (this->*body)(); }); });
    };
    command(TntMenuItem8, "TntMenuItem8Click", &Tsumfrm::TntMenuItem8Click);
    command(ChangeActivityoftheSelectedVehicle1, "ChangeActivityoftheSelectedVehicle1Click",
            &Tsumfrm::ChangeActivityoftheSelectedVehicle1Click);
    command(DeleteRow1, "DeleteRow1Click", &Tsumfrm::DeleteRow1Click);
    command(Export1, "Export1Click", &Tsumfrm::Export1Click);
    // The "Inactive Vehicle" check box toggles at a click, as the popup's
    // command does (the click has selected its row).
    connect(NextGrid1, &GridView::cellClicked, this, [this](int, int col) {
        if (col == ComparisonCol::InactiveVehicle)
            handle("NextGrid1CellClick", [this] { ChangeActivityoftheSelectedVehicle1Click(); });
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headerpanel);
    layout->addWidget(NextGrid1, 1);
    resize(1240, 520);
}

void Tsumfrm::handle(const char *handler, const std::function<void()> &body) {
    HandlerTrace(QStringLiteral("sumfrm.") + QLatin1String(handler), body);
}

// The base handler runs first, then `FormShow`, so the table is read again at every showing and
// not only the first.
void Tsumfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

// The current row counts only while it lies inside the table and is actually selected. With 5
// rows, a current row of 5 gives -1, and so does a current row with no selection.
int Tsumfrm::selectedRow() const {
    const int row = NextGrid1->currentRow();
    return row >= 0 && row < comparison.table.rows() &&
                   NextGrid1->table()->selectionModel()->isRowSelected(row, {})
               ? row
               : -1;
}

// `exec` blocks until the window closes.
void Tsumfrm::sumbtnClick() {
    exec();
}

// A read failure is held back until the layout has been applied and any note sent, and is only
// then thrown as `EReadError`. The grid therefore still gets its saved columns when the data could
// not be read.
void Tsumfrm::FormShow() {
    QString error, note;
    try {
        comparison.reload(&note);
    } catch (const FqException &e) {
        error = e.message();
    }
    const QString layout = ComparisonTable::layoutPath();
    if (QFileInfo::exists(layout))
        LoadGridLayoutFromIni(comparison.table, layout, ComparisonTable::LayoutSuffix);
    if (!note.isEmpty())
        emit ws_.events().statusNote(note);
    if (!error.isEmpty())
        throw EReadError(error);
}

void Tsumfrm::TntMenuItem8Click() {
    // Else a cut-off change of the table, finished later, puts back the
    // layout file it staged over this layout.
    ComparisonTable::finishInterruptedChange();
    SaveGridLayoutToIni(comparison.table, ComparisonTable::layoutPath(),
                        ComparisonTable::LayoutSuffix);
}

// The writability check comes before the row lookup. With no selected row, nothing changes.
// `disabledbtn_` may be null when the main window has no such button, and otherwise its visibility
// follows the vehicle's new state.
void Tsumfrm::ChangeActivityoftheSelectedVehicle1Click() {
    comparison.refuseUnlessWritable();
    const int row = selectedRow();
    if (row < 0)
        return;
    const bool inactive = comparison.toggleActivity(row, ws_);
    if (disabledbtn_)
        disabledbtn_->setVisible(inactive);
}

// The row is deleted only when the user answers Yes to message 1.
void Tsumfrm::DeleteRow1Click() {
    comparison.refuseUnlessWritable();
    const int row = selectedRow();
    if (row < 0)
        return;
    if (prompter().question(mes(1)) == Prompter::Yes)
        comparison.deleteRow(row);
}

void Tsumfrm::Export1Click() {
    TracedGridExportSource source(comparison.table, 13, QStringLiteral("mxAnyExport1"),
                                  QStringLiteral("sumfrm"), TraceForm::Full);
    runExport(this, source);
}

// The column is ignored, so every cell of a row gets the look chosen for that row as of today's
// date. `Plain` leaves the format as the grid passed it.
void Tsumfrm::NextGrid1CellFormating(int row, int, CellFormat &format) {
    switch (comparisonLook(comparison.table, row, QDate::currentDate())) {
    case ComparisonLook::Inactive:
        format.text = palette().color(QPalette::Disabled, QPalette::Text);
        format.strikeOut = true;
        break;
    case ComparisonLook::Overdue:
        format.text = QColor(0xFF, 0x00, 0x00);
        break;
    case ComparisonLook::InTime:
        format.text = QColor(0x00, 0x00, 0x00);
        break;
    case ComparisonLook::Plain:
        break;
    }
}

// The form is parented to the main window and lives as long as it does. The `StatSaving` body
// holds the workspace by reference and sends the vehicle name, the summary and the fuel grid's
// odometer footer.
Tsumfrm *setUpComparisonWindow(const ModuleContext &ctx) {
    Workspace &ws = ctx.workspace;
    auto *form = new Tsumfrm(ws, ctx.window.findChild<QToolButton *>(QStringLiteral("disabledbtn")),
                             &ctx.window);
    ws.steps().setBody(Step::StatSaving, [&ws, form] {
        form->comparison.statSaving(ws.vehicleName(), ws.summary,
                                    ws.grid(Module::Fuel).footerText(FuelCol::Odometer));
    });
    auto open = [form] {
        HandlerTrace(mainfrmLabel("sumbtnClick"), [form] { form->sumbtnClick(); });
    };
    // If no "onlinedb" action exists, `before` is null and `insertAction` appends the button at
    // the end. The button and the menu item are each added only when the toolbar or menu is found
    // by name. Both are connected with the form as context, so they stop firing if the form is
    // destroyed.
    if (auto *top = ctx.window.findChild<QToolBar *>(QStringLiteral("toppanel"))) {
        // With the documents, before the online buttons.
        QAction *before = top->findChild<QAction *>(QStringLiteral("onlinedb"));
        auto *sumbtn = new QAction(themeIcon(QStringLiteral("x-office-spreadsheet"), top),
                                   QStringLiteral("Comparison"), top);
        sumbtn->setObjectName(QStringLiteral("sumbtn"));
        sumbtn->setToolTip(QStringLiteral("Summary Data about All Vehicle"));
        top->insertAction(before, sumbtn);
        QObject::connect(sumbtn, &QAction::triggered, form, open);
    }
    if (auto *extras = ctx.window.menuBar()->findChild<QMenu *>(QStringLiteral("Extras1"))) {
        QAction *item = extras->addAction(QStringLiteral("Comparison"));
        item->setObjectName(QStringLiteral("Comparison1"));
        QObject::connect(item, &QAction::triggered, form, open);
    }
    return form;
}
