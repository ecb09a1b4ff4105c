#pragma once
// A fuel chart of the "Reports" page: one line of blue points, each with a
// value and a label (the refuelling's date), the labels along the bottom
// axis thinned out so that they stay readable, and value marks above the
// points that the user switches on and off.
#include <QChartView>
#include <QStringList>
#include <memory>
#include <vector>

#include "modules/fuel/fuelfigures.h"

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

class FuelChart : public QChartView {
    Q_OBJECT
public:
    // `chartName` "Chart2", `seriesName` "Series2".
    FuelChart(const QString &chartName, const QString &seriesName, const QString &title,
              QWidget *parent = nullptr);

    // Replaces every point at once. A chart out of sight takes them when it
    // is next shown: laying out a long line costs time no one would see.
    using Points = std::shared_ptr<const std::vector<FuelChartPoint>>;
    void setPoints(Points points);
    void setPoints(std::vector<FuelChartPoint> points) {
        setPoints(std::make_shared<const std::vector<FuelChartPoint>>(std::move(points)));
    }
    void clear() { setPoints(Points()); }
    void setValueLabels(bool on);

    QLineSeries *series() const { return series_; }
    QStringList labels() const { return labels_; } // one per point

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply();

    QLineSeries *series_;
    QCategoryAxis *xAxis_;
    QValueAxis *yAxis_;
    QStringList labels_;
    Points pending_;
    bool stale_ = false;
};
