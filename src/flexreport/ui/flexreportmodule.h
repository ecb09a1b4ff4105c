#pragma once
// The flexible report: its switches on the reports page and its window.
struct ModuleContext;

void setUpFlexReport(const ModuleContext &ctx);
