#pragma once
// The document dialog ("Document Form"): adds an entry to the document table
// or rewrites the selected one, and writes the whole table at once.
#include <QDateTime>

#include "modules/records/ui/recorddialog.h"

class GridModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Workspace;
struct DocumentFields;

class Tadddocfrm : public RecordDialog {
    Q_OBJECT
public:
    Tadddocfrm(GridModel &table, Workspace &workspace, VehicleCommands &commands,
               QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void vehiclespecificClick();
    void attachmentbtnClick();
    void addnamebtnClick();
    void okbtnClick();

    // The fields of a new entry, or of the row being edited.
    void fill(const DocumentFields &fields);
    DocumentFields fields() const;

    QComboBox *doctype;
    QCheckBox *vehiclespecific;
    QLineEdit *vehicle;
    QComboBox *driver;
    QLineEdit *identification;
    QLineEdit *attachment;
    QPushButton *attachmentbtn;
    QCheckBox *active;
    QPlainTextEdit *comment;
    QPushButton *addnamebtn;

    // The clock the stamps are read from (tests pin it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

protected:
    void showEvent(QShowEvent *event) override;

private:
    GridModel &table_;
    Workspace &ws_;
};
