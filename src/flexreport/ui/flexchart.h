#pragma once
// The report chart: one bar per group, each in its own palette colour with
// its own legend entry, value marks above the bars. Flat it is a Qt Charts
// chart (the view "flexreport"); in 3D the same bars are drawn by Qt Data
// Visualization in the same place. The 3D window is made only when first
// asked for, so a machine without OpenGL shows the flat chart as before.
#include <QChartView>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "flexreport/flexrun.h"

class QBar3DSeries;
class QBarCategoryAxis;
class QStackedBarSeries;
class QStackedWidget;
class QValueAxis;
class Q3DBars;

// The flat chart's view; draws the value marks.
class FlexChartView : public QChartView {
    Q_OBJECT
public:
    explicit FlexChartView(QWidget *parent = nullptr);
    QStackedBarSeries *series() const { return series_; }
    void setBars(const QStringList &labels, const std::vector<double> &values);
    void setMarks(bool on);
    bool marksVisible() const { return marks_; }

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QStackedBarSeries *series_;
    QBarCategoryAxis *xAxis_;
    QValueAxis *yAxis_;
    QStringList labels_;
    std::vector<double> values_;
    bool marks_ = true;
};

class FlexChart : public QWidget {
    Q_OBJECT
public:
    explicit FlexChart(QWidget *parent = nullptr);
    ~FlexChart() override;

    void setBars(const QStringList &labels, const std::vector<double> &values);
    QStringList labels() const { return labels_; }
    const std::vector<double> &values() const { return values_; }

    void setLabels(bool on);
    void setLegend(bool on);
    // False when the 3D view could not be made (no OpenGL); the flat
    // chart then stays.
    bool set3D(bool on);
    bool is3D() const { return threeD_; }

    FlexChartView *flat() const { return flat_; }
    QBar3DSeries *series3D() const { return series3D_; }
    Q3DBars *bars3D() const { return bars3D_; }

    // The chart as shown, on white, at its present size.
    QImage picture();

private:
    void fill3D();

    FlexChartView *flat_;
    QStackedWidget *stack_;
    QBar3DSeries *series3D_;
    Q3DBars *bars3D_ = nullptr;
    QWidget *container3D_ = nullptr;
    QStringList labels_;
    std::vector<double> values_;
    bool threeD_ = false;
};

// Collects a run's bars; the chart takes them when the run ends, also a
// failed one, once the run has emptied the series.
class FlexChartSink : public FlexBarSink {
public:
    explicit FlexChartSink(FlexChart &chart) : chart_(chart) {}
    ~FlexChartSink() override {
        if (cleared_)
            chart_.setBars(labels_, values_);
    }
    void clearBars() override {
        cleared_ = true;
        labels_.clear();
        values_.clear();
    }
    void addBar(const QString &label, double value) override {
        labels_.append(label);
        values_.push_back(value);
    }

private:
    FlexChart &chart_;
    QStringList labels_;
    std::vector<double> values_;
    bool cleared_ = false;
};
