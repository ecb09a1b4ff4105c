#include "flexreport/ui/flexchart.h"

#include <Q3DBars>
#include <QBar3DSeries>
#include <QBarCategoryAxis>
#include <QBarDataProxy>
#include <QBarSet>
#include <QCategory3DAxis>
#include <QChart>
#include <QLegend>
#include <QPainter>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "base/formatsettings.h"

FlexChartView::FlexChartView(QWidget *parent) : QChartView(parent) {
    setObjectName(QStringLiteral("flexreport"));
    setRenderHint(QPainter::Antialiasing);
    auto *c = new QChart;
    c->setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    series_ = new QStackedBarSeries(c);
    series_->setObjectName(QStringLiteral("Series6"));
    series_->setBarWidth(0.7);
    c->addSeries(series_);
    xAxis_ = new QBarCategoryAxis(c);
    yAxis_ = new QValueAxis(c);
    c->addAxis(xAxis_, Qt::AlignBottom);
    c->addAxis(yAxis_, Qt::AlignLeft);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
    c->legend()->setAlignment(Qt::AlignRight);
    setChart(c);
}

void FlexChartView::setBars(const QStringList &labels, const std::vector<double> &values) {
    labels_ = labels;
    values_ = values;
    series_->clear();
    xAxis_->clear();
    // One set per group, holding its value at its own place and nothing
    // elsewhere: each bar takes its own palette colour and legend entry.
    const qsizetype n = labels.size();
    QList<QBarSet *> sets;
    for (qsizetype i = 0; i < n; ++i) {
        auto *set = new QBarSet(labels[i]);
        for (qsizetype j = 0; j < n; ++j)
            set->append(j == i ? values[size_t(i)] : 0.0);
        sets.append(set);
    }
    series_->append(sets);
    xAxis_->append(labels);
    double low = 0, high = 0;
    for (double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (low == high)
        high = low + 1;
    yAxis_->setRange(low, high + (high - low) * 0.1); // room for the marks
    yAxis_->applyNiceNumbers();
    viewport()->update();
}

void FlexChartView::setMarks(bool on) {
    marks_ = on;
    viewport()->update();
}

void FlexChartView::drawForeground(QPainter *painter, const QRectF &rect) {
    QChartView::drawForeground(painter, rect);
    if (!marks_ || values_.empty())
        return;
    QChart *c = chart();
    painter->save();
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QFontMetricsF metrics(font);
    for (size_t i = 0; i < values_.size(); ++i) {
        const QString mark = formatSettings().formatNumber(values_[i]);
        const QPointF top = c->mapToScene(c->mapToPosition(QPointF(double(i), values_[i]), series_));
        const double width = metrics.horizontalAdvance(mark);
        const double lift = values_[i] < 0 ? -metrics.ascent() - 4 : 4 + metrics.descent();
        painter->drawText(top - QPointF(width / 2, lift), mark);
    }
    painter->restore();
}

FlexChart::FlexChart(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("flexchart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    flat_ = new FlexChartView(stack_);
    stack_->addWidget(flat_);
    layout->addWidget(stack_);
    series3D_ = new QBar3DSeries(this);
    series3D_->setObjectName(QStringLiteral("Series6_3D"));
    series3D_->setItemLabelFormat(QStringLiteral("@colLabel: @valueLabel"));
}

FlexChart::~FlexChart() {
    // The graph owns the series once added; take it back first so that it
    // is freed once.
    if (bars3D_)
        bars3D_->removeSeries(series3D_);
}

void FlexChart::setBars(const QStringList &labels, const std::vector<double> &values) {
    labels_ = labels;
    values_ = values;
    flat_->setBars(labels, values);
    fill3D();
}

void FlexChart::fill3D() {
    auto *row = new QBarDataRow(labels_.size());
    for (qsizetype i = 0; i < labels_.size(); ++i)
        (*row)[i].setValue(float(values_[size_t(i)]));
    auto *array = new QBarDataArray;
    array->append(row);
    series3D_->dataProxy()->resetArray(array, {QString()}, labels_);
}

void FlexChart::setLabels(bool on) {
    flat_->setMarks(on);
    series3D_->setItemLabelVisible(on);
}

void FlexChart::setLegend(bool on) { flat_->chart()->legend()->setVisible(on); }

bool FlexChart::set3D(bool on) {
    if (on && !bars3D_) {
        auto *graph = new Q3DBars;
        if (!graph->hasContext()) {
            delete graph;
            threeD_ = false;
            return false;
        }
        bars3D_ = graph;
        bars3D_->setObjectName(QStringLiteral("flexreport3d"));
        bars3D_->activeTheme()->setType(Q3DTheme::ThemeQt);
        bars3D_->activeTheme()->setBackgroundColor(Qt::white);
        bars3D_->activeTheme()->setWindowColor(Qt::white);
        bars3D_->activeTheme()->setLabelTextColor(Qt::black);
        bars3D_->activeTheme()->setLabelBackgroundEnabled(false);
        // One colour for the series: the library colours by series, not by
        // bar. The flat chart's first palette colour.
        series3D_->setBaseColor(QColor(0x20, 0x9f, 0xdf));
        bars3D_->addSeries(series3D_);
        container3D_ = QWidget::createWindowContainer(bars3D_, stack_);
        container3D_->setObjectName(QStringLiteral("flexreport3dview"));
        stack_->addWidget(container3D_);
    }
    threeD_ = on && bars3D_;
    stack_->setCurrentWidget(threeD_ ? container3D_ : static_cast<QWidget *>(flat_));
    return threeD_ == on;
}

QImage FlexChart::picture() {
    const QSize size = stack_->size().isEmpty() ? QSize(640, 480) : stack_->size();
    if (threeD_ && bars3D_) {
        QImage img = bars3D_->renderToImage(0, size);
        if (!img.isNull())
            return img.convertToFormat(QImage::Format_RGB32);
    }
    QImage img(flat_->size().isEmpty() ? size : flat_->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    flat_->render(&painter);
    return img;
}
