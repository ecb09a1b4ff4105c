#pragma once
// The event page's commands and grid events: add, edit and delete through
// the event dialog, hiding the closed events, unhiding, and the reminder
// colours of the open ones. No recompute follows an event change.
#include "modules/upkeep/ui/recordpagecommands.h"

class Teventfrm;

class EventCommands : public RecordPageCommands {
    Q_OBJECT
public:
    explicit EventCommands(const ModuleContext &ctx);

    void addeventbtnClick();
    void editeventbtnClick();
    void deleteeventbtnClick();
    void NextGrid7CellClick();
    void hideeventbtnClick();
    void UnhideAllRecords3Click();

    Teventfrm *eventfrm;
    ReminderRowColours *colours;
};
