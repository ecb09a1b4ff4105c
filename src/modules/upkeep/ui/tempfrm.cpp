/*
 * Builds the templates dialog and runs its handlers. The file buttons load and write the list's
 * lines through MaintenanceTemplate, the item box and Add insert lines into the list, and Create
 * turns the lines into new rows of the maintenance grid. The current file lives only in the status
 * bar label, which currentFile and setCurrentFile read and write. Each showing runs FormShow,
 * which refills the candidate box, empties the list through newbtnClick and resets the date and
 * odometer. Every button and list click runs inside HandlerTrace under a name prefixed with
 * "tempfrm.".
 */
#include "modules/upkeep/ui/tempfrm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "grid/gridmodel.h"
#include "grid/ui/modulepage.h"
#include "modules/records/ui/datepicker.h"
#include "modules/upkeep/maintenancetemplate.h"
#include "modules/upkeep/ui/maintenancepage.h"
#include "platform/platform.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/workspace.h"

namespace {
// The file-dialog filter shared by Open and Save As, which both start in the program folder.
const QString Filter = QStringLiteral("maintenance template file (*.mtemp)");

// Makes a dialog button with its object name, caption and tooltip. With autoDefault off, a button
// does not become the default just by taking focus, so Enter in the item box or the odometer field
// does not press it.
QPushButton *button(QWidget *parent, const char *name, const char *caption, const char *hint) {
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QLatin1String(hint));
    b->setAutoDefault(false);
    return b;
}
} // namespace

Ttempfrm::Ttempfrm(Workspace &workspace, QWidget *parent) : QDialog(parent), ws_(workspace) {
    setObjectName(QStringLiteral("tempfrm"));
    setWindowTitle(QStringLiteral("Maintenance Templates"));
    setModal(true);

    newbtn = button(this, "newbtn", "New", "New Template");
    openbtn = button(this, "openbtn", "Open", "Open Template");
    savebtn = button(this, "savebtn", "Save", "Save Template");
    saveasbtn = button(this, "saveasbtn", "Save As", "Save As Template");
    closebtn = button(this, "closebtn", "Close", "Close Template Form");
    templist = new QListWidget(this);
    templist->setObjectName(QStringLiteral("templist"));
    deletebtn = button(this, "deletebtn", "Delete", "Delete Template Entry");
    renamebtn = button(this, "renamebtn", "Rename", "Rename Template Entry");
    tempitemlist = new QComboBox(this);
    tempitemlist->setObjectName(QStringLiteral("tempitemlist"));
    // Typed text is never added to the box's own items by Enter; only Add puts it in the template,
    // and only the list editor extends the candidates.
    tempitemlist->setEditable(true);
    tempitemlist->setInsertPolicy(QComboBox::NoInsert);
    tempitemlist->setMinimumWidth(260);
    addbtn = button(this, "addbtn", "Add Item to the Template", "");
    addtolistbtn = button(this, "addtolistbtn", "Add Item to the List", "Add New Item");
    dateitem = makeDatePicker(QStringLiteral("dateitem"), this);
    odometer = new QLineEdit(this);
    odometer->setObjectName(QStringLiteral("odometer"));
    entrybtn = button(this, "entrybtn", "Create Entries from this Template in the Maintenance Module",
                      "Create maintenance Entries from this Template");
    // The status bar holds one stretched, centred label whose text is the current file path.
    tempbar = new QStatusBar(this);
    tempbar->setObjectName(QStringLiteral("tempbar"));
    tempbar->setSizeGripEnabled(false);
    fileLabel_ = new QLabel(tempbar);
    fileLabel_->setAlignment(Qt::AlignCenter);
    tempbar->addWidget(fileLabel_, 1);

    auto *files = new QHBoxLayout;
    for (QPushButton *b : {newbtn, openbtn, savebtn, saveasbtn})
        files->addWidget(b);
    files->addStretch(1);
    files->addWidget(closebtn);

    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(deletebtn);
    lineButtons->addWidget(renamebtn);
    lineButtons->addStretch(1);

    auto *item = new QHBoxLayout;
    item->addWidget(tempitemlist, 1);
    item->addWidget(addbtn);
    item->addWidget(addtolistbtn);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 0);
    entry->addWidget(dateitem, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("Odometer"), this), 1, 0);
    entry->addWidget(odometer, 1, 1);
    entry->addWidget(entrybtn, 2, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(templist, 1);
    layout->addLayout(lineButtons);
    layout->addLayout(item);
    layout->addLayout(entry);
    layout->addWidget(tempbar);
    resize(620, 520);

    // Starts like a new, fileless template: Save As, Add and Create are off, and Delete and Rename
    // stay off until a line is clicked.
    saveasbtn->setEnabled(false);
    enableEditing(false);

    // Connects a button to a member handler and wraps the call in handle so that it is traced
    // under the given name; the button, name and member pointer are captured by value.
    auto click = [this](QPushButton *b, const char *handler, void (Ttempfrm::*cmd)()) {
        connect(b, &QPushButton::clicked, this,
                [=, this] { handle(handler, [=, this] { (this->*cmd)(); }); });
    };
    click(newbtn, "newbtnClick", &Ttempfrm::newbtnClick);
    click(openbtn, "openbtnClick", &Ttempfrm::openbtnClick);
    click(savebtn, "savebtnClick", &Ttempfrm::savebtnClick);
    click(saveasbtn, "saveasbtnClick", &Ttempfrm::saveasbtnClick);
    click(closebtn, "closebtnClick", &Ttempfrm::closebtnClick);
    click(deletebtn, "deletebtnClick", &Ttempfrm::deletebtnClick);
    click(renamebtn, "renamebtnClick", &Ttempfrm::renamebtnClick);
    click(addbtn, "addbtnClick", &Ttempfrm::addbtnClick);
    click(addtolistbtn, "addtolistbtnClick", &Ttempfrm::addtolistbtnClick);
    click(entrybtn, "entrybtnClick", &Ttempfrm::entrybtnClick);
    // Create reads the date and the odometer through these fields against the maintenance value
    // columns before it makes any row.
    entryFields_.add(MaintenanceCol::ValueColumns,
                     {{dateitem, MaintenanceCol::Date}, {odometer, MaintenanceCol::Odometer}});
    connect(templist, &QListWidget::itemClicked, this,
            [this] { handle("templistClick", [this] { templistClick(); }); });
}

