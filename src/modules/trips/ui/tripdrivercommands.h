#pragma once
// The commands of the trip and driver pages: their buttons, grid clicks and
// in-place edits, the two record dialogs, the reminder colours of the driver
// rows and the default driver of the open vehicle.
#include <QDate>
#include <QObject>
#include <functional>

#include "grid/ui/gridview.h"
#include "modules/records/ui/repaintwatch.h"

struct ModuleContext;
class DriverPage;
class QMainWindow;
class Tdriverfrm;
class Ttripfrm;
class TripPage;
class VehicleCommands;
class VehicleFiles;
class Workspace;

// The text colour of each driver row from its Document Expiration: green
// within the early-reminder window ([Settings] DateBefore), blue on the day,
// red once passed; an empty or unreadable date keeps the grid's colour. The
// date is read once per row and repaint, and the setting once per repaint.
class DriverRowColours : public QObject {
    Q_OBJECT
public:
    explicit DriverRowColours(GridView *view);
    void format(int row, int col, CellFormat &format);
    // The day the colours are judged against (tests pin it).
    void setToday(std::function<QDate()> today);

private:
    GridView *view_;
    RepaintWatch *watch_; // stale: the cached figures below are to be taken afresh
    std::function<QDate()> today_;
    QDate day_;
    int dateBefore_ = 0;
    int cachedRow_ = -1;
    QColor cachedColour_;
};

class TripDriverCommands : public QObject {
    Q_OBJECT
public:
    explicit TripDriverCommands(const ModuleContext &ctx);

    // Trip page.
    void addtripbtnClick();
    void edittripbtnClick();
    void deletetripbtnClick();
    void NextGrid8CellClick();
    void NextGrid8DblClick(int col);
    void NextGrid8EditExit();
    // Driver page.
    void adddriverbtnClick();
    void editdriverbtnClick();
    void deletedriverbtnClick();
    void NextGrid9CellClick();
    void NextGrid9DblClick();
    void driverpopupPopup();
    void DefaultDriverofthisVehicle1Click();

    Ttripfrm *tripfrm;
    Tdriverfrm *driverfrm;

private:
    void handle(const char *name, const std::function<void()> &body);
    int selectedTrip() const;
    int selectedDriver() const;

    Workspace &ws_;
    VehicleCommands &commands_;
    QMainWindow &window_;
    VehicleFiles *files_;
    TripPage *tripPage_;
    DriverPage *driverPage_;
};

// Wires the trip and driver pages of the main window.
void setUpTripsAndDrivers(const ModuleContext &ctx);
