#pragma once
// The flexible report: its page on the "Flex-Report (beta)" tab of the
// reports page, with the chart switches the page already holds.
struct ModuleContext;

void setUpFlexReport(const ModuleContext &ctx);
