#pragma once
// The maintenance, part, payment, tyre, event and document commands, dialogs
// and recompute steps.
struct ModuleContext;

void setUpUpkeepModule(const ModuleContext &ctx);
