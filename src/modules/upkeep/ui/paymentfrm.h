#pragma once
// The payment dialog ("Payment Form"): adds a payment to the payment grid or
// rewrites the selected one. The payment page fills it before showing it;
// OK writes the row itself. The items offered are those hung under the
// group standing in the group box.
#include "modules/records/ui/recorddialog.h"
#include "modules/upkeep/paymentrecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class Workspace;

class Tpaymentfrm : public RecordDialog {
    Q_OBJECT
public:
    Tpaymentfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`; setting the group text
    // rebuilds the items as a change of it does.
    void fill(const PaymentEntry &entry);
    PaymentEntry entry() const;

    // Handlers.
    void FormShow();
    void pgroupChange();
    void remindercheckClick();
    void okbtnClick();
    void addnamebtnClick();

    QDateEdit *pdate, *preminder;
    QLineEdit *podometer, *pcost, *tax, *net, *invoice;
    QComboBox *pgroup, *pitem;
    QPlainTextEdit *pcomment;
    QCheckBox *remindercheck;
    QPushButton *addnamebtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Workspace &ws_;
};
