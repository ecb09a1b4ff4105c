/*
 * Builds the estimation dialog. It has three input-data edits, an odometer estimate for a picked
 * date, and a date estimate for a typed odometer. On each show the program requests, FormShow
 * fills the fields from the fuel grid through calc::estimationShow and reports an error when that
 * returns false. The two buttons each compute one estimate from the fields gathered by fields()
 * and write back only their own result. The buttons' enabled state travels in the fields struct,
 * so the calc routine can switch both on or off together.
 */
#include "modules/calculators/ui/estimationfrm.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/formatsettings.h"
#include "modules/records/ui/calculatortool.h"
#include "modules/records/ui/datepicker.h"
#include "vehicle/workspace.h"

using calctool::edit;

Testimationfrm::Testimationfrm(Workspace &workspace, QWidget *parent)
    : QDialog(parent), ws_(workspace) {
    setObjectName(QStringLiteral("estimationfrm"));
    setWindowTitle(QStringLiteral("Date and Odometer Estimation Calculator"));
    auto *layout = new QVBoxLayout(this);

    auto *inputs = new QGroupBox(QStringLiteral("Input Data"), this);
    auto *inputGrid = new QGridLayout(inputs);
    averageedt = edit(inputs, "averageedt", true);
    lastfilledt = edit(inputs, "lastfilledt", true);
    lastodo = edit(inputs, "lastodo", true);
    calctool::row(inputGrid, "Average distance (km-mile/day)", averageedt);
    calctool::row(inputGrid, "Last fill-up date", lastfilledt);
    calctool::row(inputGrid, "Last odometer value", lastodo);
    layout->addWidget(inputs);

    auto *odometer = new QGroupBox(QStringLiteral("Odometer Estimation"), this);
    auto *odoGrid = new QGridLayout(odometer);
    date1 = makeDatePicker(QStringLiteral("date1"), odometer);
    shouldbtn = calctool::button(odometer, "shouldbtn", "odometer will be -->");
    odo1 = edit(odometer, "odo1", true);
    odoGrid->addWidget(new QLabel(QStringLiteral("on this date -->"), odometer), 0, 0);
    odoGrid->addWidget(date1, 0, 1);
    odoGrid->addWidget(shouldbtn, 0, 2);
    odoGrid->addWidget(odo1, 0, 3);
    layout->addWidget(odometer);

    auto *dates = new QGroupBox(QStringLiteral("Date Estimation"), this);
    auto *dateGrid = new QGridLayout(dates);
    odo2 = edit(dates, "odo2");
    ondatebtn = calctool::button(dates, "ondatebtn", "will be reached on -->");
    date2 = makeDatePicker(QStringLiteral("date2"), dates);
    // date2 only shows a result, so the user cannot type into it.
    date2->setReadOnly(true);
    dateGrid->addWidget(new QLabel(QStringLiteral("this odometer -->"), dates), 0, 0);
    dateGrid->addWidget(odo2, 0, 1);
    dateGrid->addWidget(ondatebtn, 0, 2);
    dateGrid->addWidget(date2, 0, 3);
    layout->addWidget(dates);

    // date1 is registered with dateField_, and shouldbtnClick reads it through dateField_ first,
    // stopping when that read fails.
    dateField_.add(date1, ValueKind::Date);
    connect(shouldbtn, &QPushButton::clicked, this, &Testimationfrm::shouldbtnClick);
    connect(ondatebtn, &QPushButton::clicked, this, &Testimationfrm::ondatebtnClick);
}

calc::EstimationFields Testimationfrm::fields() const {
    calc::EstimationFields f;
    f.averageedt = averageedt->text();
    f.lastfilledt = lastfilledt->text();
    f.lastodo = lastodo->text();
    f.odo1 = odo1->text();
    f.odo2 = odo2->text();
    f.date1 = date1->date();
    f.date2 = date2->date();
    // Only shouldbtn's state is read, and show() sets both buttons from this one flag, so they
    // always stay alike.
    f.buttonsEnabled = shouldbtn->isEnabled();
    return f;
}

// Writes every field except odo2, the odometer the user types for the date estimate.
void Testimationfrm::show(const calc::EstimationFields &f) {
    averageedt->setText(f.averageedt);
    lastfilledt->setText(f.lastfilledt);
    lastodo->setText(f.lastodo);
    odo1->setText(f.odo1);
    date1->setDate(f.date1);
    date2->setDate(f.date2);
    shouldbtn->setEnabled(f.buttonsEnabled);
    ondatebtn->setEnabled(f.buttonsEnabled);
}

void Testimationfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Testimationfrm::FormShow() {
    calc::EstimationFields f = fields();
    // enough starts true, so the error is reported only when calc::estimationShow returns false.
    bool enough = true;
    // The fuel grid and today's date are the routine's inputs. The fields it fills are written
    // back by show().
    calctool::run(
        this,
        [&] { enough = calc::estimationShow(f, ws_.grid(Module::Fuel), QDate::currentDate()); },
        [&] { show(f); });
    // The error is raised after calctool::run has returned, outside it.
    if (!enough)
        prompter().error(QLatin1String(calc::EstimationNoRecords));
}

void Testimationfrm::shouldbtnClick() {
    if (!dateField_.read(this))
        return;
    calc::EstimationFields f = fields();
    // Only odo1 is written back; the inputs and date2 stay as they are.
    calctool::run(
        this, [&] { calc::estimationOdometer(f); }, [&] { odo1->setText(f.odo1); });
}

void Testimationfrm::ondatebtnClick() {
    calc::EstimationFields f = fields();
    // Only date2 is written back, so an odometer estimate shown in odo1 stays.
    calctool::run(
        this, [&] { calc::estimationDate(f); }, [&] { date2->setDate(f.date2); });
}
