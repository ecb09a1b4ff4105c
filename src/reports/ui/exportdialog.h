#pragma once
// The export dialog (formats, view or file) and the export command that runs
// it over a table: to a file, to a viewed temporary file or to the clipboard.
#include <QDialog>

#include "reports/gridexport.h"

class QListWidget;
class QRadioButton;
class QPushButton;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(QWidget *parent = nullptr);

    ExportFormat format() const;
    bool toFile() const;

private:
    void formatChanged();

    QListWidget *formats_;
    QRadioButton *view_;
    QRadioButton *file_;
};

// Shows the export dialog and writes `source` as chosen. Exceptions of the
// writing reach the caller (the button's handler wrapper); a cancelled dialog
// or save dialog writes nothing.
void runExport(QWidget *window, ExportSource &source);
