#pragma once
// "Online Database View": the shared table of all users' vehicles, with its
// filter, export, column layout, the profile and the upload of the own row.
#include <QDialog>
#include <memory>

class GridModel;
class GridView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class Tprofilefrm;
class VehicleCommands;
class Workspace;

class Tonlinedbfrm : public QDialog {
    Q_OBJECT
public:
    Tonlinedbfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);
    ~Tonlinedbfrm() override;

    GridModel &table() { return *table_; }

    GridView *NextGrid1;
    QMenu *popup;
    QPushButton *uploadbtn, *profilebtn, *exportbtn;
    QCheckBox *autoupload;
    QGroupBox *grp1;
    QLabel *columnlbl, *valuelbl;
    QComboBox *filter1, *filter2;
    QPushButton *filterbtn;
    Tprofilefrm *profilefrm;

    void FormShow();
    void profilebtnClick();
    void exportbtnClick();
    void filterbtnClick();
    void filter1Change();
    void autouploadClick();
    void SaveTableSettings1Click();

    // "onlinedbgrid.ini" in the program folder.
    static QString layoutPath();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int filledColumn_ = -1; // the column whose texts the value box lists
    void enableUpload();
    int chosenColumn() const;

    Workspace &workspace_;
    VehicleCommands &commands_;
    std::unique_ptr<GridModel> table_;
};
