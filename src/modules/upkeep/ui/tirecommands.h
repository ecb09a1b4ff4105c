#pragma once
// The tyre page's commands and grid events: add, edit and delete through the
// tyre dialog, hiding the tyres no longer in use, unhiding, and the in-place
// edits of Size, Location and Operation. No recompute follows a tyre change.
#include "modules/upkeep/ui/recordpagecommands.h"

class Ttirefrm;

class TireCommands : public RecordPageCommands {
    Q_OBJECT
public:
    explicit TireCommands(const ModuleContext &ctx);

    void addtirebtnClick();
    void edittirebtnClick();
    void deletetirebtnClick();
    void NextGrid12CellClick();
    void hideinactivetirebtnClick();
    void UnhideAllRecords2Click();

    Ttirefrm *tirefrm;
};
