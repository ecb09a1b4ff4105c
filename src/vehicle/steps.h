#pragma once
// The recompute steps of the open vehicle, by name. Opening, saving, New,
// the module commands and the imports run them through one registry; each
// subsystem registers the bodies of the steps it owns where it is set up. A
// step runs in a handler wrapper of its own under its trace label, so a
// failure is shown and the caller goes on with its next step. A step no
// subsystem has registered yet runs as a named no-op.
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <span>

enum class Step {
    footerupdate,
    summaryupdate,
    MakeChart,
    calcmean,
    Makestat,
    ChackPartReminder,
    Calcpartcost,
    Calcpaymentcost,
    Healthindex,
    SetIndicators,
    LoadVehicleData,
    CheckDriverDocDate,
    CheckPaymentReminder,
    CheckEventReminder,
    StatSaving,
    HideCompletedMaintenance, // hidecompletemaintenancebtnClick
    HidePaymentRecords,       // hidepaymentrecordsbtnClick
    MakeBackupZip,            // the daily backup, when today's archive is missing
    ShowDueItems,             // fills the due-items list
    ShowDueForm,              // shows the due-items list at the first showing
    calendarClick,            // fills the calendar's list of the picked day
    Upload,                   // onlinedbfrm.uploadbtnClick
};
inline constexpr int stepCount = int(Step::Upload) + 1;

// "mainfrm.footerupdate" ...: the label of the step's trace line and errors.
QString traceLabel(Step s);

// What follows every added, edited or deleted refuelling, in this order.
inline constexpr std::array<Step, 9> FuelRecalcChain{
    Step::footerupdate,  Step::calcmean,        Step::summaryupdate,
    Step::Makestat,      Step::MakeChart,       Step::Healthindex,
    Step::SetIndicators, Step::Calcpaymentcost, Step::Calcpartcost};

class StepRegistry {
public:
    using Body = std::function<void()>;

    // Registers (or replaces) the body of `s`; an empty body unregisters it.
    void setBody(Step s, Body body);
    bool hasBody(Step s) const;

    // Runs `s` in its own wrapper; false when it failed (the failure has
    // been logged and shown).
    bool run(Step s) const;
    // Runs each step in turn; a failed step does not stop the ones after it.
    // Only the first failure of the run shows a box; all are logged.
    void run(std::span<const Step> chain) const;
    void run(std::initializer_list<Step> chain) const {
        run(std::span<const Step>(chain.begin(), chain.size()));
    }

    // Sees every step before it runs, registered or not (tests record the
    // order with it).
    void setObserver(std::function<void(Step)> observer) { observer_ = std::move(observer); }

private:
    std::array<Body, stepCount> bodies_;
    std::function<void(Step)> observer_;
};
