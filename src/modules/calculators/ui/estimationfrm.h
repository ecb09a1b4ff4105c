#pragma once
// "Date and Odometer Estimation Calculator": from the vehicle's first and
// last full fill-ups, the odometer on a given date and the date a given
// odometer is reached.
#include <QDialog>

#include "modules/calculators/calculators.h"
#include "modules/records/ui/valuefields.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class Workspace;

class Testimationfrm : public QDialog {
    Q_OBJECT
public:
    explicit Testimationfrm(Workspace &workspace, QWidget *parent = nullptr);

    QLineEdit *averageedt, *lastfilledt, *lastodo, *odo1, *odo2;
    QDateEdit *date1, *date2;
    QPushButton *shouldbtn, *ondatebtn;

    void FormShow();
    void shouldbtnClick();
    void ondatebtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    calc::EstimationFields fields() const;
    void show(const calc::EstimationFields &f);
    Workspace &ws_;
    ValueFields dateField_; // the date the odometer is worked out for
};
