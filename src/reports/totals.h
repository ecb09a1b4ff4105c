#pragma once
// The running totals of the open vehicle: driven distance, fuel quantity,
// total and average cost, and the payment and part costs per distance unit.
// Each step writes the summary's fields and the workspace's shared numbers and
// hands back the label texts of the summary strip.
#include <QString>

class Workspace;
struct Unreadable;

struct SummaryTexts {
    QString totaldistance, totalfuelquantity, totalcost, averagecost;
};
// An amount cell that is no number is left out of its sum and reported.
SummaryTexts summaryupdate(Workspace &ws, Unreadable &unreadable);

// The payment and part costs per distance unit; the label text, empty when
// there is no cost.
QString Calcpaymentcost(Workspace &ws, Unreadable &unreadable);
QString Calcpartcost(Workspace &ws, Unreadable &unreadable);

// The divisor of the costs per distance unit: the driven distance, or 1 while
// no summary has run yet.
double costDivisor(const Workspace &ws);
// Decimals of the cost figures ([Settings] DecimalC); a text that is no whole
// number gives the default and is reported.
int costDecimals(Unreadable &unreadable);
