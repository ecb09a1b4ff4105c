#pragma once
// The refuelling dialog ("Fuel Form"): one instance, filled by its opener
// (add, edit, the fuel-log import), shown modally; its OK checks the fields
// and writes the selected row of the fuel grid or appends one. The hidden
// `editornot` says which; the hidden `changed` tells the opener afterwards
// whether OK was pressed.
#include "modules/fuel/fuelrecord.h"
#include "modules/records/ui/recorddialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class VehicleCommands;
class Workspace;

class Tfuelfrm : public RecordDialog {
    Q_OBJECT
public:
    Tfuelfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`; the driving condition
    // only when `withDrivingCondition` (a new record keeps the last choice).
    void fill(const FuelEntry &entry, bool withDrivingCondition);
    FuelEntry entry() const;

    // Handlers.
    void FormShow();
    void okbtnClick();
    void odometerChange();
    void lastodometerChange();
    void qbtnClick();
    void tpbtnClick();
    void upbtnClick();
    void attachmentbtnClick();
    void addnamebtnClick();

    QTabWidget *tabs;
    QDateEdit *fdate;
    QLineEdit *lastodometer, *odometer, *quantity, *totalprice, *tax, *net, *unitprice;
    QLineEdit *attachment, *invoice;
    QComboBox *fueltype, *fuelstation, *tiretypelst, *drivingstylelst;
    QCheckBox *fullfillup, *aircon;
    QButtonGroup *drcondition;
    QPlainTextEdit *comment;
    QToolButton *qbtn, *tpbtn, *upbtn, *attachmentbtn;
    QPushButton *addnamebtn;
    QCheckBox *changed; // hidden

protected:
    void showEvent(QShowEvent *event) override;

private:
    void colourLastOdometer();
    void refill(QComboBox *box, int group);

    Workspace &ws_;
};
