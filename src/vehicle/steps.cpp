/*
 * Maps each recompute step to its trace label and keeps at most one body per step in a fixed array
 * indexed by the step's enum value. Running a step first tells the observer, then runs the body
 * inside HandlerTrace under the step's label, and returns HandlerTrace's result. A chain runs its
 * steps in order under one FailureBoxesOnce guard and drops each step's result, so a failed step
 * never stops the steps after it.
 */
#include "vehicle/steps.h"

#include "base/handlertrace.h"

// The switch names every enumerator, so the empty string at the end is reached only by a value
// outside the enum. Most labels are "mainfrm." plus the enumerator's name; the two hide steps use
// their button-click handler names, and Upload uses a label under "onlinedbfrm.".
QString traceLabel(Step s) {
    switch (s) {
    case Step::footerupdate:
        return QStringLiteral("mainfrm.footerupdate");
    case Step::summaryupdate:
        return QStringLiteral("mainfrm.summaryupdate");
    case Step::MakeChart:
        return QStringLiteral("mainfrm.MakeChart");
    case Step::calcmean:
        return QStringLiteral("mainfrm.calcmean");
    case Step::Makestat:
        return QStringLiteral("mainfrm.Makestat");
    case Step::ChackPartReminder:
        return QStringLiteral("mainfrm.ChackPartReminder");
    case Step::Calcpartcost:
        return QStringLiteral("mainfrm.Calcpartcost");
    case Step::Calcpaymentcost:
        return QStringLiteral("mainfrm.Calcpaymentcost");
    case Step::Healthindex:
        return QStringLiteral("mainfrm.Healthindex");
    case Step::SetIndicators:
        return QStringLiteral("mainfrm.SetIndicators");
    case Step::LoadVehicleData:
        return QStringLiteral("mainfrm.LoadVehicleData");
    case Step::CheckDriverDocDate:
        return QStringLiteral("mainfrm.CheckDriverDocDate");
    case Step::CheckPaymentReminder:
        return QStringLiteral("mainfrm.CheckPaymentReminder");
    case Step::CheckEventReminder:
        return QStringLiteral("mainfrm.CheckEventReminder");
    case Step::StatSaving:
        return QStringLiteral("mainfrm.StatSaving");
    case Step::HideCompletedMaintenance:
        return QStringLiteral("mainfrm.hidecompletemaintenancebtnClick");
    case Step::HidePaymentRecords:
        return QStringLiteral("mainfrm.hidepaymentrecordsbtnClick");
    case Step::MakeBackupZip:
        return QStringLiteral("mainfrm.MakeBackupZip");
    case Step::ShowDueItems:
        return QStringLiteral("mainfrm.ShowDueItems");
    case Step::ShowDueForm:
        return QStringLiteral("mainfrm.ShowDueForm");
    case Step::calendarClick:
        return QStringLiteral("mainfrm.calendarClick");
    case Step::Upload:
        return QStringLiteral("onlinedbfrm.uploadbtnClick");
    }
    return {};
}

void StepRegistry::setBody(Step s, Body body) {
    // The array holds stepCount entries, and stepCount is Upload plus one, so every enumerator is
    // a valid index; an empty Body clears the slot.
    bodies_[size_t(s)] = std::move(body);
}

bool StepRegistry::hasBody(Step s) const {
    return bool(bodies_[size_t(s)]);
}

bool StepRegistry::run(Step s) const {
    if (observer_)
        observer_(s);
    const Body body = bodies_[size_t(s)]; // a copy: a body may replace itself
    // An unregistered step still goes through the wrapper, so it leaves its trace line and returns
    // the wrapper's result as a named no-op.
    return HandlerTrace(traceLabel(s), [&] {
        if (body)
            body();
    });
}

void StepRegistry::run(std::span<const Step> chain) const {
    // One cause (a cell that does not read) fails every step that reads it:
    // the first failure is shown, the others go to the logs.
    const FailureBoxesOnce oneBox(FailureBoxesOnce::Rule::First);
    for (Step s : chain)
        run(s);
}
