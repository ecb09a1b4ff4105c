#pragma once
// The online services and messaging: the switches of the messages page, the
// online database and its upload step.
struct ModuleContext;

void setUpOnline(const ModuleContext &ctx);
