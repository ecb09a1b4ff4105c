#pragma once
// The refuelling page's commands, its dialog and the refuelling recompute steps.
struct ModuleContext;

void setUpFuelModule(const ModuleContext &ctx);
