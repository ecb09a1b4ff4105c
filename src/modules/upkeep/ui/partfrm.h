#pragma once
// The part dialog ("Part Form"): adds a part to the part grid or rewrites
// the selected one. The part page fills it before showing it; OK writes the
// row itself. Two "=" buttons work out the purchase and the used-up price.
#include "modules/records/ui/recorddialog.h"
#include "modules/upkeep/partrecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Workspace;

class Tpartfrm : public RecordDialog {
    Q_OBJECT
public:
    Tpartfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`, the check boxes as a user
    // would tick them (their handlers run on each change).
    void fill(const PartEntry &entry);
    PartEntry entry() const;

    // Handlers.
    void FormShow();
    void okbtnClick();
    void partdatecheckClick();
    void partremindercheckClick();
    void qbtnClick();
    void TntSpeedButton1Click();
    void attachmentbtnClick();
    void addnamebtnClick();

    QComboBox *partname, *vendor;
    QLineEdit *quantity, *partunit, *unitprice, *purchaseprice, *instock, *totalprice, *tax, *net;
    QToolButton *qbtn, *TntSpeedButton1;
    QCheckBox *partdatecheck, *partremindercheck;
    QDateEdit *partdate, *reminder;
    QLineEdit *partodometer, *attachment;
    QToolButton *attachmentbtn;
    QPlainTextEdit *comment;
    QPushButton *addnamebtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Workspace &ws_;
};
