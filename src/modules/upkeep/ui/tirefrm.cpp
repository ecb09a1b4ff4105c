/*
 * Builds the tyre dialog and moves a TireEntry in and out of its fields. fill writes every field,
 * entry reads them back, and OK turns the entry into row cells and writes them to the tyre grid.
 * The maker box drives the model list, the From and To checkboxes enable their date pickers, and
 * each odometer change recomputes the read-only distance. The maker, location, operation and size
 * lists are refilled from the value list at each showing.
 */
#include "modules/upkeep/ui/tirefrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "modules/trips/tripcost.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/tirecolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

Ttirefrm::Ttirefrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("tirefrm"), QStringLiteral("Tire Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(recordTitle(QStringLiteral("Tire"), this));

    tmaker = recordListBox(this, "tmaker");
    tmodel = recordListBox(this, "tmodel");
    tsize = recordListBox(this, "tsize");
    tserialno = named(new QLineEdit(this), "tserialno");
    tfrom = named(new QCheckBox(this), "tfrom");
    tdatefrom = makeDatePicker(QStringLiteral("tdatefrom"), this);
    tto = named(new QCheckBox(this), "tto");
    tdateto = makeDatePicker(QStringLiteral("tdateto"), this);
    todometerfrom = named(new QLineEdit(this), "todometerfrom");
    todometerto = named(new QLineEdit(this), "todometerto");
    distance = named(new QLineEdit(this), "distance");
    // Distance is only shown, never typed: its text comes from the odometers or from fill.
    distance->setReadOnly(true);
    distance->setEnabled(false);
    tlocation = recordListBox(this, "tlocation");
    toperation = recordListBox(this, "toperation");
    ttread = named(new QLineEdit(this), "ttread");
    tair = named(new QLineEdit(this), "tair");
    tinuse = named(new QCheckBox(QStringLiteral("in use"), this), "tinuse");
    tcomment = commentBox(this, "tcomment");
    addnamebtn = addItemsButton(this);

    auto *form = new QFormLayout;
    form->addRow(mandatoryCaption(QStringLiteral("Maker"), this), tmaker);
    form->addRow(QStringLiteral("Model"), tmodel);
    form->addRow(QStringLiteral("Size"), tsize);
    form->addRow(QStringLiteral("Serial no."), tserialno);
    form->addRow(QStringLiteral("Date (operation date or from)"),
                 fieldWith(tfrom, tdatefrom, this));
    form->addRow(QStringLiteral("Date (to)"), fieldWith(tto, tdateto, this));
    form->addRow(QStringLiteral("Odometer (operation odometer or from)"), todometerfrom);
    form->addRow(QStringLiteral("Odometer (to)"), todometerto);
    form->addRow(QStringLiteral("Distance"), distance);
    form->addRow(QStringLiteral("Location"), tlocation);
    form->addRow(mandatoryCaption(QStringLiteral("Operation"), this), toperation);
    form->addRow(QStringLiteral("Tread"), ttread);
    form->addRow(QStringLiteral("Air"), tair);
    form->addRow(QStringLiteral("Status"), tinuse);
    form->addRow(QStringLiteral("Comment"), tcomment);
    layout->addLayout(form);
    // OK is the default button, so Enter in a field confirms the dialog.
    okbtn->setDefault(true);
    layout->addLayout(buttonRow({addnamebtn}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabChain({tmaker, tmodel, tsize, tserialno, tfrom, tdatefrom, tto, tdateto, todometerfrom,
                 todometerto, tlocation, toperation, ttread, tair, tinuse, tcomment, okbtn,
                 cancelbtn, addnamebtn});

    handle("FormCreate", [] {});
    valueFields(TireCol::ValueColumns, {{tdatefrom, TireCol::DateFrom},
                                        {tdateto, TireCol::DateTo},
                                        {todometerfrom, TireCol::OdometerFrom},
                                        {todometerto, TireCol::OdometerTo},
                                        {ttread, TireCol::Tread},
                                        {tair, TireCol::Air}});
    onOk([this] { okbtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    connect(tmaker, &QComboBox::editTextChanged, this,
            [this] { handle("tmakerChange", [this] { tmakerChange(); }); });
    connect(tfrom, &QCheckBox::toggled, this,
            [this] { handle("tfromClick", [this] { tfromClick(); }); });
    connect(tto, &QCheckBox::toggled, this, [this] { handle("ttoClick", [this] { ttoClick(); }); });
    connect(todometerfrom, &QLineEdit::textChanged, this,
            [this] { handle("todometerfromChange", [this] { todometerfromChange(); }); });
    connect(todometerto, &QLineEdit::textChanged, this,
            [this] { handle("todometertoChange", [this] { todometertoChange(); }); });
    // Run once by hand so that the date pickers start enabled to match their checkboxes; toggled
    // fires only when the state changes.
    tfromClick();
    ttoClick();
}

void Ttirefrm::fill(const TireEntry &e) {
    {
        // Blocking editTextChanged means the model list is refilled exactly once, by the call
        // below, before the model text is set.
        const QSignalBlocker quiet(tmaker);
        tmaker->setEditText(e.maker);
    }
    handle("tmakerChange", [this] { tmakerChange(); }); // also when the text stays as it was
    tmodel->setEditText(e.model);
    tsize->setEditText(e.size);
    tserialno->setText(e.serialNo);
    // A changed checkbox fires toggled, which enables or disables its date picker.
    tfrom->setChecked(e.dateFrom.on);
    tdatefrom->setDate(e.dateFrom.date);
    tto->setChecked(e.dateTo.on);
    tdateto->setDate(e.dateTo.date);
    // Each odometer set runs showDistance through textChanged.
    todometerfrom->setText(e.odometerFrom);
    todometerto->setText(e.odometerTo);
    distance->setText(e.distance); // the stored Mileage, after the odometers' own display
    tlocation->setEditText(e.location);
    toperation->setEditText(e.operation);
    ttread->setText(e.tread);
    tair->setText(e.air);
    tinuse->setChecked(e.inUse);
    setMemoText(tcomment, e.comment);
}

TireEntry Ttirefrm::entry() const {
    TireEntry e;
    e.maker = tmaker->currentText();
    e.model = tmodel->currentText();
    e.size = tsize->currentText();
    e.serialNo = tserialno->text();
    e.dateFrom = {tfrom->isChecked(), tdatefrom->date()};
    e.dateTo = {tto->isChecked(), tdateto->date()};
    e.odometerFrom = todometerfrom->text();
    e.odometerTo = todometerto->text();
    e.location = tlocation->currentText();
    e.operation = toperation->currentText();
    e.tread = ttread->text();
    e.air = tair->text();
    // Distance is read as displayed, whether it came from fill or from the odometers.
    e.distance = distance->text();
    e.inUse = tinuse->isChecked();
    e.comment = memoFieldText(tcomment);
    return e;
}

void Ttirefrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

// The lists are refilled at every showing; the texts standing in the boxes
// stay, and the models are left to the maker box.
void Ttirefrm::FormShow() {
    tmaker->setFocus();
    const ValueList &list = valueList();
    // The blocker lasts until the method returns and covers only the maker's signals.
    const QSignalBlocker quiet(tmaker);
    replaceItemsKeepingText(tmaker, list.items(ValueListGroup::TireMaker));
    replaceItemsKeepingText(tlocation, list.items(ValueListGroup::TireLocation));
    replaceItemsKeepingText(toperation, list.items(ValueListGroup::TireOperation));
    replaceItemsKeepingText(tsize, list.items(ValueListGroup::TireSize));
}

void Ttirefrm::tmakerChange() {
    // Offers as models the value-list children of the current maker text, keeping the model text
    // already in the box.
    replaceItemsKeepingText(tmodel, valueList().childrenByParent(tmaker->currentText()));
}

void Ttirefrm::tfromClick() {
    tdatefrom->setEnabled(tfrom->isChecked());
}

void Ttirefrm::ttoClick() {
    tdateto->setEnabled(tto->isChecked());
}

// While an odometer is being typed it may not read yet: the distance shows
// nothing then, and OK names the odometer that does not read.
void Ttirefrm::showDistance() {
    // When tripDistance gives no value, the previous distance text stays; when it throws
    // FqException, the distance is cleared.
    try {
        if (const auto d = tripDistance(todometerfrom->text(), todometerto->text()))
            distance->setText(*d);
    } catch (const FqException &) {
        distance->clear();
    }
}

void Ttirefrm::todometerfromChange() {
    showDistance();
}

void Ttirefrm::todometertoChange() {
    showDistance();
}

void Ttirefrm::okbtnClick() {
    if (const auto cells = tireRowCells(entry())) // an odometer that is no number stops here
        writeRecord(ws_.grid(Module::Tyres), *cells);
}

// After the value list has been edited, FormShow reloads the boxes, keeping the texts in them, and
// returns focus to the maker.
void Ttirefrm::addnamebtnClick() {
    addListItems();
    FormShow();
}
