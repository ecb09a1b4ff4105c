#pragma once
// The payment page's commands and grid events: add, edit and delete through
// the payment dialog, hiding the completed payments (also the step opening
// runs with StartHide), unhiding, the group filter, and the reminder colours.
#include "modules/upkeep/ui/recordpagecommands.h"

class Tpaymentfrm;

class PaymentCommands : public RecordPageCommands {
    Q_OBJECT
public:
    explicit PaymentCommands(const ModuleContext &ctx);

    void addpaymentbtnClick();
    void editpaymentbtnClick();
    void deletepaymentbtnClick();
    void NextGrid11CellClick();
    void hidepaymentrecordsbtnClick();
    void UnhideAllRecords1Click();
    void paymentfilterbtnClick();

    Tpaymentfrm *paymentfrm;
    ReminderRowColours *colours;

private:
    void afterDialog() const;
};
