/*
 * Builds the event dialog and moves one EventEntry into and out of its fields. The reminder box
 * and Closed are linked through their toggled signals, so each change, from the user or from fill,
 * runs the handler that clears the other box. OK turns the fields into row cells with
 * eventRowCells and writes them into the Events grid; when no cells come back, nothing is written.
 */
#include "modules/upkeep/ui/eventfrm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/gridmodel.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

Teventfrm::Teventfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("eventfrm"), QStringLiteral("Event Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(recordTitle(QStringLiteral("Event"), this));

    eventname = named(new QLineEdit(this), "eventname");
    eventdate = makeDatePicker(QStringLiteral("eventdate"), this);
    eventodometer = named(new QLineEdit(this), "eventodometer");
    eventremindercheck = named(new QCheckBox(this), "eventremindercheck");
    reminder = makeDatePicker(QStringLiteral("reminder"), this);
    closed = named(new QCheckBox(QStringLiteral("Closed"), this), "closed");
    eventcomment = named(new QPlainTextEdit(this), "eventcomment");
    // Tab moves on to the next field instead of typing a tab into the comment.
    eventcomment->setTabChangesFocus(true);
    eventcomment->setFixedHeight(96);

    auto *form = new QFormLayout;
    form->addRow(mandatoryCaption(QStringLiteral("Event"), this), eventname);
    form->addRow(QStringLiteral("Date"), eventdate);
    form->addRow(QStringLiteral("Odometer"), eventodometer);
    form->addRow(QStringLiteral("Reminder"), fieldWith(eventremindercheck, reminder, this));
    form->addRow(QString(), closed);
    form->addRow(QStringLiteral("Comment"), eventcomment);
    layout->addLayout(form);
    okbtn->setDefault(true);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabChain({eventname, eventdate, eventodometer, eventremindercheck, reminder, closed,
                 eventcomment, okbtn, cancelbtn});

    // An empty FormCreate step, traced like the other handlers.
    handle("FormCreate", [] {});
    // Ties eventdate, eventodometer and reminder to their EventCol columns within
    // EventCol::ValueColumns.
    valueFields(EventCol::ValueColumns, {{eventdate, EventCol::Date},
                                         {eventodometer, EventCol::Odometer},
                                         {reminder, EventCol::Reminder}});
    onOk([this] { okbtnClick(); });
    connect(eventremindercheck, &QCheckBox::toggled, this,
            [this] { handle("eventremindercheckClick", [this] { eventremindercheckClick(); }); });
    connect(closed, &QCheckBox::toggled, this,
            [this] { handle("closedClick", [this] { closedClick(); }); });
    // Run once by hand so the reminder date starts enabled or disabled to match the box, because
    // toggled fires only on a change.
    eventremindercheckClick();
}

void Teventfrm::fill(const EventEntry &e) {
    eventname->setText(e.event);
    eventdate->setDate(e.date);
    eventodometer->setText(e.odometer);
    setMemoText(eventcomment, e.comment);
    eventremindercheck->setChecked(e.reminder.on);
    reminder->setDate(e.reminder.date);
    closed->setChecked(e.closed); // last: a ticked Closed clears the reminder box
}

EventEntry Teventfrm::entry() const {
    EventEntry e;
    e.event = eventname->text();
    e.date = eventdate->date();
    e.odometer = eventodometer->text();
    e.comment = memoFieldText(eventcomment);
    // The reminder date is read whether or not the box is ticked.
    e.reminder = {eventremindercheck->isChecked(), reminder->date()};
    e.closed = closed->isChecked();
    return e;
}

void Teventfrm::eventremindercheckClick() {
    // The date picker follows the box, so the date of an unticked reminder cannot be changed,
    // though entry() still reads it.
    reminder->setEnabled(eventremindercheck->isChecked());
    // Unticking Closed fires closedClick, which does nothing because Closed is now clear.
    if (eventremindercheck->isChecked())
        closed->setChecked(false);
}

void Teventfrm::closedClick() {
    // Unticking the reminder fires eventremindercheckClick, which disables the reminder date.
    if (closed->isChecked())
        eventremindercheck->setChecked(false);
}

void Teventfrm::okbtnClick() {
    // nullopt from eventRowCells returns here with nothing written.
    const auto cells = eventRowCells(entry());
    if (!cells)
        return;
    // Writes into the Events grid of the workspace, either as a new row or over the row being
    // edited.
    writeRecord(ws_.grid(Module::Events), *cells);
}
