#pragma once
// The settings dialog: most options of the main settings file on nine pages,
// loaded at every showing and written only by OK, a few buttons that press
// the main window's own, the rich-text "Company / private address" note kept
// in "signature.rtf", and a read-only view of the settings file.
#include <QDialog>
#include <array>

#include "app/settingsdialogmodel.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class Tmainfrm;

class Tsetfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tsetfrm(Tmainfrm &mainfrm);
    ~Tsetfrm() override;

    QTabWidget *setpages = nullptr;
    std::array<QCheckBox *, SettingsDialogFields::CheckBoxCount> ch{};
    QButtonGroup *calcmethod = nullptr;
    QLineEdit *distance = nullptr;
    QLineEdit *quantity = nullptr;
    QLineEdit *currency = nullptr;
    QLineEdit *daterem = nullptr;
    QLineEdit *odorem = nullptr;
    std::array<QLineEdit *, 9> ds{};
    QLineEdit *a = nullptr;
    QLineEdit *t = nullptr;
    QLineEdit *res = nullptr;
    QLineEdit *accuracy = nullptr;
    QLineEdit *usernameedt = nullptr;
    QLineEdit *useridedt = nullptr;
    std::array<QLineEdit *, 10> edt{}; // edt1 .. edt10; edt8 is the sum
    QTextEdit *TntRichEdit1 = nullptr;
    QPlainTextEdit *iniviewer = nullptr;
    QPushButton *okbtn = nullptr;
    QPushButton *cancelbtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *generalOnePage();
    QWidget *generalTwoPage();
    QWidget *accuracyPage();
    QWidget *messagesPage();
    QWidget *healthPage();
    QWidget *indicatorsPage();
    QWidget *flexPage();
    QWidget *applicationPage();
    QWidget *iniPage();

    void FormShow();
    void okbtnClick();
    void okWrite();
    // The field a refusal of OK names at the start of `message`, with its
    // page in front and the focus; nothing when it names none.
    void focusRefusedField(const QString &message);
    void cancelbtnClick();
    void edtChange();
    void calcbtnClick();
    void copybtnClick();
    void infobtnClick();
    void langbtnClick();
    void ftpbtnClick();
    void pressMainButton(const QString &name);
    QGroupBox *twinButtons(QWidget *page, const char *group, const char *title);
    void formatSelection(int button);

    SettingsDialogFields fields() const;
    void showFields(const SettingsDialogFields &f);
    void loadSignature();
    void saveSignature();

    Tmainfrm &main_;
    bool signatureUnreadable_ = false; // shown as plain text; kept unless edited
};
