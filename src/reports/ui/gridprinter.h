#pragma once
// Grid prints on the application's one printer, which "Printer Setup"
// chooses for the rest of the run.
#include "reports/gridprint.h"

class GridModel;
class QPrinter;

// The application's current printer: the system's default at start-up.
QPrinter &applicationPrinter();

// Prints every row of `grid` in its current order as one job. Throws
// FqException when the printer cannot be opened.
void printGrid(QPrinter &printer, const GridModel &grid, const GridPrintSettings &settings);
