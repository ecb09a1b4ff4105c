#pragma once
// The steps and handlers behind the report charts and the calendar's day
// list: MakeChart, the pie's tab, "Prepare Graph" and calendarClick. Without
// a "Reports" page MakeChart still counts the refuellings of the fuel
// dialog's day.
struct ModuleContext;
class ReportsPage;

void setUpChartSteps(const ModuleContext &ctx, ReportsPage *page);
