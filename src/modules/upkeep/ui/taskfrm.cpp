/*
 * Builds the maintenance task dialog on four tabs and moves a TaskEntry in and out of it. fill and
 * entry map every field, including the parts list. OK passes the entry, the Done state taken at
 * show, and today to taskOk. taskOk answers with a warning, a silent stop, or cells to write into
 * the maintenance grid, plus an optional hand-over kept in pending. The reminder group shows only
 * for a recurring task not yet done, and fitReminder resizes the fixed-size window each time that
 * changes. The Parts tab edits a plain string list through a text prompt, optionally starting from
 * a part chosen through the pickPart callback.
 */
#include "modules/upkeep/ui/taskfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "grid/gridmodel.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

namespace {
// Builds red marks that start hidden beside the date and odometer; doneClick shows them when a
// recurring task is ticked done.
QLabel *checkMark(QWidget *parent, const char *name) {
    auto *l = named(new QLabel(QStringLiteral("!!"), parent), name);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    l->hide();
    return l;
}
} // namespace

Ttaskfrm::Ttaskfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("taskfrm"), QStringLiteral("Task Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    auto *title = named(new QLabel(QStringLiteral("Maintenance"), this), "titlelbl");
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    layout->addWidget(title);
    tabs = named(new QTabWidget(this), "tabs");
    layout->addWidget(tabs, 1);

    // "Inputs"
    auto *inputs = named(new QWidget(tabs), "inputspage");
    auto *inputsLayout = new QVBoxLayout(inputs);
    auto *form = new QFormLayout;
    inputsLayout->addLayout(form);
    tdate = makeDatePicker(QStringLiteral("tdate"), inputs);
    odometer = named(new QLineEdit(inputs), "odometer");
    tasktype = recordListBox(inputs, "tasktype");
    taskname = recordListBox(inputs, "taskname");
    cost = named(new QLineEdit(inputs), "cost");
    attachment = named(new QLineEdit(inputs), "attachment");
    attachmentbtn = named(new QToolButton(inputs), "attachmentbtn");
    attachmentbtn->setText(QStringLiteral("..."));
    done = named(new QCheckBox(QStringLiteral("(tick if the task completed)"), inputs), "done");
    recurring =
        named(new QCheckBox(QStringLiteral("(tick if this task repeated)"), inputs), "recurring");
    s1 = checkMark(inputs, "s1");
    s2 = checkMark(inputs, "s2");
    form->addRow(mandatoryCaption(QStringLiteral("Date"), inputs), fieldWith(tdate, s1, inputs));
    form->addRow(mandatoryCaption(QStringLiteral("Odometer"), inputs),
                 fieldWith(odometer, s2, inputs));
    form->addRow(mandatoryCaption(QStringLiteral("Task Type"), inputs), tasktype);
    form->addRow(mandatoryCaption(QStringLiteral("Task Name"), inputs), taskname);
    form->addRow(mandatoryCaption(QStringLiteral("Cost"), inputs), cost);
    form->addRow(QStringLiteral("Attachment"), fieldWith(attachment, attachmentbtn, inputs));
    form->addRow(QStringLiteral("Done"), done);
    form->addRow(QStringLiteral("Recurring Task"), recurring);

    remindergrp = named(
        new QGroupBox(QStringLiteral("REMINDER - here you can define when this action will be due"),
                      inputs),
        "remindergrp");
    auto *reminder = new QFormLayout(remindergrp);
    freqday = named(new QLineEdit(remindergrp), "freqday");
    duedate = makeDatePicker(QStringLiteral("duedate"), remindergrp);
    freqodometer = named(new QLineEdit(remindergrp), "freqodometer");
    dueodometer = named(new QLineEdit(remindergrp), "dueodometer");
    reminder->addRow(QStringLiteral("Frequency Day"), freqday);
    reminder->addRow(QStringLiteral("Due Date"), duedate);
    reminder->addRow(QStringLiteral("Frequency Odometer"), freqodometer);
    reminder->addRow(QStringLiteral("Due Odometer"), dueodometer);
    inputsLayout->addWidget(remindergrp);
    inputsLayout->addStretch(1);
    tabs->addTab(inputs, QStringLiteral("Inputs"));

    // "Details"
    auto *details = named(new QWidget(tabs), "detailspage");
    auto *detailsForm = new QFormLayout(details);
    tax = named(new QLineEdit(details), "tax");
    net = named(new QLineEdit(details), "net");
    partcost = named(new QLineEdit(details), "partcost");
    laborcost = named(new QLineEdit(details), "laborcost");
    servicename = recordListBox(details, "servicename");
    workload = named(new QLineEdit(details), "workload");
    invoice = named(new QLineEdit(details), "invoice");
    servicetype = recordListBox(details, "servicetype");
    detailsForm->addRow(QStringLiteral("Tax"), tax);
    detailsForm->addRow(QStringLiteral("Net"), net);
    detailsForm->addRow(QStringLiteral("Part Cost"), partcost);
    detailsForm->addRow(QStringLiteral("Labor Cost"), laborcost);
    detailsForm->addRow(QStringLiteral("Service Name"), servicename);
    detailsForm->addRow(QStringLiteral("Workload"), workload);
    detailsForm->addRow(QStringLiteral("Invoice No."), invoice);
    detailsForm->addRow(QStringLiteral("Maintenance Type"), servicetype);
    tabs->addTab(details, QStringLiteral("Details"));

    // "Parts"
    auto *partsPage = named(new QWidget(tabs), "partspage");
    auto *partsLayout = new QHBoxLayout(partsPage);
    partlist = named(new QListWidget(partsPage), "partlist");
    partsLayout->addWidget(partlist, 1);
    auto *partButtons = new QVBoxLayout;
    addbtn = named(new QPushButton(QStringLiteral("Add"), partsPage), "addbtn");
    editbtn = named(new QPushButton(QStringLiteral("Edit"), partsPage), "editbtn");
    deletebtn = named(new QPushButton(QStringLiteral("Delete"), partsPage), "deletebtn");
    openpartmodulebtn =
        named(new QPushButton(QStringLiteral("Open Part Module"), partsPage), "openpartmodulebtn");
    // With autoDefault off, a focused list button does not become the default button, so Enter
    // still reaches OK.
    for (QPushButton *b : {addbtn, editbtn, deletebtn, openpartmodulebtn}) {
        b->setAutoDefault(false);
        partButtons->addWidget(b);
    }
    // Edit and Delete start off; partlistClick turns them on once a part is selected.
    editbtn->setEnabled(false);
    deletebtn->setEnabled(false);
    partButtons->addStretch(1);
    partsLayout->addLayout(partButtons);
    tabs->addTab(partsPage, QStringLiteral("Parts"));

    // "Comment"
    comment = named(new QPlainTextEdit(tabs), "comment");
    tabs->addTab(comment, QStringLiteral("Comment"));

    addnamebtn = addItemsButton(this);
    okbtn->setDefault(true);
    layout->addLayout(buttonRow({addnamebtn}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called once so the reminder group starts hidden, because recurring starts unticked.
    fitReminder();

    HandlerTrace(QStringLiteral("taskfrm.FormCreate"), [] {});
    using C = MaintenanceCol::Index;
    valueFields(MaintenanceCol::ValueColumns,
                {{tdate, C::Date},
                 {odometer, C::Odometer},
                 {cost, C::Cost},
                 {freqday, C::FreqDay},
                 {duedate, C::DueDate},
                 {freqodometer, C::FreqOdometer},
                 {dueodometer, C::DueOdometer},
                 {tax, C::Tax},
                 {net, C::Net},
                 {partcost, C::PartCost},
                 {laborcost, C::LaborCost},
                 {workload, C::Workload}});
    onOk([this] { okbtnClick(); });
    // toggled fires only on a real state change, so fill runs doneClick and recurringClick only
    // for boxes whose state it actually changes.
    connect(done, &QCheckBox::toggled, this,
            [this] { handle("doneClick", [this] { doneClick(); }); });
    connect(recurring, &QCheckBox::toggled, this,
            [this] { handle("recurringClick", [this] { recurringClick(); }); });
    // Only the user's choice of a task type refills the task names.
    connect(tasktype, &QComboBox::textActivated, this,
            [this] { handle("tasktypeChange", [this] { tasktypeChange(); }); });
    // textEdited and textActivated fire only for user actions, not for setEditText, so fill leaves
    // the task names the last user choice built.
    connect(tasktype->lineEdit(), &QLineEdit::textEdited, this,
            [this] { handle("tasktypeChange", [this] { tasktypeChange(); }); });
    onClick(attachmentbtn, "attachmentbtnClick", [this] { attachmentbtnClick(); });
    onClick(addbtn, "addbtnClick", [this] { addbtnClick(); });
    onClick(editbtn, "editbtnClick", [this] { editbtnClick(); });
    onClick(deletebtn, "deletebtnClick", [this] { deletebtnClick(); });
    onClick(openpartmodulebtn, "openpartmodulebtnClick", [this] { openpartmodulebtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    // clear in fill and item deletes also change the selection; the isVisible check ignores
    // changes made while the dialog is hidden, and fill resets the buttons itself.
    connect(partlist, &QListWidget::itemSelectionChanged, this, [this] {
        if (isVisible())
            handle("partlistClick", [this] { partlistClick(); });
    });
}

void Ttaskfrm::fill(const TaskEntry &e) {
    tdate->setDate(e.date);
    odometer->setText(e.odometer);
    tasktype->setEditText(e.taskType);
    taskname->setEditText(e.taskName);
    cost->setText(e.cost);
    attachment->setText(e.attachment);
    done->setChecked(e.done);
    recurring->setChecked(e.recurring);
    freqday->setText(e.freqDay);
    freqodometer->setText(e.freqOdometer);
    duedate->setDate(e.dueDate);
    dueodometer->setText(e.dueOdometer);
    setMemoText(comment, e.comment);
    // Clearing first replaces the parts left from the previous showing instead of appending to
    // them.
    partlist->clear();
    partlist->addItems(e.parts);
    tax->setText(e.tax);
    net->setText(e.net);
    servicename->setEditText(e.serviceName);
    partcost->setText(e.partCost);
    laborcost->setText(e.laborCost);
    workload->setText(e.workload);
    invoice->setText(e.invoiceNo);
    servicetype->setEditText(e.maintenanceType);
    // The cleared list has no selection; the buttons are reset here because the selection handler
    // is ignored while the dialog is hidden.
    editbtn->setEnabled(false);
    deletebtn->setEnabled(false);
}

TaskEntry Ttaskfrm::entry() const {
    TaskEntry e;
    e.date = tdate->date();
    e.odometer = odometer->text();
    e.taskType = tasktype->currentText();
    e.taskName = taskname->currentText();
    e.cost = cost->text();
    e.attachment = attachment->text();
    e.done = done->isChecked();
    e.recurring = recurring->isChecked();
    e.freqDay = freqday->text();
    e.freqOdometer = freqodometer->text();
    e.dueDate = duedate->date();
    e.dueOdometer = dueodometer->text();
    e.comment = memoFieldText(comment);
    // Parts are read in list order, one string per item.
    for (int i = 0; i < partlist->count(); ++i)
        e.parts << partlist->item(i)->text();
    e.tax = tax->text();
    e.net = net->text();
    e.serviceName = servicename->currentText();
    e.partCost = partcost->text();
    e.laborCost = laborcost->text();
    e.workload = workload->text();
    e.invoiceNo = invoice->text();
    e.maintenanceType = servicetype->currentText();
    return e;
}

bool Ttaskfrm::reminderShown() const {
    // isHidden reports only an explicit hide, so the answer holds even while the dialog itself is
    // closed and nothing in it is visible.
    return !remindergrp->isHidden();
}

void Ttaskfrm::fitReminder() {
    // Shown only for recurring and not done: ticking recurring shows the group, and then ticking
    // done hides it again.
    remindergrp->setVisible(recurring->isChecked() && !done->isChecked());
    // The tab pages do not pass the new height up by themselves: the window
    // is fitted to what it now shows.
    tabs->updateGeometry();
    // Invalidating and then activating recomputes the layout at once, and with SetFixedSize the
    // window takes the new size hint.
    layout()->invalidate();
    layout()->activate();
}

void Ttaskfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

void Ttaskfrm::FormShow() {
    s1->hide();
    s2->hide();
    doneAtShow_ = done->isChecked(); // once per showing: Add Items does not retake it
    // Each showing starts on the Inputs tab with focus on the date.
    tabs->setCurrentIndex(0);
    tdate->setFocus();
    refillBoxes();
}

void Ttaskfrm::refillBoxes() {
    const ValueList &list = valueList();
    QStringList types = list.items(ValueListGroup::MaintenanceTaskType);
    // Task types are ordered with localeAwareCompare, following the user's locale rather than raw
    // code points; service names and maintenance types keep the value list's order.
    std::sort(types.begin(), types.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    replaceItemsKeepingText(tasktype, types);
    replaceItemsKeepingText(servicename, list.items(ValueListGroup::ServiceName));
    replaceItemsKeepingText(servicetype, list.items(ValueListGroup::MaintenanceType));
}

void Ttaskfrm::tasktypeChange() {
    replaceItemsKeepingText(taskname, valueList().childrenByParent(tasktype->currentText()));
}

void Ttaskfrm::doneClick() {
    // The marks and the odometer check apply only when the task is both done and recurring.
    const bool check = done->isChecked() && recurring->isChecked();
    s1->setVisible(check);
    s2->setVisible(check);
    // Only an empty odometer or exactly "0" triggers the warning; "00" or " 0" does not. The
    // warning leaves Done ticked.
    if (check && (odometer->text().isEmpty() || odometer->text() == u"0"))
        prompter().warning(mes(61));
    fitReminder();
}

void Ttaskfrm::recurringClick() {
    const bool on = recurring->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{freqday, freqodometer, duedate, dueodometer})
        w->setEnabled(on);
    // Unticking recurring clears the two frequencies and the due odometer but not the due date.
    if (!on) {
        freqday->clear();
        freqodometer->clear();
        dueodometer->clear();
    }
    fitReminder();
}

void Ttaskfrm::okbtnClick() {
    // pending is cleared first, so an OK that stops early leaves no hand-over from an earlier run.
    pending = {};
    const TaskOk ok = taskOk(entry(), doneAtShow_, today());
    // A warning index of 0 or more shows that message and keeps the dialog open; a negative index
    // means no warning.
    if (ok.warning >= 0) {
        prompter().warning(mes(ok.warning));
        return;
    }
    // An incomplete entry also keeps the dialog open, with no message from here.
    if (ok.incomplete)
        return;
    GridModel &grid = ws_.grid(Module::Maintenance);
    const int row = targetRow(grid);
    if (row < 0)
        return; // the row to rewrite is gone
    // writeCells reports whether any cell changed; an unchanged edit still closes the dialog but
    // saves only when there is a hand-over.
    const bool changed = writeCells(grid, row, ok.cells);
    // The hand-over is shown as information and kept in pending before accept closes the dialog.
    if (ok.handOver) {
        prompter().information(mes(18));
        pending = *ok.handOver;
    }
    accept();
    if (changed || ok.handOver)
        commands.saveIfAutoSave();
}

void Ttaskfrm::attachmentbtnClick() {
    // A cancelled pick leaves the attachment text as it was.
    if (const auto entry = pickAttachment())
        attachment->setText(*entry);
}

QString Ttaskfrm::askPart(const QString &text) {
    QString answer = text;
    // The box starts with `text`. Cancel returns an empty string, and so does OK on an emptied
    // box; callers treat both alike and add or change nothing.
    if (!prompter().inputText(mes(41), mes(35), answer))
        return {};
    return answer;
}

void Ttaskfrm::addbtnClick() {
    const QString text = askPart({});
    if (!text.isEmpty())
        partlist->addItem(text);
}

void Ttaskfrm::editbtnClick() {
    QListWidgetItem *item = partlist->currentItem();
    // The current item must also be selected, since after clearSelection an item can stay current
    // with nothing marked.
    if (!item || !item->isSelected())
        return;
    const QString text = askPart(item->text());
    if (!text.isEmpty())
        item->setText(text);
}

void Ttaskfrm::deletebtnClick() {
    QListWidgetItem *item = partlist->currentItem();
    if (!item || !item->isSelected())
        return;
    // Deleting the item removes it from the list widget.
    delete item;
    partlist->clearSelection();
    editbtn->setEnabled(false);
    deletebtn->setEnabled(false);
}

void Ttaskfrm::partlistClick() {
    const bool selected = !partlist->selectedItems().isEmpty();
    editbtn->setEnabled(selected);
    deletebtn->setEnabled(selected);
}

void Ttaskfrm::openpartmodulebtnClick() {
    // pickPart is optional; without it, or with an empty pick, the button adds nothing.
    const QString picked = pickPart ? pickPart() : QString();
    if (picked.isEmpty())
        return;
    // A cancelled box adds nothing, not even the picked part.
    const QString text = askPart(picked);
    if (!text.isEmpty())
        partlist->addItem(text);
}

void Ttaskfrm::addnamebtnClick() {
    addListItems();
    // Only the boxes: the Done state taken at show decides the completion.
    refillBoxes();
}
