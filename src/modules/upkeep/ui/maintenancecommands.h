#pragma once
// The maintenance page's commands and grid events, the task dialog and the
// part picker, the row colours, and the recurring follow-up: after the task
// dialog has handed a completed recurring task over, its next occurrence is
// appended and opened, one after another while completions follow.
#include <QDate>
#include <QObject>
#include <functional>

#include "grid/ui/gridview.h"
#include "modules/upkeep/maintenancerows.h"

class GridModel;
class MaintenancePage;
class RepaintWatch;
class Timportpartfrm;
class Ttaskfrm;
class VehicleCommands;
class Workspace;
struct ModuleContext;
struct TaskEntry;

// The look of each maintenance row: a done task grey and struck out, the
// others in their reminder colour. The settings, the current odometer and
// today are taken once per repaint, and each row is judged once.
class MaintenanceRowColours : public QObject {
    Q_OBJECT
public:
    MaintenanceRowColours(GridView *view, Workspace &workspace);
    void format(int row, int col, CellFormat &format);
    // The day the colours are judged against (tests pin it).
    void setToday(std::function<QDate()> today);

private:
    GridView *view_;
    Workspace &ws_;
    RepaintWatch *watch_;
    std::function<QDate()> today_;
    TaskReminderInputs inputs_;
    int cachedRow_ = -1;
    CellFormat cached_;
};

class MaintenanceCommands : public QObject {
    Q_OBJECT
public:
    explicit MaintenanceCommands(const ModuleContext &ctx);

    // Commands and grid events of the maintenance page.
    void addmaintenancebtnClick();
    void editmaintenancebtnClick();
    void deletemaintenancebtnClick();
    void attachmaintenancebtnClick();
    void hidecompletemaintenancebtnClick();
    void UnhideAllRcords1Click();
    void filterbtnClick();
    void NextGrid2CellClick();
    void NextGrid2DblClick();
    void NextGrid2FooterClick();
    void taskgridpopupPopup();
    void OpenFile3Click();

    Ttaskfrm *taskfrm;
    Timportpartfrm *importpartfrm;
    // The day new tasks and follow-ups are dated (tests pin it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    void run(const char *handler, const std::function<void()> &body);
    int selectedRow() const;
    void showTask(const TaskEntry &entry, bool edit, bool doneEnabled);
    void editRow(int row);
    void afterDialog();
    void setRecordButtons(bool on);
    bool selectedAttachmentExists() const;

    Workspace &ws_;
    VehicleCommands &commands_;
    GridModel &grid_;
    MaintenancePage *page_;
};

// Wires the maintenance page; the commands live as long as the window.
MaintenanceCommands *setUpMaintenanceCommands(const ModuleContext &ctx);
