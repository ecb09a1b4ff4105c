#pragma once
// The vehicle files' own commands beyond opening and saving: backups and the
// value lists.
struct ModuleContext;

void setUpStorage(const ModuleContext &ctx);
