#pragma once
// The export buttons of the eight module pages, the "Print" entries of the
// nine grid popups and File > "Printer Setup".
struct ModuleContext;

void setUpGridOutput(const ModuleContext &ctx);
