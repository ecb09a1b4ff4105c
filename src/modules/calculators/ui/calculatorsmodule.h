#pragma once
// The calculator windows, their menu and the fuel page's two guide links.
struct ModuleContext;

void setUpCalculators(const ModuleContext &ctx);
