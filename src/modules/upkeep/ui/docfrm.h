#pragma once
// The document window ("Documents"): the document table that all vehicles
// share, reloaded from "documents.dat" at every showing and written back
// after every OK and delete. A table that cannot be read whole is shown
// empty and cannot be changed until it reads, so it is never written over
// with part of it.
#include <QDialog>
#include <functional>

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "storage/wholetablefile.h"

class QCheckBox;
class QMenu;
class QPushButton;
class RepaintWatch;
class Tadddocfrm;
class VehicleCommands;
class Workspace;
struct ModuleContext;

// The look of each document row: an inactive entry struck out, one whose
// file is missing red and bold, the others black. The file is looked up
// once per row and repaint, not once per cell.
class DocumentRowColours : public QObject {
    Q_OBJECT
public:
    explicit DocumentRowColours(GridView *view);
    void format(int row, int col, CellFormat &format);
    int lookups() const { return lookups_; } // files looked up so far

private:
    GridView *view_;
    RepaintWatch *watch_;
    int cachedRow_ = -1;
    CellFormat cached_;
    int lookups_ = 0;
};

class Tdocfrm : public QDialog {
    Q_OBJECT
public:
    Tdocfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void addlistbtnClick();
    void editlistbtnClick();
    void deletelistbtnClick();
    void attachmentbtnClick();
    void NextGrid1CellClick();
    void activedocsClick();
    void TntMenuItem8Click();

    // The main window's Documents command: opens the window.
    void docbtnClick();

    GridModel table;
    QPushButton *addlistbtn, *editlistbtn, *deletelistbtn, *attachmentbtn;
    QCheckBox *activedocs;
    GridView *NextGrid1;
    QMenu *docopup;
    Tadddocfrm *adddocfrm;
    DocumentRowColours *colours;

    int selectedRow() const; // -1 when none

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const char *handler, const std::function<void()> &body);
    void setRowButtons(bool on);
    // False after a load that failed: the error is shown again instead.
    bool tableWritable() const;

    Workspace &ws_;
    TableReadState readState_;
};

// Makes the window and its dialog and wires the main window's Documents
// button and "Extra's" > "Documents" to it.
Tdocfrm *setUpDocumentWindow(const ModuleContext &ctx);
