#pragma once
// The part page's commands and grid events: add, edit and delete through
// the part dialog, the attachment button, the in-place edits of Part Name
// and Vendor, and the reminder colours of the rows.
#include "modules/upkeep/ui/recordpagecommands.h"

class Tpartfrm;

class PartCommands : public RecordPageCommands {
    Q_OBJECT
public:
    explicit PartCommands(const ModuleContext &ctx);

    void addpartbtnClick();
    void editpartbtnClick();
    void deletepartbtnClick();
    void partattachmentbtnClick();
    void NextGrid10CellClick();
    void NextGrid10FooterClick();

    Tpartfrm *partfrm;
    ReminderRowColours *colours;

private:
    void afterDialog() const;
};
