#pragma once
// The online services and messaging: the messages page with its check,
// composer and viewer, the network-mode commands, and the switches.
class GridModel;
class QMainWindow;
struct ModuleContext;

void setUpOnline(const ModuleContext &ctx);

// The message check of the window: status lines, the sending controls, the
// composer's recipients and the message timer follow it.
void runMessageCheck(QMainWindow &window, GridModel &messages);