// Runs a handler body through HandlerTrace, labelled for example "tempfrm.savebtnClick".
void Ttempfrm::handle(const char *handler, const std::function<void()> &body) {
    HandlerTrace(QStringLiteral("tempfrm.") + QLatin1String(handler), body);
}

// FormShow runs after the base show at every showing, so each exec starts from an empty, fileless
// template.
void Ttempfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

QString Ttempfrm::currentFile() const {
    return fileLabel_->text();
}

void Ttempfrm::setCurrentFile(const QString &path) {
    fileLabel_->setText(path);
}

// Reads the lines back in their displayed order; Save and Create both use this order.
QStringList Ttempfrm::lines() const {
    QStringList out;
    for (int i = 0; i < templist->count(); ++i)
        out << templist->item(i)->text();
    return out;
}

// Sorts a copy with listsBefore; stable_sort keeps lines that compare equal in the order they were
// given.
void Ttempfrm::setLines(const QStringList &lines) {
    QStringList sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), MaintenanceTemplate::listsBefore);
    templist->clear();
    templist->addItems(sorted);
}

// Add and Create need a template with a file (Save or Open gives it one).
void Ttempfrm::enableEditing(bool on) {
    // Delete and Rename are turned off whatever `on` is: after a change of template no line is
    // selected yet.
    for (QPushButton *b : {addbtn, entrybtn})
        b->setEnabled(on);
    deletebtn->setEnabled(false);
    renamebtn->setEnabled(false);
}

// Clearing the box would drop the text being typed, so it is saved first and put back after the
// value-list candidates are loaded.
void Ttempfrm::fillCandidates() {
    const QString typed = tempitemlist->currentText();
    tempitemlist->clear();
    tempitemlist->addItems(MaintenanceTemplate::candidates(valueList()));
    tempitemlist->setEditText(typed);
}

// The order matters: the candidates come first, then newbtnClick empties the list and the file.
// After that the date becomes today and the odometer takes the text of the fuel grid's Odometer
// footer.
void Ttempfrm::FormShow() {
    fillCandidates();
    newbtnClick();
    dateitem->setDate(QDate::currentDate());
    odometer->setText(ws_.grid(Module::Fuel).footerText(FuelCol::Odometer));
}

void Ttempfrm::newbtnClick() {
    templist->clear();
    setCurrentFile({});
    saveasbtn->setEnabled(false);
    enableEditing(false);
}

// An empty name (cancel) leaves everything as it was. A name that is not an existing file shows an
// error and also changes nothing.
void Ttempfrm::openbtnClick() {
    const QString file =
        prompter().openFileName(QStringLiteral("Open"), platform::programFolder(), Filter);
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        prompter().error(mes(2));
        return;
    }
    setLines(MaintenanceTemplate::read(file)); // a file that does not read changes nothing
    setCurrentFile(file);
    savebtn->setEnabled(true);
    saveasbtn->setEnabled(true);
    enableEditing(true);
}

