#pragma once
// The trip dialog ("Trip Form"): adds a trip to the trip grid or rewrites the
// selected one. The main window fills it before showing it; OK writes the row
// itself. "Calculate" estimates the trip's cost from the fuel grid's footers.
#include "modules/records/ui/recorddialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class VehicleCommands;
class Workspace;

class Ttripfrm : public RecordDialog {
    Q_OBJECT
public:
    Ttripfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void okbtnClick();
    void addfuelbtnClick();
    void odometerfromChange();
    void odometertoChange();
    void addnamebtnClick();

    QLineEdit *tripname;
    QDateEdit *datefrom;
    QDateEdit *dateto;
    QLineEdit *odometerfrom;
    QLineEdit *odometerto;
    QLineEdit *distance;
    QLineEdit *from;
    QLineEdit *destination;
    QComboBox *triptype;
    QComboBox *driver;
    QLineEdit *cost;
    QPushButton *addfuelbtn;
    QPlainTextEdit *comment;
    QPushButton *addnamebtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recomputeDistance();

    Workspace &ws_;
};
