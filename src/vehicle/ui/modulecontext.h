#pragma once
// What a subsystem is handed where the main window sets it up: the open
// vehicle with its step registry, the vehicle file commands (Save for the
// automatic save after a change) and the window, which parents the
// subsystem's dialogs and holds its pages and the frame's captions by name.
// A subsystem wires its own page handlers, dialogs and step bodies from it,
// so the main window stays a frame.
class QMainWindow;
class VehicleCommands;
class Workspace;

struct ModuleContext {
    Workspace &workspace;
    VehicleCommands &commands;
    QMainWindow &window;
};
