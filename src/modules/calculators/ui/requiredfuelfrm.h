#pragma once
// "Journey Cost Calculator": the fuel a journey needs at an average
// consumption, and what it costs.
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class Workspace;

class Trequiredfuelfrm : public QDialog {
    Q_OBJECT
public:
    explicit Trequiredfuelfrm(Workspace &workspace, QWidget *parent = nullptr);

    QLineEdit *average, *distance, *unitprice, *requiredfuel, *fuelcost;
    QButtonGroup *calcmethod;
    QPushButton *okbtn;

    void FormShow();
    void okbtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Workspace &ws_;
};
