/*
 * Writes a ChartScale onto a category axis as a fixed set of labelled marks, and reruns a view's
 * relabel callback when the watched number formats change.
 */
#include "reports/ui/numberchartview.h"

#include <QCategoryAxis>

void showScale(QCategoryAxis *axis, const ChartScale &scale) {
    for (const QString &l : axis->categoriesLabels())
        axis->remove(l);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(scale.low);
    QString last;
    // The loop runs from 0 to steps() inclusive, so a scale of 4 steps gives up to five marks,
    // both ends included.
    for (int i = 0; i <= scale.steps(); ++i) {
        const double v = scale.at(i);
        const QString text = scale.label(v);
        if (text != last) // a label names one mark only
            axis->append(text, v);
        last = text;
    }
    axis->setRange(scale.low, scale.high);
}

NumberChartView::NumberChartView(QWidget *parent) : QChartView(parent) {}

bool NumberChartView::event(QEvent *event) {
    if (formats_.changedAt(*event) && relabel_)
        relabel_();
    return QChartView::event(event);
}
