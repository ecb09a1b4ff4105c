#pragma once
// The list manager ("List Manager"): the value-list table in a grid, with
// commands to add, edit, delete and filter entries, and Save, which writes
// "listdata.dat", refreshes the program's selection lists and closes.
//
// The record dialogs reach it through addListItems() below, which works
// whether or not the manager is showing.
#include <QDialog>
#include <functional>

#include "storage/valuelist.h"

class GridView;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class Taddlistfrm;

class Tlistfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tlistfrm(ValueList &list = valueList(), QWidget *parent = nullptr);
    ~Tlistfrm() override;

    // The program's list manager, the one created last that still lives;
    // null when there is none.
    static Tlistfrm *instance();

    // Run by Save once the table is written: refills the selection lists of
    // the main window (its UpdateLists).
    void setUpdateLists(std::function<void()> updateLists) { updateLists_ = std::move(updateLists); }

    ValueList &list() { return list_; }

    // Handlers.
    void FormShow();
    void addlistbtnClick();
    void editlistbtnClick();
    void deletelistbtnClick();
    void filterbtnClick();
    void okbtnClick();
    void cancelbtnClick();
    void SaveTableSettings3Click();
    void NextGrid1CellClick();

    GridView *NextGrid1 = nullptr;
    QMenu *popup = nullptr;
    QAction *SaveTableSettings3 = nullptr;
    QToolButton *addlistbtn = nullptr;
    QToolButton *editlistbtn = nullptr;
    QToolButton *deletelistbtn = nullptr;
    QComboBox *filtertext = nullptr;
    QToolButton *filterbtn = nullptr;
    QPushButton *okbtn = nullptr;
    QPushButton *cancelbtn = nullptr;
    Taddlistfrm *addlistfrm = nullptr;

    void reject() override; // closing the window is Cancel

protected:
    void showEvent(QShowEvent *event) override;

private:
    int selectedRow() const;

    ValueList &list_;
    std::function<void()> updateLists_;
    // The table as it was when the manager was shown, for Cancel.
    ValueList::Snapshot shownWith_;
};

// The "Add Items" sequence of the record dialogs: shows the entry dialog for
// a new value-list entry and returns when it closes, then saves the whole
// table to "listdata.dat" and refreshes the main window's lists, as the list
// manager's Save does, whether or not an entry was added. The manager itself
// stays hidden. Afterwards the caller refills its own boxes from valueList().
// Uses the program's list manager; without one (a dialog on its own) a
// temporary one over valueList() does the same.
void addListItems();
