#pragma once
// The list manager's entry dialog ("List Form"): a value-list entry's group,
// its parent entry for the child groups, its English and local texts, and
// the group's present content for comparison. OK refuses, without a word, an
// entry with a mandatory field empty or a text the group already lists.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ValueList;

class Taddlistfrm : public QDialog {
    Q_OBJECT
public:
    explicit Taddlistfrm(ValueList &list, QWidget *parent = nullptr);

    // Empties the dialog for a new entry (the list manager's "New List Entry").
    void prepareNew();
    // Fills the dialog with the table's `row` for an edit.
    void prepareEdit(int row);

    // Handlers.
    void groupChange();
    void groupidChange();
    void okbtnClick();
    void cancelbtnClick();

    QComboBox *group = nullptr;
    QComboBox *groupid = nullptr;
    QLabel *grouplbl = nullptr;
    QLabel *elementlbl = nullptr;
    QLineEdit *texten = nullptr;
    QLineEdit *textloc = nullptr;
    QCheckBox *editornot = nullptr;
    QListWidget *contentlist = nullptr;
    QPushButton *okbtn = nullptr;
    QPushButton *cancelbtn = nullptr;

private:
    // The parent box is mandatory (its label shows so) for the child groups.
    void setElementMandatory(bool on);
    void fillContent(const QStringList &items);
    QStringList contentItems() const;

    ValueList &list_;
    int editRow_ = -1;
    bool elementMandatory_ = false;
};
