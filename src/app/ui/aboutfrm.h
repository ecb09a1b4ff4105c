#pragma once
// The about box: the product, its version and the maker's contacts, with a
// button that starts the update program.
#include <QDialog>

class QTextEdit;
class QPushButton;

class Taboutfrm : public QDialog {
    Q_OBJECT
public:
    explicit Taboutfrm(QWidget *parent = nullptr);
    ~Taboutfrm() override;

    QTextEdit *aboutlist = nullptr;
    QPushButton *checkforupdatebtn = nullptr;
    QPushButton *okbtn = nullptr;

    void checkforupdatebtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void okbtnClick();
};
