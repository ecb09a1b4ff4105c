#pragma once
// The templates window ("Maintenance Templates"): edits template files, lists
// of planned tasks, and turns the open one into maintenance rows in one step.
// The current file is the path in the status bar; the window keeps no other
// record of it. Every showing starts afresh.
#include <QDialog>
#include <functional>

#include "modules/records/ui/valuefields.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class Workspace;
struct ModuleContext;

class Ttempfrm : public QDialog {
    Q_OBJECT
public:
    explicit Ttempfrm(Workspace &workspace, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void newbtnClick();
    void openbtnClick();
    void savebtnClick();
    void saveasbtnClick();
    void addbtnClick();
    void addtolistbtnClick();
    void templistClick();
    void deletebtnClick();
    void renamebtnClick();
    void entrybtnClick();
    void closebtnClick();

    QPushButton *newbtn, *openbtn, *savebtn, *saveasbtn, *closebtn;
    QListWidget *templist;
    QPushButton *deletebtn, *renamebtn;
    QComboBox *tempitemlist;
    QPushButton *addbtn, *addtolistbtn;
    QDateEdit *dateitem;
    QLineEdit *odometer;
    QPushButton *entrybtn;
    QStatusBar *tempbar;

    // The current template file: the status panel's text.
    QString currentFile() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const char *handler, const std::function<void()> &body);
    QStringList lines() const;
    void setLines(const QStringList &lines);
    void setCurrentFile(const QString &path);
    void enableEditing(bool on);
    void fillCandidates();

    Workspace &ws_;
    QLabel *fileLabel_;
    ValueFields entryFields_; // the date and odometer of the rows Create makes
};

// Makes the window and wires the maintenance page's template button to it.
Ttempfrm *setUpTemplateWindow(const ModuleContext &ctx);
