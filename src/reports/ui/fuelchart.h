#pragma once
// A fuel chart of the "Reports" page: one line of blue points, each with a
// value and a label (the refuelling's date), the labels along the bottom
// axis thinned out so that they stay readable, and value marks above the
// points that the user switches on and off, all in the formats in force.
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "modules/fuel/fuelfigures.h"
#include "reports/chartscale.h"
#include "reports/ui/numberchartview.h"

class QCategoryAxis;
class QLineSeries;

class FuelChart : public NumberChartView {
    Q_OBJECT
public:
    // `chartName` "Chart2", `seriesName` "Series2"; the value marks show
    // `markDecimals` decimals.
    FuelChart(const QString &chartName, const QString &seriesName, const QString &title,
              int markDecimals, QWidget *parent = nullptr);

    // Replaces every point at once. A chart out of sight takes them when it
    // is next shown: laying out a long line costs time no one would see.
    using Points = std::shared_ptr<const std::vector<FuelChartPoint>>;
    void setPoints(Points points);
    // Points their owner keeps and changes: the chart takes them from
    // `source` at once when in sight, else when it is next shown. Out of
    // sight it holds none, so the owner can change them in place meanwhile.
    using Source = std::function<Points()>;
    void setSource(Source source);
    void setPoints(std::vector<FuelChartPoint> points) {
        setPoints(std::make_shared<const std::vector<FuelChartPoint>>(std::move(points)));
    }
    void clear() { setPoints(Points()); }
    // The line's width and the shape of its point markers (circles unless
    // set otherwise).
    enum class Marker { Circle, Rectangle };
    void setLine(int width, Marker marker);
    void setValueLabels(bool on);
    bool valueLabelsVisible() const { return valueLabels_; }
    // The text of each drawn point's value mark, in the format in force.
    QStringList valueMarks() const;

    QLineSeries *series() const { return series_; }
    QStringList labels() const { return labels_; } // one per point

signals:
    // The chart comes into sight; points set now are drawn at once.
    void aboutToShow();

protected:
    void showEvent(QShowEvent *event) override;
    // The value marks, above their points so that the markers leave them
    // readable.
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void apply();

    QLineSeries *series_;
    QCategoryAxis *xAxis_;
    QCategoryAxis *yAxis_; // the values, labelled by the program
    ChartScale scale_;
    QStringList labels_;
    Points pending_;
    Source source_;
    bool stale_ = false;
    bool valueLabels_ = false;
    int markDecimals_;
};
