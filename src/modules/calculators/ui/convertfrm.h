#pragma once
// "Fuel Consumption and Speed Converter": a consumption in one of five units
// shown in all five, and km/h and MPH converted both ways.
#include <QDialog>

#include "modules/calculators/calculators.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Workspace;

class Tconvertfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tconvertfrm(Workspace &workspace, QWidget *parent = nullptr);

    QLineEdit *input;
    QComboBox *measures;
    QPushButton *okbtn;
    QLineEdit *kpledt, *l100edt, *mpgukedt, *mpgusedt, *mpledt;
    QLineEdit *orikm, *resmph, *orimph, *reskm;

    void FormShow();
    void okbtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    calc::ConverterFields fields() const;
    void show(const calc::ConverterFields &f);
    void speedChange(bool fromKm);
    Workspace &ws_;
};
