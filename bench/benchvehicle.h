#pragma once
// A big vehicle for the benchmarks, and a prompter that answers without a user.
#include "benchdata.h"
#include "benchsmoke.h"

#include <QString>

#include "base/prompter.h"
#include "storage/vehiclefileset.h"
#include "vehicle/workspace.h"

// Answers the open dialog with one fixed file and every question with Yes.
class FixedPrompter : public Prompter {
public:
    QString file;
    Button message(Icon, const QString &, Buttons, const QString &) override { return Yes; }
    QString openFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString folderName(const QString &, const QString &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

// A vehicle's records: `refuellings` in the fuel grid and `otherRows` in
// every other module.
inline void fillVehicle(Workspace &ws, int refuellings, int otherRows) {
    for (Module m : VehicleModules) {
        GridModel &g = ws.grid(m);
        if (m == Module::Fuel)
            fillFuelRows(g, refuellings);
        else
            fillRowsByKind(g, otherRows);
    }
}
