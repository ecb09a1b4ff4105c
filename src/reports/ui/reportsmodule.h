#pragma once
// Reminders, statistics, charts, imports, export and printing: their
// commands and recompute steps.
struct ModuleContext;

void setUpReports(const ModuleContext &ctx);
