#pragma once
// A chart view whose numbers the program writes: a value axis labelled in
// the number formats in force, written anew when they change.
#include <QChartView>
#include <functional>

#include "reports/chartscale.h"

class QCategoryAxis;

// Puts `scale` on `axis`: its range, and a grid line and a label at every
// mark. A category axis takes the program's own texts, where a value axis
// would write them in the library's notation.
void showScale(QCategoryAxis *axis, const ChartScale &scale);

// `relabel` runs when the view is shown, or its window is released by a
// modal dialog (the settings dialog closed) or comes to the front, after
// the formats in force changed.
class NumberChartView : public QChartView {
    Q_OBJECT
public:
    explicit NumberChartView(QWidget *parent = nullptr);
    void setRelabel(std::function<void()> relabel) { relabel_ = std::move(relabel); }

protected:
    bool event(QEvent *event) override;

private:
    FormatsWatch formats_;
    std::function<void()> relabel_;
};
