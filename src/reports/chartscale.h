#pragma once
// The numbers a chart shows, written by the program in the number formats in
// force: the charting libraries would write them in a notation of their own
// (the C locale's, or the system's), which need not be the user's.
#include <QString>
#include <QtGlobal>

class QEvent;

// A value axis from `low` to `high` in steps of 1, 2 or 5 times a power of
// ten, its marks on whole multiples of the step, each labelled with the
// decimals the step needs.
struct ChartScale {
    double low = 0, high = 1, step = 1;
    int decimals = 0;
    int steps() const;      // from low to high
    double at(int i) const; // the i-th mark, 0 to steps()
    QString label(double v) const;
};

// 1, 2 or 5 times a power of ten, the least not below `raw`.
double niceStep(double raw);
// The scale in steps of niceStep(`step`) from the multiple at or below `low`
// to the one at or above `high`: at least one step.
ChartScale scaleWithStep(double low, double high, double step);
// The same with the round step nearest to `steps` steps from `low` to `high`.
ChartScale scaleInSteps(double low, double high, int steps);
// A point's value as the chart marks it: the general number form.
QString chartNumber(double v);

// Tells whether the formats in force changed since the last look: a chart
// whose library keeps the texts it was given writes them anew then.
class FormatsWatch {
public:
    FormatsWatch();
    bool changed();
    // The same at the events after which a widget's numbers must be right:
    // its show, its window's release from a modal dialog (the settings
    // dialog closed) or return to the front; false at any other.
    bool changedAt(const QEvent &event);

private:
    quint64 seen_;
};
