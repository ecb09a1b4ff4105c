#pragma once
// The message viewer "Message": one received message, read-only.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tmesfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tmesfrm(QWidget *parent = nullptr);

    QLineEdit *dateedt, *fromedt, *useridedt, *toedt, *subjectedt;
    QPlainTextEdit *messageedt;
    QPushButton *closebtn;
};
