#pragma once
// The calculator windows of the fuel module: created once with the main
// window (they keep their fields between showings), reached from the menu
// "Calculators and Converters" and the fuel page's two guide links.
#include <QObject>

class ModulePage;
class QMainWindow;
class Taccuracyfrm;
class Tcalcfrm;
class Tconsumptionfrm;
class Tconvertfrm;
class Testimationfrm;
class Trequiredfuelfrm;
class Workspace;

struct CalculatorWindows {
    Tconvertfrm *convertfrm;
    Trequiredfuelfrm *requiredfuelfrm;
    Tconsumptionfrm *consumptionfrm;
    Testimationfrm *estimationfrm;
    Tcalcfrm *calcfrm;
    Taccuracyfrm *accuracyfrm;
};

// Creates the windows, the menu (before "Help") and the links' handlers.
CalculatorWindows setupCalculators(QMainWindow &window, Workspace &workspace, ModulePage &fuelPage);
