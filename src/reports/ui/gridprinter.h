#pragma once
// Grid prints on the application's one printer, which "Printer Setup"
// chooses for the rest of the run.
#include <memory>

#include "reports/gridprint.h"

class GridModel;
class QPainter;
class QPrinter;

// The application's current printer: the system's default at start-up.
// No job is ever opened on it (see jobPrinter), so whatever a print did,
// Printer Setup can change it.
QPrinter &applicationPrinter();

// A printer for one job with every choice made on `from`: printer or file,
// page range, and all the settings its print engine holds (paper, source,
// orientation, copies, colour, duplex, font embedding, the system's job
// options). A printer whose job failed to open stays "active" and takes no
// later change, so each job has a printer of its own.
std::unique_ptr<QPrinter> jobPrinter(const QPrinter &from);

// Opens the job on `printer` for `painter`; throws FqException (EPrinter)
// naming the printer when it cannot be opened.
void beginPrintJob(QPainter &painter, QPrinter &printer);

enum class PrintRows {
    All,  // every row, a hidden one too
    Shown // the rows the grid shows
};

// Prints the rows of `grid` in its current order as one job on a printer
// with the choice of `printer` (see layoutGridPrint for the page layout),
// the pages of its page range alone when it has one. Throws FqException when
// the printer cannot be opened or the range holds none of the pages.
void printGrid(QPrinter &printer, const GridModel &grid, const GridPrintSettings &settings,
               PrintRows rows = PrintRows::All);
