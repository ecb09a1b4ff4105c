#pragma once
// Grid prints on the application's one printer, which "Printer Setup"
// chooses for the rest of the run.
#include <functional>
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

// Runs one job on a printer with the choices of `chosen` (see jobPrinter):
// `prepare` sets the job's printer up before the job opens (what it throws
// stops the print before anything is printed), `draw` paints the pages on
// the open job. A print to a file is put in place as every save is (see
// platform::replaceFileWith): a print that fails or is cut off leaves the
// file there as it was. A link at the file's name, picked in the print
// dialog, is followed (see pickedWriteTarget); a new file gets what the
// umask allows. Throws FqException (EPrinter) when there is no printer, it
// cannot be opened or the print fails, saying whether a file there is kept.
void runPrintJob(const QPrinter &chosen, const std::function<void(QPrinter &)> &prepare,
                 const std::function<void(QPainter &, QPrinter &)> &draw);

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
