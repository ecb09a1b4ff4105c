/*
 * Draws a line chart of dated values with two category axes, and on demand shows each drawn value
 * as text above its point. Points arrive as a shared vector or through a source callback. Either
 * way they only mark the chart stale, and apply() lays them out once the chart is in sight, at
 * once or from showEvent. apply() thins a long line, rebuilds the bottom labels and computes
 * scale_, which the relabel callback also redraws. drawForeground paints the marks from the
 * series' drawn points, not from the full list.
 */
#include "reports/ui/fuelchart.h"

#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QImage>
#include <QLineSeries>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "base/formatsettings.h"

namespace {
// Labels along the bottom axis: as many as fit without running into each
// other, at evenly spaced points.
constexpr int kAxisLabels = 8;
// A line longer than this is drawn from the lowest and highest point of each
// of half as many stretches: the chart is a few hundred pixels wide, and
// laying out every point of a long history would hold the window up.
constexpr int kDrawnPoints = 2000;
constexpr int kSquareMarker = 11;
} // namespace

FuelChart::FuelChart(const QString &chartName, const QString &seriesName, const QString &title,
                     int markDecimals, QWidget *parent)
    : NumberChartView(parent), series_(new QLineSeries), xAxis_(new QCategoryAxis),
      yAxis_(new QCategoryAxis), markDecimals_(markDecimals) {
    setObjectName(chartName + QStringLiteral("view"));
    setRenderHint(QPainter::Antialiasing);
    auto *chart = new QChart;
    chart->setObjectName(chartName);
    chart->setTitle(title);
    chart->legend()->hide();
    series_->setObjectName(seriesName);
    series_->setColor(Qt::blue);
    series_->setPointsVisible(true);
    series_->setMarkerSize(7);
    chart->addSeries(series_);
    xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
    setChart(chart);
    setRelabel([this] { showScale(yAxis_, scale_); });
    clear();
}

void FuelChart::setPoints(Points points) {
    // Points replace any source, so a later apply() uses these rather than calling an old source.
    source_ = nullptr;
    pending_ = std::move(points);
    stale_ = true;
    if (isVisible())
        apply();
}

void FuelChart::setSource(Source source) {
    source_ = std::move(source);
    // Drops points set earlier, so the chart holds nothing of the owner's; the source is first
    // called in apply().
    pending_.reset();
    stale_ = true;
    if (isVisible())
        apply();
}

void FuelChart::showEvent(QShowEvent *event) {
    // Emitted before the stale check, so points a handler sets here are laid out during this same
    // show.
    emit aboutToShow();
    if (stale_)
        apply();
    NumberChartView::showEvent(event);
}

