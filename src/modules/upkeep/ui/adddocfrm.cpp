/*
 * Runs the dialog that adds or rewrites one entry of the shared document table. The opener fills
 * the fields with fill and sets editornot, and the dialog gets the row to edit from the
 * selectedRow callback. On each show, FormShow refills the type and driver lists. OK reads the
 * fields back, writes the row, saves the whole table, and closes only when that save succeeds,
 * undoing its own change otherwise.
 */
#include "modules/upkeep/ui/adddocfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "grid/gridmodel.h"
#include "modules/records/recordcells.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "modules/upkeep/documenttable.h"
#include "storage/drivernamelist.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/workspace.h"

Tadddocfrm::Tadddocfrm(GridModel &table, Workspace &workspace, VehicleCommands &commands,
                       QWidget *parent)
    : RecordDialog(QStringLiteral("adddocfrm"), QStringLiteral("Document Form"), commands, parent),
      table_(table), ws_(workspace) {
    doctype = recordListBox(this, "doctype");
    vehiclespecific =
        named(new QCheckBox(QStringLiteral("Vehicle Specific Document"), this), "vehiclespecific");
    vehicle = named(new QLineEdit(this), "vehicle");
    // Display only: the text comes from vehiclespecificClick or from fill, never from typing.
    vehicle->setEnabled(false);
    vehicle->setReadOnly(true);
    driver = recordListBox(this, "driver");
    identification = named(new QLineEdit(this), "identification");
    attachment = named(new QLineEdit(this), "attachment");
    attachmentbtn = named(new QPushButton(QStringLiteral("..."), this), "attachmentbtn");
    // Keeps the picker button from taking the Enter key when it has focus.
    attachmentbtn->setAutoDefault(false);
    active = named(new QCheckBox(QStringLiteral("Active"), this), "active");
    comment = commentBox(this, "comment");
    addnamebtn = addItemsButton(this);

    auto *grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its field on the current row and moves row on; the checkbox-only rows are
    // added by hand in column 1.
    auto add = [&](QWidget *caption, QWidget *field) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(mandatoryCaption(QStringLiteral("Document Type"), this), doctype);
    grid->addWidget(vehiclespecific, row++, 1);
    add(new QLabel(QStringLiteral("Vehicle"), this), vehicle);
    add(new QLabel(QStringLiteral("Driver"), this), driver);
    add(new QLabel(QStringLiteral("Identification Number"), this), identification);
    add(mandatoryCaption(QStringLiteral("Attachment"), this),
        fieldWith(attachment, attachmentbtn, this));
    grid->addWidget(active, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comment"), this), row, 0, Qt::AlignTop);
    grid->addWidget(comment, row++, 1);
    grid->setColumnMinimumWidth(1, 280);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({addnamebtn}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // vehicle is left out of the chain because it is disabled and read-only.
    setTabChain({doctype, vehiclespecific, driver, identification, attachment, attachmentbtn,
                 active, comment, okbtn, cancelbtn, addnamebtn});

    onClick(okbtn, "okbtnClick", [this] { okbtnClick(); });
    onClick(attachmentbtn, "attachmentbtnClick", [this] { attachmentbtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    // Ticked or cleared by the user or by the opener alike.
    connect(vehiclespecific, &QCheckBox::toggled, this,
            [this] { handle("vehiclespecificClick", [this] { vehiclespecificClick(); }); });
}

void Tadddocfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs after the base show and is traced as docfrm.FormShow.
    HandlerTrace(QStringLiteral("docfrm.FormShow"), [this] { FormShow(); });
}

// The lists are refilled at every showing; the texts the opener set stay.
void Tadddocfrm::FormShow() {
    replaceItemsKeepingText(doctype, valueList().items(ValueListGroup::DocumentType));
    // Emptied first: when the driver names cannot be read, no stale names
    // stay on offer.
    replaceItemsKeepingText(driver, {});
    replaceItemsKeepingText(driver, DriverNameList::read());
}

void Tadddocfrm::vehiclespecificClick() {
    // Unticking clears the name, so fields() returns an empty vehicle, which fill later reads back
    // as not vehicle specific.
    vehicle->setText(vehiclespecific->isChecked() ? ws_.vehicleName() : QString());
}

void Tadddocfrm::attachmentbtnClick() {
    // When the picker returns nothing, the current attachment text stays.
    if (const auto entry = pickAttachment())
        attachment->setText(*entry);
}

void Tadddocfrm::addnamebtnClick() {
    addListItems();
    // Reloads the lists so names added just now are offered at once, and the typed texts stay.
    FormShow();
}

void Tadddocfrm::fill(const DocumentFields &f) {
    doctype->setEditText(f.documentType);
    // The box is set before the vehicle text: setChecked can fire vehiclespecificClick, which
    // writes the workspace vehicle or clears it, and the next line then puts the entry's own
    // vehicle back.
    vehiclespecific->setChecked(!f.vehicle.isEmpty());
    vehicle->setText(f.vehicle);
    driver->setEditText(f.driver);
    identification->setText(f.identification);
    attachment->setText(f.attachment);
    active->setChecked(f.active);
    QString memo = f.comment;
    // A stored comment may hold CRLF line ends, but the memo box is given LF only.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setMemoText(comment, memo);
}

DocumentFields Tadddocfrm::fields() const {
    // The comment goes through memoCell here, so fields() already holds the cell form of the memo.
    const QString memo = memoCell(memoFieldText(comment));
    return {doctype->currentText(),
            vehicle->text(),
            driver->currentText(),
            identification->text(),
            attachment->text(),
            active->isChecked(),
            memo};
}

// The table is written whole after every OK. When that fails the table goes
// back to what it was before this OK and the dialog stays open with the
// fields as typed, so a second OK cannot add the entry twice.
void Tadddocfrm::okbtnClick() {
    const DocumentFields f = fields();
    // An incomplete entry returns with nothing written and the dialog still open.
    if (!documentComplete(f))
        return;
    const bool edit = editornot->isChecked();
    // An edit needs a row from the selectedRow callback; with no callback the target is -1, which
    // the next check turns into a silent return.
    const int target = edit ? (selectedRow ? selectedRow() : -1) : -1;
    // Also catches a selection that no longer fits, for example row 5 after the table reloaded
    // with 3 rows.
    if (edit && (target < 0 || target >= table_.rows()))
        return;
    // Copies every cell of the edited row before writeDocument changes it, so a failed save can
    // put it back.
    QStringList before;
    if (edit)
        for (int c = 0; c < table_.columns(); ++c)
            before << table_.cell(target, c);
    // A target of -1 adds a row; writeDocument returns the row it wrote, with stamps read from
    // clock.
    const int row = writeDocument(table_, target, f, clock);
    try {
        DocumentTable::save(table_);
    } catch (...) {
        // Undoes only this OK: an edited row gets its copied cells back, and an added row is
        // deleted.
        if (edit)
            for (int c = 0; c < table_.columns(); ++c)
                table_.setCell(row, c, before[c]);
        else
            table_.deleteRow(row);
        // Rethrown so the failure is still reported; accept is skipped and the dialog stays open.
        throw;
    }
    // Reached only after the save succeeded.
    accept();
}
