#include "reports/chartscale.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

#include "base/formatsettings.h"

namespace {
// The step's own digits: 0.5 has one decimal, 20 none. Far smaller steps
// are written as the smallest that numbers keep apart.
int decimalsOf(double step) {
    return std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 15);
}
} // namespace

int ChartScale::steps() const {
    return std::max(1, int(std::lround((high - low) / step)));
}

double ChartScale::at(int i) const {
    // From the whole multiple, not added up step by step: 0.1 added sixty
    // times is no multiple of 0.1, and a mark at zero must not read "-0".
    const double v = (std::round(low / step) + i) * step;
    return std::abs(v) < step * 1e-9 ? 0.0 : v;
}

QString ChartScale::label(double v) const {
    return formatSettings().formatFixed(v, decimals);
}

double niceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

ChartScale scaleWithStep(double low, double high, double step) {
    ChartScale s;
    if (!std::isfinite(low) || !std::isfinite(high))
        return s;
    if (high < low)
        std::swap(low, high);
    s.step = niceStep(step);
    s.decimals = decimalsOf(s.step);
    s.low = std::floor(low / s.step + 1e-9) * s.step;
    s.high = std::ceil(high / s.step - 1e-9) * s.step;
    if (s.high <= s.low)
        s.high = s.low + s.step;
    return s;
}

ChartScale scaleInSteps(double low, double high, int steps) {
    // The span rounded up to a round number, then the round step nearest
    // its share: about as many steps as asked, never far fewer.
    const double share = niceStep(std::abs(high - low)) / std::max(1, steps);
    const double power = std::pow(10.0, std::floor(std::log10(share)));
    const double q = share / power;
    return scaleWithStep(low, high, (q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10) * power);
}

QString chartNumber(double v) {
    return formatSettings().formatNumber(v);
}

FormatsWatch::FormatsWatch() : seen_(formatSettings().generation()) {}

bool FormatsWatch::changed() {
    const quint64 now = formatSettings().generation();
    const bool changed = now != seen_;
    seen_ = now;
    return changed;
}

bool FormatsWatch::changedAt(const QEvent &event) {
    switch (event.type()) {
    case QEvent::Show:
    case QEvent::WindowUnblocked:
    case QEvent::WindowActivate:
        return changed();
    default:
        return false;
    }
}