void FuelChart::apply() {
    stale_ = false;
    // A source is called only now; pending points are moved out instead, so they are laid out once
    // and not kept.
    const Points held = source_ ? source_() : std::move(pending_);
    pending_.reset();
    static const std::vector<FuelChartPoint> none;
    const std::vector<FuelChartPoint> &points = held ? *held : none;
    QList<QPointF> xy;
    xy.reserve(qsizetype(points.size()));
    labels_.clear();
    labels_.reserve(qsizetype(points.size()));
    double low = 0, high = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        labels_.append(points[i].label);
        // The first point seeds both bounds; an empty list leaves low and high at 0.
        low = i == 0 ? points[i].value : std::min(low, points[i].value);
        high = i == 0 ? points[i].value : std::max(high, points[i].value);
    }
    // Above 2000 points, stretch is the size divided by 1000, rounded up. For example, 5000 points
    // give 5, hence 1000 stretches of at most two drawn points each, 2000 in all.
    const size_t stretch = points.size() > size_t(kDrawnPoints)
                               ? (points.size() + kDrawnPoints / 2 - 1) / (kDrawnPoints / 2)
                               : 1;
    for (size_t from = 0; from < points.size(); from += stretch) {
        const size_t to = std::min(points.size(), from + stretch);
        size_t lo = from, hi = from;
        for (size_t i = from; i < to; ++i) {
            if (points[i].value < points[lo].value)
                lo = i;
            if (points[i].value > points[hi].value)
                hi = i;
        }
        // The two extremes go in index order so the line runs left to right, and they are added
        // once when they are the same point. Each x is the original index, so a drawn point stays
        // under its own label.
        for (size_t i : {std::min(lo, hi), std::max(lo, hi)}) {
            xy.append(QPointF(double(i), points[i].value));
            if (lo == hi)
                break;
        }
    }
    // The line is laid out again at every change of its points or axes: it
    // leaves the chart while both change, and is laid out once on its return.
    QChart *c = chart();
    c->removeSeries(series_);
    series_->replace(xy);
    for (const QString &l : xAxis_->categoriesLabels())
        xAxis_->remove(l);
    const int n = int(points.size());
    // About eight labels, one every step-th point: 20 points give step 3 and labels at 0, 3, …,
    // 18.
    const int step = std::max(1, int(std::ceil(n / double(kAxisLabels))));
    QSet<QString> shown; // an axis label names one place only
    for (int i = 0; i < n; i += step)
        if (!shown.contains(labels_[i])) {
            shown.insert(labels_[i]);
            xAxis_->append(labels_[i], i);
        }
    // Half a step beyond the first and last index keeps their points off the edge; an empty chart
    // gets -0.5 to 0.5.
    xAxis_->setRange(-0.5, std::max(0.5, n - 0.5));
    // A flat line gets room in proportion to its size: values all 50 give a margin of 5, hence 45
    // to 55. All zero or no points give -1 to 1.
    const double margin = high > low ? (high - low) * 0.1 : std::max(1.0, std::abs(high) * 0.1);
    scale_ = scaleInSteps(low - margin, high + margin, 4);
    showScale(yAxis_, scale_);
    c->addSeries(series_);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
}

void FuelChart::setLine(int width, Marker marker) {
    QPen pen = series_->pen();
    pen.setWidth(width);
    series_->setPen(pen);
    if (marker == Marker::Rectangle) {
        // As wide as the circles, which are drawn around the marker size.
        series_->setMarkerSize(kSquareMarker);
        QImage square(kSquareMarker, kSquareMarker, QImage::Format_ARGB32_Premultiplied);
        // The square takes the series colour at this call; a later colour change does not recolour
        // it.
        square.fill(series_->color());
        series_->setLightMarker(square);
    } else {
        series_->setLightMarker(QImage());
    }
}

void FuelChart::setValueLabels(bool on) {
    valueLabels_ = on;
    viewport()->update();
}

QStringList FuelChart::valueMarks() const {
    QStringList marks;
    const FormatSettings &fmt = formatSettings();
    // One mark per drawn point, so after thinning there are fewer marks than labels().
    for (const QPointF &p : series_->points())
        marks << fmt.formatFixed(p.y(), markDecimals_);
    return marks;
}

void FuelChart::drawForeground(QPainter *painter, const QRectF &rect) {
    NumberChartView::drawForeground(painter, rect);
    if (!valueLabels_ || series_->points().isEmpty())
        return;
    QChart *c = chart();
    const QRectF plot = c->plotArea();
    const QFontMetricsF metrics(painter->font());
    // Marks sit half a marker plus two pixels above their point: 5.5 pixels at the default marker
    // size of 7.
    const double lift = series_->markerSize() / 2 + 2;
    painter->save();
    painter->setPen(Qt::black);
    const QStringList marks = valueMarks();
    const QList<QPointF> points = series_->points();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF at = c->mapToPosition(points[i], series_);
        // Points outside the plot area, grown by one pixel on each side, get no mark.
        if (!plot.adjusted(-1, -1, 1, 1).contains(at))
            continue;
        const double width = metrics.horizontalAdvance(marks[i]);
        // Centred over the point, with the baseline raised by the descent so the text's lowest
        // edge ends lift above it. mapToScene turns chart coordinates into the scene coordinates
        // the painter draws in.
        const QPointF baseline = c->mapToScene(at) - QPointF(width / 2, lift + metrics.descent());
        painter->drawText(baseline, marks[i]);
    }
    painter->restore();
}
