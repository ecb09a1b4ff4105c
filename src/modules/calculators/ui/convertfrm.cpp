/*
 * Builds the consumption and speed converter. One group converts a value in the chosen unit into
 * all five consumption units when Calculate is pressed. The other converts km/h and MPH on every
 * keystroke. fields() gathers every edit and the unit index into one calc::ConverterFields, a calc
 * routine updates it, and show() copies the results back. Each show the program requests puts the
 * workspace's average consumption into the input.
 */
#include "modules/calculators/ui/convertfrm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/formatsettings.h"
#include "modules/records/ui/calculatortool.h"
#include "vehicle/workspace.h"

using calctool::edit;

Tconvertfrm::Tconvertfrm(Workspace &workspace, QWidget *parent) : QDialog(parent), ws_(workspace) {
    setObjectName(QStringLiteral("convertfrm"));
    setWindowTitle(QStringLiteral("Fuel Consumption and Speed Converter"));
    auto *layout = new QVBoxLayout(this);

    auto *consumption = new QGroupBox(QStringLiteral("Fuel consumption"), this);
    auto *grid = new QGridLayout(consumption);
    input = edit(consumption, "input");
    measures = new QComboBox(consumption);
    measures->setObjectName(QStringLiteral("measures"));
    measures->addItems({QStringLiteral("Kilometre Per Litre (KPL)"), QStringLiteral("Litre/100km"),
                        QStringLiteral("Miles Per Gallon UK (MPG)"),
                        QStringLiteral("Miles Per Gallon US (MPG)"),
                        QStringLiteral("Miles Per Liter (MPL)")});
    // No unit is selected at first, so currentIndex() stays -1 until the user picks one, and
    // fields() passes that -1 on as the unit.
    measures->setCurrentIndex(-1);
    okbtn = calctool::button(consumption, "okbtn", "Calculate");
    calctool::row(grid, "Input Value", input);
    calctool::row(grid, "Unit", measures);
    grid->addWidget(okbtn, grid->rowCount(), 1);
    kpledt = edit(consumption, "kpledt", true);
    l100edt = edit(consumption, "l100edt", true);
    mpgukedt = edit(consumption, "mpgukedt", true);
    mpgusedt = edit(consumption, "mpgusedt", true);
    mpledt = edit(consumption, "mpledt", true);
    calctool::row(grid, "Kilometre per Litre", kpledt);
    calctool::row(grid, "Litre/100km", l100edt);
    calctool::row(grid, "Miles per Gallon UK", mpgukedt);
    calctool::row(grid, "Miles per Gallon US", mpgusedt);
    calctool::row(grid, "Miles per Litre", mpledt);
    layout->addWidget(consumption);

    auto *speed = new QGroupBox(QStringLiteral("Speed"), this);
    auto *speedGrid = new QGridLayout(speed);
    orikm = edit(speed, "orikm");
    resmph = edit(speed, "resmph", true);
    orimph = edit(speed, "orimph");
    reskm = edit(speed, "reskm", true);
    speedGrid->addWidget(orikm, 0, 0);
    speedGrid->addWidget(new QLabel(QStringLiteral("km/h  =  MPH"), speed), 0, 1);
    speedGrid->addWidget(resmph, 0, 2);
    speedGrid->addWidget(orimph, 1, 0);
    speedGrid->addWidget(new QLabel(QStringLiteral("MPH  =  km/h"), speed), 1, 1);
    speedGrid->addWidget(reskm, 1, 2);
    layout->addWidget(speed);

    connect(okbtn, &QPushButton::clicked, this, &Tconvertfrm::okbtnClick);
    // The same handler serves both speed edits; fromKm tells which edit was typed in.
    connect(orikm, &QLineEdit::textChanged, this, [this] { speedChange(true); });
    connect(orimph, &QLineEdit::textChanged, this, [this] { speedChange(false); });
}

calc::ConverterFields Tconvertfrm::fields() const {
    calc::ConverterFields f;
    f.input = input->text();
    f.unit = measures->currentIndex();
    // The edits are listed in the same order as in show(), which writes them back by the same
    // index.
    const QLineEdit *outs[] = {kpledt, l100edt, mpgukedt, mpgusedt, mpledt};
    // The loop runs to f.outputs.size(), so that size must not exceed the five edits in outs.
    for (size_t i = 0; i < f.outputs.size(); ++i)
        f.outputs[i] = outs[i]->text();
    f.orikm = orikm->text();
    f.resmph = resmph->text();
    f.orimph = orimph->text();
    f.reskm = reskm->text();
    return f;
}

// Only the results are written: the five consumption edits and the two speed results. The input,
// the unit and the typed speeds are left alone.
void Tconvertfrm::show(const calc::ConverterFields &f) {
    QLineEdit *outs[] = {kpledt, l100edt, mpgukedt, mpgusedt, mpledt};
    for (size_t i = 0; i < f.outputs.size(); ++i)
        outs[i]->setText(f.outputs[i]);
    resmph->setText(f.resmph);
    reskm->setText(f.reskm);
}

// QShowEvent::spontaneous() is true for shows the window system sends, such as restoring from
// minimised. Only a show the program requests refreshes the input.
void Tconvertfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tconvertfrm::FormShow() {
    // A value typed before the window was last closed is replaced by the workspace's
    // averageConsumption, passed with 2 to calc::fixed.
    calctool::run(this, [this] { input->setText(calc::fixed(ws_.averageConsumption, 2)); });
}

void Tconvertfrm::okbtnClick() {
    calc::ConverterFields f = fields();
    calctool::run(
        this, [&] { calc::convert(f); }, [&] { show(f); });
}

// The speeds follow every keystroke; a text that is no number yet (a lone
// minus sign, a half-typed exponent) leaves the result as it is rather than
// interrupting the typing with a box.
void Tconvertfrm::speedChange(bool fromKm) {
    calc::ConverterFields f = fields();
    // A reference into f, which lives until the end of the method.
    const QString &text = fromKm ? f.orikm : f.orimph;
    // An empty text still goes on to the calculation. A non-empty text such as "-" that
    // parseNumber rejects stops here.
    if (!text.isEmpty() && !formatSettings().parseNumber(text))
        return;
    // show() also rewrites the other direction's result, with the text fields() read from it
    // unless the calc routine changed it.
    calctool::run(
        this, [&] { fromKm ? calc::speedFromKm(f) : calc::speedFromMph(f); }, [&] { show(f); });
}
