#pragma once
// The driver dialog ("Driver Form"): adds a driver to the shared driver grid
// or rewrites the selected one. The main window sets every control before
// showing it. Each dated field is
// a check box and a date picker: the picker is enabled, and its date stored,
// only while the box is ticked.
#include <QDate>
#include <optional>

#include "modules/records/ui/recorddialog.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VehicleCommands;
class Workspace;

class Tdriverfrm : public RecordDialog {
    Q_OBJECT
public:
    Tdriverfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    std::function<void()> checkDriverDocDate; // the driver-document reminder scan

    // A check box and the date picker it enables.
    struct DatedField {
        QCheckBox *box;
        QDateEdit *picker;
        // Today in a disabled picker, box cleared; or the date, enabled, ticked.
        void set(const std::optional<QDate> &date) const;
        // The short date text when ticked, else empty.
        QString text() const;
        // The picker is enabled exactly while the box is ticked.
        void followBox() const;
    };

    // Handlers.
    void okbtnClick();
    void setreminderbtnClick();
    void driverdocClick();
    void ybClick();
    void icClick();
    void dlClick();
    void pClick();
    void dtcClick();

    QGroupBox *basicGroup;
    QGroupBox *documentsGroup;
    QLineEdit *drivername;
    DatedField dateOfBirth; // yb, yearofbirth
    QLineEdit *placeofbirth;
    QLineEdit *driveraddress;
    QLineEdit *driverphone;
    QLineEdit *phoneprivate;
    QLineEdit *driveremail;
    QPlainTextEdit *drivercomment;
    QLineEdit *icnumber;
    DatedField identityCard; // ic, icexpiration
    QLineEdit *dlnumber;
    DatedField licence; // dl, dlexpiration
    QLineEdit *pnumber;
    DatedField passport; // p, pexpiration
    QLineEdit *dtcnumber;
    DatedField tachographCard; // dtc, dtcexpiration
    QPushButton *setreminderbtn;
    DatedField documentExpiration; // driverdoc, driverdocexpiration

private:
    DatedField makeDatedField(const char *boxName, const char *pickerName, const char *handler,
                              void (Tdriverfrm::*click)());

    Workspace &ws_;
    ValueFields expiryFields_; // the dates the reminder button works from
};
