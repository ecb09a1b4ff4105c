#pragma once
// The reminder flags and button, the summary strip's totals, the due-items
// list and the indicator bars of the main window: the recompute steps that
// fill them and the commands that show them.
#include <QDate>
#include <QObject>
#include <array>
#include <functional>

#include "reports/indicators.h"
#include "reports/reminders.h"

struct ModuleContext;
class IndicatorBarWidget;
class QToolButton;
class Tduefrm;
class Tindicatorfrm;
class VehicleCommands;
class Workspace;

class ReminderCommands : public QObject {
    Q_OBJECT
public:
    explicit ReminderCommands(const ModuleContext &ctx);

    ReminderState &state() { return state_; }
    const IndicatorBars &bars() const { return bars_; }
    // Today as the steps see it (tests fix it).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    void DueItemList1Click();
    void indbtnClick();
    void alarmbtnClick();
    void indClick(int indicator);

    Tduefrm *duefrm = nullptr;
    Tindicatorfrm *indicatorfrm = nullptr;

private:
    void registerSteps();
    void setLabel(const char *name, const QString &text);
    void showReminderButton();
    void SetIndicators();
    DueLimits dueLimits() const;

    Workspace &ws_;
    QWidget &window_;
    VehicleCommands &commands_;
    ReminderState state_;
    IndicatorBars bars_;
    QString indicatorNote_;     // what the user was last told of the indicator file's record
    QString indicatorReadOnly_; // the box last shown of it, since the vehicle opened
    std::function<QDate()> today_;
    QToolButton *alarmbtn2_ = nullptr;
    QToolButton *alarmbtn_ = nullptr;
    std::array<IndicatorBarWidget *, 8> ind_{};
};

void setUpReminders(const ModuleContext &ctx);
