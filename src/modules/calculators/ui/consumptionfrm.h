#pragma once
// "Fuel Consumption Calculator": consumption and cost of one tankful from two
// odometer readings (or a distance) and the fuel used, with a guide to
// collecting the figures.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tconsumptionfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tconsumptionfrm(QWidget *parent = nullptr);

    QLineEdit *begodo, *endodo, *distance, *filled, *mpg, *litreperkm, *price, *total, *cost;
    QPushButton *okbtn, *calcbtn;
    QPlainTextEdit *comment;

    void okbtnClick();
    void calcbtnClick();
};
