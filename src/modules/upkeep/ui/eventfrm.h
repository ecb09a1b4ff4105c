#pragma once
// The event dialog ("Event Form"): adds an event to the event grid or
// rewrites the selected one. The event page fills every field (the dialog
// has no show handler of its own); OK writes the row itself. Reminder and
// Closed exclude each other: ticking one clears the other, also when the
// page ticks them while filling.
#include "modules/records/ui/recorddialog.h"
#include "modules/upkeep/eventrecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class Workspace;

class Teventfrm : public RecordDialog {
    Q_OBJECT
public:
    Teventfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side, in the order the page fills it: the reminder box,
    // then Closed last.
    void fill(const EventEntry &entry);
    EventEntry entry() const;

    // Handlers.
    void okbtnClick();
    void eventremindercheckClick();
    void closedClick();

    QLineEdit *eventname, *eventodometer;
    QDateEdit *eventdate, *reminder;
    QCheckBox *eventremindercheck, *closed;
    QPlainTextEdit *eventcomment;

private:
    Workspace &ws_;
};
