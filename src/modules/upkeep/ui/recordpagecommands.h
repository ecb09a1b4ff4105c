#pragma once
// What the part, payment, event and tyre pages share: their handlers run in
// the wrapper under "mainfrm.<handler>", the selected row, the record
// buttons, the add guard for an open vehicle, the confirmed delete, and the
// reminder colours of a page whose rows have a Reminder.
#include <QDate>
#include <QObject>
#include <functional>
#include <initializer_list>

#include "grid/ui/gridview.h"
#include "modules/upkeep/reminderrows.h"
#include "vehicle/workspace.h"

class ModulePage;
class RecordDialog;
class RepaintWatch;
class VehicleCommands;
struct ModuleContext;

// The text colour of each row from its Reminder (a closed event plain). The
// setting DateBefore and today are taken once per repaint and each row is
// judged once; a Reminder that does not read leaves its row plain (the grid
// logs it once).
class ReminderRowColours : public QObject {
    Q_OBJECT
public:
    ReminderRowColours(GridView *view, RowReminder rule);
    void format(int row, int col, CellFormat &format);
    // The day the colours are judged against (tests pin it).
    void setToday(std::function<QDate()> today);

private:
    GridView *view_;
    RowReminder rule_;
    RepaintWatch *watch_;
    std::function<QDate()> today_;
    QDate day_;
    int dateBefore_ = 0;
    int cachedRow_ = -1;
    QColor cached_;
};

class RecordPageCommands : public QObject {
    Q_OBJECT
public:
    RecordPageCommands(const ModuleContext &ctx, Module module, const QString &name);

    // The day new records are dated (tests pin it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

protected:
    void run(const char *handler, const std::function<void()> &body);
    // A click of the page's button `button` runs `body` as `handler`.
    void onButton(const char *button, const char *handler, std::function<void()> body);
    // The popup item `action` runs `body` as `handler`.
    void onItem(const char *action, const char *handler, std::function<void()> body);
    // A cell click runs `cellClick`; a double click with a row selected runs
    // `edit` under the edit button's handler, enabled or not, but for a
    // double click on a column edited in place.
    void onGrid(const char *cellHandler, std::function<void()> cellClick, const char *dblHandler,
                const char *editHandler, std::function<void()> edit);
    // An in-place edit ended: the automatic save, no recompute.
    void saveAfterInPlaceEdits(const char *handler);

    // The row the grid marks selected (a row or one of its cells); -1: none.
    int selectedRow() const;
    void setButtons(std::initializer_list<const char *> names, bool on);
    // With no vehicle open, the warning (line 5) and false.
    bool vehicleOpen() const;
    // Asks line 1 about the selected row and deletes it on Yes; false when
    // nothing was deleted.
    bool deleteSelectedRow();
    // Shows `dialog` modally as an edit (editornot ticked) or a new record.
    static void showDialog(RecordDialog *dialog, bool edit);
    // Colours the page's rows by their Reminder.
    ReminderRowColours *colourRows(RowReminder rule);

    Workspace &ws_;
    VehicleCommands &commands_;
    GridModel &grid_;
    ModulePage *page_;
};
