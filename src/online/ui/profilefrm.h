#pragma once
// The profile dialog "Profile": what the online database needs to know about
// the user (written once) and the open vehicle, stored scrambled.
#include "modules/records/ui/recorddialog.h"

class QGroupBox;
class QLineEdit;

class Tprofilefrm : public RecordDialog {
    Q_OBJECT
public:
    Tprofilefrm(VehicleCommands &commands, QWidget *parent = nullptr);

    // What the password fields show once the password is stored: the
    // password itself is never kept.
    static QString storedPasswordPlaceholder() { return QStringLiteral("********"); }

    QGroupBox *grp1, *grp2;
    QLineEdit *userid, *nickname, *password, *passwordagain;
    QComboBox *country;
    QLineEdit *vehiclename, *model, *fullmodelname, *productionyear, *powerkw, *powerhp,
        *enginesize;
    QComboBox *maker, *transmission, *fueltype, *calculation;

    void FormShow();
    void okbtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};
