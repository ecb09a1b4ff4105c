#pragma once
// The message composer "Message": a message to the developer, to all users
// or to one user, sent into the server's message folder.
#include <QDialog>

#include "modules/records/ui/valuefields.h"

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tsendfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tsendfrm(QWidget *parent = nullptr);

    QDateEdit *datedt;
    QLineEdit *fromedt;
    QRadioButton *to1, *to2, *to3;
    QLineEdit *toedt;
    QLabel *useridlbl;
    QLineEdit *usernameedt;
    QLineEdit *userid;
    QLineEdit *subjectedt;
    QLineEdit *messageedt;
    QLineEdit *sendtype;
    QRadioButton *ban, *unban, *noban;
    QPushButton *okbtn;
    QPushButton *closebtn;

    void to1Click();
    void to2Click();
    void to3Click();
    void okbtnClick();

private:
    QFormLayout *form_;
    ValueFields dateField_;
    void showAdminChoice(bool oneUser, bool admin);
};
