#pragma once
// The password login: "Set Password Login" stores the password's salted key
// and switches the question at start on or off; "Password Protected Login"
// asks for it at start and can be left only with the right password, every
// other way out ending the program.
#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class Tsetpwdfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tsetpwdfrm(QWidget *parent = nullptr);
    ~Tsetpwdfrm() override;

    QLineEdit *pwd1 = nullptr;
    QLineEdit *pwd2 = nullptr;
    QCheckBox *usepwd = nullptr;
    QPushButton *okbtn = nullptr;
    QPushButton *cancelbtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void okbtnClick();
    void cancelbtnClick();
};

class Tpwdfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tpwdfrm(QWidget *parent = nullptr);
    ~Tpwdfrm() override;

    // Shows the dialog modally; true when the right password was given.
    // With no usable password stored (none, or a damaged one) the dialog
    // says so and takes a new one, typed twice, instead: whoever may start
    // the program here could switch the login off in its settings anyway.
    bool ask();

    QLabel *nopwdlabel = nullptr;
    QLineEdit *pwd1 = nullptr;
    QLineEdit *pwd2 = nullptr; // shown only to set a new password
    QPushButton *okbtn = nullptr;
    QPushButton *cancelbtn = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override; // FormCloseQuery
    void reject() override;                       // Escape closes like the close box

private:
    void okbtnClick();
    void cancelbtnClick();
    void FormCloseQuery();
    void showNewPasswordFields(bool on);
    void setNewPassword();

    // Every way out without the password ends the program.
    bool matched_ = false;
    bool settingNew_ = false;
    QFormLayout *form_ = nullptr;
};