// When a current file is set and still exists, the lines are written straight to it. Otherwise, as
// for a new template or a file removed since it was opened, the step falls through to Save As.
void Ttempfrm::savebtnClick() {
    const QString file = currentFile();
    if (!file.isEmpty() && QFileInfo::exists(file))
        MaintenanceTemplate::write(lines(), file);
    else
        saveasbtnClick();
    saveasbtn->setEnabled(true);
    addbtn->setEnabled(true);
    entrybtn->setEnabled(true);
}

// Writes the lines to a newly chosen file and makes it the current one; a cancelled dialog keeps
// the current file.
void Ttempfrm::saveasbtnClick() {
    const QString chosen =
        prompter().saveFileName(QStringLiteral("Save As"), platform::programFolder(), Filter);
    if (chosen.isEmpty())
        return;
    const QString file = MaintenanceTemplate::saveAsName(chosen);
    // The file dialog asked about the name typed, not about the one with the
    // extension appended.
    if (file != chosen && QFileInfo::exists(file) &&
        prompter().question(QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                                .arg(QDir::toNativeSeparators(file))) != Prompter::Yes)
        return;
    MaintenanceTemplate::write(lines(), file);
    setCurrentFile(file);
}

// An empty box adds nothing. Otherwise the text goes in at the index sortedPosition computes from
// the current lines.
void Ttempfrm::addbtnClick() {
    const QString text = tempitemlist->currentText();
    if (text.isEmpty())
        return;
    templist->insertItem(int(MaintenanceTemplate::sortedPosition(lines(), text)), text);
}

// Lets the user edit the value list, then refills the candidates while keeping what is typed in
// the box.
void Ttempfrm::addtolistbtnClick() {
    addListItems();
    fillCandidates();
}

// Delete and Rename become available only when the clicked line is both current and selected.
void Ttempfrm::templistClick() {
    if (templist->currentItem() && templist->currentItem()->isSelected()) {
        deletebtn->setEnabled(true);
        renamebtn->setEnabled(true);
    }
}

// Deleting the QListWidgetItem removes it from the list. The current row is then cleared, so the
// buttons wait for the next click on a line.
void Ttempfrm::deletebtnClick() {
    QListWidgetItem *item = templist->currentItem();
    if (!item || !item->isSelected())
        return;
    delete item;
    templist->setCurrentRow(-1);
    deletebtn->setEnabled(false);
    renamebtn->setEnabled(false);
}

// Edits the text in place; a cancelled prompt or an empty answer keeps the old text. Either way
// Delete and Rename go off again.
void Ttempfrm::renamebtnClick() {
    QListWidgetItem *item = templist->currentItem();
    if (!item || !item->isSelected())
        return;
    QString text = item->text();
    // The line keeps its place until the template is opened again.
    if (prompter().inputText(QString(), QString(), text) && !text.isEmpty())
        item->setText(text);
    deletebtn->setEnabled(false);
    renamebtn->setEnabled(false);
}

// The rows go in as they are: no recompute and no save follow; each cell
// written marks the vehicle changed. Nothing is made while the date or the
// odometer holds what its column cannot read.
void Ttempfrm::entrybtnClick() {
    if (!entryFields_.read(this))
        return;
    GridModel &grid = ws_.grid(Module::Maintenance);
    // entryRows gives one list of cells per new row, indexed by maintenance column; empty cells
    // are left unwritten in the added row.
    for (const QStringList &cells :
         MaintenanceTemplate::entryRows(lines(), dateitem->date(), odometer->text())) {
        const int row = grid.addRow();
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                grid.setCell(row, c, cells[c]);
    }
    // accept closes the dialog and ends its exec once all rows are in.
    accept();
}

void Ttempfrm::closebtnClick() {
    reject();
}

// The form is a child of the main window, so Qt deletes it with the window. If no maintenance page
// or no templatebtn is found, the form is still made, but nothing here opens it.
Ttempfrm *setUpTemplateWindow(const ModuleContext &ctx) {
    auto *form = new Ttempfrm(ctx.workspace, &ctx.window);
    if (auto *page = ctx.window.findChild<MaintenancePage *>())
        if (QToolButton *b = page->button(QStringLiteral("templatebtn")))
            QObject::connect(b, &QToolButton::clicked, form, [form] {
                // exec shows the form modally, traced under a main-form label.
                HandlerTrace(mainfrmLabel("templatebtnClick"), [form] { form->exec(); });
            });
    return form;
}
