/*
 * Builds the fuel consumption dialog: a grid of input and result edits beside a read-only numbered
 * guide. Each of the two buttons reads all nine edits into one calc::ConsumptionFields, passes it
 * to a calc routine that changes it in place, and copies the computed fields back. The arrow
 * button and the Calculate button share the reading and the writing back. They differ only in the
 * routine they call.
 */
#include "modules/calculators/ui/consumptionfrm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "modules/calculators/calculators.h"
#include "modules/calculators/ui/guidepicture.h"
#include "modules/records/ui/calculatortool.h"

using calctool::edit;

Tconsumptionfrm::Tconsumptionfrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("consumptionfrm"));
    setWindowTitle(QStringLiteral("Fuel Consumption Calculator"));
    auto *layout = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    begodo = edit(this, "begodo");
    endodo = edit(this, "endodo");
    distance = edit(this, "distance");
    filled = edit(this, "filled");
    okbtn = calctool::button(this, "okbtn", "-->>");
    calcbtn = calctool::button(this, "calcbtn", "Calculate");
    mpg = edit(this, "mpg", true);
    litreperkm = edit(this, "litreperkm", true);
    price = edit(this, "price");
    total = edit(this, "total", true);
    cost = edit(this, "cost", true);
    calctool::row(grid, "Starting Odometer", begodo);
    calctool::row(grid, "Ending Odometer", endodo);
    // grid->rowCount() is the next free row, so the arrow button gets a row of its own under the
    // ending odometer, in the second column. The Calculate button below is placed the same way.
    grid->addWidget(okbtn, grid->rowCount(), 1);
    calctool::row(grid, "Distance Travelled", distance);
    calctool::row(grid, "Fuel Quantity Used", filled);
    grid->addWidget(calcbtn, grid->rowCount(), 1);
    calctool::row(grid, "Consumption: MPG or km/litre", mpg);
    calctool::row(grid, "Consumption: litre/100km", litreperkm);
    calctool::row(grid, "Fuel Unit Price", price);
    calctool::row(grid, "Total Cost", total);
    calctool::row(grid, "Cost per Distance Unit", cost);
    layout->addLayout(grid);

    comment = new QPlainTextEdit(this);
    comment->setObjectName(QStringLiteral("comment"));
    comment->setReadOnly(true);
    // The heading keeps its own newline and the join adds another, so a blank line separates it
    // from "1. ..." to "6. ...".
    QStringList guide{QStringLiteral("How to collect the data:\n")};
    int n = 1;
    // The steps are numbered from 1 in array order, and they are the same texts the consumption
    // guide picture lists.
    for (const char *step : ConsumptionSteps)
        guide << QStringLiteral("%1. %2").arg(n++).arg(QLatin1String(step));
    comment->setPlainText(guide.join(u'\n'));
    comment->setMinimumWidth(260);
    layout->addWidget(comment);

    connect(okbtn, &QPushButton::clicked, this, &Tconsumptionfrm::okbtnClick);
    connect(calcbtn, &QPushButton::clicked, this, &Tconsumptionfrm::calcbtnClick);
}

namespace {
// This is aggregate initialisation, so the order in the braces must follow the member order of
// calc::ConsumptionFields. The outputs are read too, so the calc routines see the results
// currently shown.
calc::ConsumptionFields read(const Tconsumptionfrm &w) {
    return {w.begodo->text(), w.endodo->text(), w.distance->text(),
            w.filled->text(), w.mpg->text(),    w.litreperkm->text(),
            w.price->text(),  w.total->text(),  w.cost->text()};
}
// Writes back only the five fields the calc routines can produce. The odometers, the fuel quantity
// and the unit price stay as typed.
void showFields(Tconsumptionfrm &w, const calc::ConsumptionFields &f) {
    w.distance->setText(f.distance);
    w.mpg->setText(f.mpg);
    w.litreperkm->setText(f.litreperkm);
    w.total->setText(f.total);
    w.cost->setText(f.cost);
}
} // namespace

// f is captured by reference, so the second lambda shows the values the first one wrote into it.
void Tconsumptionfrm::okbtnClick() {
    calc::ConsumptionFields f = read(*this);
    calctool::run(
        this, [&] { calc::consumptionArrow(f); }, [&] { showFields(*this, f); });
}

void Tconsumptionfrm::calcbtnClick() {
    calc::ConsumptionFields f = read(*this);
    calctool::run(
        this, [&] { calc::consumptionCalculate(f); }, [&] { showFields(*this, f); });
}
