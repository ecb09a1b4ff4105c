#pragma once
// What the record dialogs share: a fixed-size modal window with a close box
// only (closing it is Cancel), "OK" and "Cancel", the red "* mandatory
// fields!" note and the hidden `editornot` box (ticked: OK rewrites the
// grid's selected row; cleared: OK appends a row). Their handlers run in the
// handler wrapper under "<form>.<handler>". OK writes nothing while a field
// holds a text its grid column cannot read (see valueFields).
#include <QDialog>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "base/formatconversion.h"
#include "modules/records/ui/valuefields.h"

class GridModel;
class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class VehicleCommands;

// Names a widget of a dialog (tests and the language files find it so).
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Sets a drop-down's items and keeps the text standing in it.
void replaceItemsKeepingText(QComboBox *box, const QStringList &items);

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    RecordDialog(const QString &name, const QString &caption, VehicleCommands &commands,
                 QWidget *parent = nullptr);

    std::function<int()> selectedRow; // the grid's selected row, -1 when none

    QPushButton *okbtn;
    QPushButton *cancelbtn;
    QLabel *mandatorylbl;
    QCheckBox *editornot;

    void cancelbtnClick() { reject(); }

protected:
    // Runs `body` in the wrapper under "<form>.<handler>".
    void handle(const char *handler, const std::function<void()> &body);
    // A click on `b` runs `body` as the handler `handler`.
    void onClick(QAbstractButton *b, const char *handler, std::function<void()> body);
    // A click on OK runs `body` as "okbtnClick" once every value field reads.
    void onOk(std::function<void()> body);
    // The fields that hold the dates and numbers of the grid's cells: each
    // with its column, whose kind `columns` (the grid's value columns) says;
    // a column not among them, or marked free text there, takes any text.
    // Listed in the order the user reads them.
    void valueFields(std::span<const ValueColumn> columns,
                     std::initializer_list<std::pair<QWidget *, int>> fields);
    // True when every value field the user can reach reads as its column's
    // kind or is empty (see ValueFields::read).
    bool valueFieldsRead() { return valueFields_.read(this); }
    // The row OK writes: the selected one when editing (-1 when it is gone),
    // else a new row at the end.
    int targetRow(GridModel &grid) const;
    // Writes `cells` from the first column on into `row`, the target row of
    // this OK: a new row whole, an edited one only where a cell takes another
    // value (see editRowCells). False when nothing changed: such an OK is no
    // edit, and nothing may follow it that an edit sets off (a save, a file).
    bool writeCells(GridModel &grid, int row, std::span<const QString> cells);
    // The end of OK: writes `cells` into the target row (see writeCells),
    // closes the dialog and saves when AutoSave is on and anything changed;
    // nothing when the row being edited is gone.
    void writeRecord(GridModel &grid, const QStringList &cells);
    // The vehicle's Save, for the automatic save after OK.
    VehicleCommands &commands;
    // The caption of a mandatory field: red and bold.
    QLabel *mandatoryCaption(const QString &text, QWidget *parent);
    // The note, the extra buttons and OK and Cancel, for the bottom of the form.
    QBoxLayout *buttonRow(std::initializer_list<QWidget *> extra = {});
    static void setTabChain(std::initializer_list<QWidget *> widgets);

private:
    ValueFields valueFields_;
    std::span<const ValueColumn> valueColumns_; // the grid's, as valueFields gave them
};
