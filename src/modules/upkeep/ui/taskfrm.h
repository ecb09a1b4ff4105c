#pragma once
// The maintenance task dialog ("Task Form"): one instance, filled by the
// maintenance page for a new task or the selected one and shown modally. Its
// OK checks the recurrence fields and the mandatory ones, writes the row and,
// when a recurring task has just been completed, hands its next occurrence
// over in `pending`, which the page turns into a follow-up row.
#include <QDate>
#include <functional>

#include "modules/records/ui/recorddialog.h"
#include "modules/upkeep/maintenancetask.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class Workspace;

class Ttaskfrm : public RecordDialog {
    Q_OBJECT
public:
    Ttaskfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // The opener's side: every field from `entry`, Done and Recurring set as
    // a user would tick them (their handlers run on each change).
    void fill(const TaskEntry &entry);
    TaskEntry entry() const;

    // The reminder section shows exactly when Recurring is ticked and Done clear.
    bool reminderShown() const;

    // Handlers.
    void FormShow();
    void okbtnClick();
    void doneClick();
    void recurringClick();
    void tasktypeChange();
    void attachmentbtnClick();
    void addbtnClick();
    void editbtnClick();
    void deletebtnClick();
    void partlistClick();
    void openpartmodulebtnClick();
    void addnamebtnClick();

    // The hand-over of a completed recurring task; cleared at every OK.
    PendingRecurringTask pending;
    // Shows the part picker and returns its result (empty: nothing picked).
    std::function<QString()> pickPart;
    // The day OK reckons with (tests pin it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QTabWidget *tabs;
    QDateEdit *tdate, *duedate;
    QLineEdit *odometer, *cost, *attachment, *freqday, *freqodometer, *dueodometer;
    QComboBox *tasktype, *taskname, *servicename, *servicetype;
    QCheckBox *done, *recurring;
    QGroupBox *remindergrp;
    QLabel *s1, *s2;
    QLineEdit *tax, *net, *partcost, *laborcost, *workload, *invoice;
    QListWidget *partlist;
    QPushButton *addbtn, *editbtn, *deletebtn, *openpartmodulebtn, *addnamebtn;
    QPlainTextEdit *comment;
    QToolButton *attachmentbtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refillBoxes();
    void fitReminder();
    QString askPart(const QString &text);

    Workspace &ws_;
    bool doneAtShow_ = false; // DoneAtShow
};
