#pragma once
// The vehicle data page, the vehicle pictures page and the inactive-vehicle
// button: their handlers and the step that loads the vehicle data.
struct ModuleContext;

void setUpVehicleData(const ModuleContext &ctx);
