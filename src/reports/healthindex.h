#pragma once
// The vehicle health index: how the recent fuel consumption and maintenance
// spending compare with the vehicle's long-run values, as a whole number that
// is 100 when nothing got worse. Computed from the workspace's fuel and
// maintenance grids with today and the settings passed in.
#include <QDate>
#include <QString>

class Workspace;
struct Unreadable;

// The weights of the five scores and the two colour limits ([HealthIndex]),
// and the consumption method ([Settings] CalcMethod: 1 means a higher figure
// is better).
struct HealthSettings {
    int calcMethod = 0;
    int maintenanceThreeMonth = 30;
    int maintenanceOneYear = 15;
    int lastFuelAverage = 10;
    int threeMonthsFuelAverage = 30;
    int oneYearFuelAverage = 15;
    int yellowLimit = 90;
    int redLimit = 50;
    // The values in force; a key that is no whole number reads as its default.
    static HealthSettings read();
};

enum class HealthColour { Green, Orange, Red };

struct HealthResult {
    double index = 0; // the whole number shown
    QString text;     // the index in the general form, without "%"
    HealthColour colour = HealthColour::Green;
};

// A fuel row with an Average, Date or Distance, or a maintenance row with a
// Date or Cost that does not read is left out and reported in `unreadable`;
// the rest still counts.
HealthResult Healthindex(const Workspace &ws, const QDate &today, const HealthSettings &settings,
                         Unreadable &unreadable);

// The colour of an index under the two limits.
HealthColour healthColour(double index, int yellowLimit, int redLimit);
