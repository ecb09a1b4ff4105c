#pragma once
// The refuelling dialog ("Fuel Form"): one instance, filled by its opener
// (add, edit, the fuel-log import), shown modally; its OK checks the fields
// and writes the selected row of the fuel grid or appends one. The hidden
// `editornot` says which; the hidden `changed` tells the opener afterwards
// whether OK was pressed.
#include <QDialog>
#include <functional>

#include "modules/fuel/fuelrecord.h"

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
class Workspace;

class Tfuelfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tfuelfrm(Workspace &workspace, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`; the driving condition
    // only when `withDrivingCondition` (a new record keeps the last choice).
    void fill(const FuelEntry &entry, bool withDrivingCondition);
    FuelEntry entry() const;
    // The grid row an edit rewrites (the selected one); asked at OK.
    void setTargetRow(std::function<int()> row) { targetRow_ = std::move(row); }

    // Handlers.
    void FormShow();
    void okbtnClick();
    void cancelbtnClick();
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
    QPushButton *addnamebtn, *cancelbtn, *okbtn;
    QCheckBox *editornot, *changed; // hidden

protected:
    void showEvent(QShowEvent *event) override;

private:
    void colourLastOdometer();
    void refill(QComboBox *box, int group);
    void run(const char *handler, const std::function<void()> &body);

    Workspace &ws_;
    std::function<int()> targetRow_;
};
