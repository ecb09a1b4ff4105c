#pragma once
// The tyre dialog ("Tire Form"): adds a tyre record to the tyre grid or
// rewrites the selected one. The tyre page fills it before showing it; OK
// writes the row itself with the mileage worked out from the odometers.
#include "modules/records/ui/recorddialog.h"
#include "modules/upkeep/tirerecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class Workspace;

class Ttirefrm : public RecordDialog {
    Q_OBJECT
public:
    Ttirefrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`, the date boxes as a user
    // would tick them; setting the maker text offers its models.
    void fill(const TireEntry &entry);
    TireEntry entry() const;

    // Handlers.
    void FormShow();
    void tmakerChange();
    void tfromClick();
    void ttoClick();
    void todometerfromChange();
    void todometertoChange();
    void okbtnClick();
    void addnamebtnClick();

    QComboBox *tmaker, *tmodel, *tsize, *tlocation, *toperation;
    QLineEdit *tserialno, *todometerfrom, *todometerto, *distance, *ttread, *tair;
    QCheckBox *tfrom, *tto, *tinuse;
    QDateEdit *tdatefrom, *tdateto;
    QPlainTextEdit *tcomment;
    QPushButton *addnamebtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showDistance();

    Workspace &ws_;
};
