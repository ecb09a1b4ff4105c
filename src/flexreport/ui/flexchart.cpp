#include "flexreport/ui/flexchart.h"

#include <Q3DBars>
#include <QBar3DSeries>
#include <QBarDataProxy>
#include <QCategory3DAxis>
#include <QCoreApplication>
#include <QCustom3DLabel>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValue3DAxis>
#include <QValue3DAxisFormatter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {
constexpr double kMargin = 8;
constexpr double kBarShare = 0.7; // of a group's slot; the rest is the gap

QFont marksFont(const QFont &base) {
    QFont f = base;
    f.setPointSize(8);
    return f;
}

// Bar i's own colour: hues a golden angle apart from bar to bar, so that
// neighbours never look alike.
QColor paletteColour(int i) {
    const int hue = int(std::fmod(200.0 + i * 137.508, 360.0));
    return QColor::fromHsv(hue, i % 2 ? 150 : 200, i % 3 == 2 ? 190 : 230);
}

// Characters drawn one glyph each, without shaping: Latin, Greek and
// Cyrillic without combining marks.
bool setOneByOne(char16_t c) {
    return c < 0x0300 || (c >= 0x0370 && c < 0x0530);
}

// Every `step`-th of `count` groups, where `step` keeps items `width` wide
// apart on slots `slot` wide.
std::vector<int> everyNth(int count, double slot, double width) {
    std::vector<int> picked;
    if (count <= 0 || !(slot > 0))
        return picked;
    const int step = std::max(1, int(std::ceil(width / slot)));
    for (int i = 0; i < count; i += step)
        picked.push_back(i);
    return picked;
}
} // namespace

// The 3D value axis's labels, written by the program in the formats in
// force; a picked bar's value, in the label the graph shows for it, as its
// mark has it.
class ValueAxisFormatter : public QValue3DAxisFormatter {
public:
    // The value the program computed for a bar whose graph holds `held`:
    // the graph keeps floats, which would write 1.749 as 1.74899995326996.
    using Exact = std::function<std::optional<double>(float held)>;

    using QValue3DAxisFormatter::QValue3DAxisFormatter;
    // The scale the axis is given; its labels are written anew.
    void setScale(const ChartScale &scale) {
        scale_ = scale;
        markDirty(true);
    }
    void setExact(Exact exact) { exact_ = std::move(exact); }

protected:
    QValue3DAxisFormatter *createNewInstance() const override { return new ValueAxisFormatter; }
    void populateCopy(QValue3DAxisFormatter &copy) const override {
        QValue3DAxisFormatter::populateCopy(copy);
        auto &mine = static_cast<ValueAxisFormatter &>(copy);
        mine.scale_ = scale_;
        mine.exact_ = exact_;
    }
    void recalculate() override {
        QValue3DAxisFormatter::recalculate();
        QStringList &labels = labelStrings();
        for (qsizetype i = 0; i < labels.size(); ++i)
            labels[i] = scale_.label(scale_.at(int(i)));
    }
    // Asked with the axis's label format for a value (the bar's in its
    // label), and with the item label format for the label around it,
    // which takes no number of its own.
    QString stringForValue(qreal value, const QString &format) const override {
        if (!axis() || format != axis()->labelFormat())
            return QValue3DAxisFormatter::stringForValue(value, format);
        const std::optional<double> exact = exact_ ? exact_(float(value)) : std::nullopt;
        return chartNumber(exact.value_or(value));
    }

private:
    ChartScale scale_;
    Exact exact_;
};

GlyphSetter::GlyphSetter(const QFont &font) : font_(font), raw_(QRawFont::fromFont(font)) {}

const GlyphSetter::Glyph &GlyphSetter::glyph(char16_t c) const {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        const QList<quint32> index = raw_.glyphIndexesForString(QString(QChar(c)));
        const quint32 g = index.isEmpty() ? 0 : index.first();
        const QList<QPointF> advance = raw_.advancesForGlyphIndexes({g});
        it = glyphs_.insert(c, {g, advance.isEmpty() ? 0.0 : advance.first().x()});
    }
    return *it;
}

double GlyphSetter::width(QStringView text) const {
    double w = 0;
    for (QChar c : text)
        w += glyph(c.unicode()).advance;
    return w;
}

void GlyphSetter::add(const QString &text, QPointF at) {
    // A character that needs shaping, or one this font lacks (another font
    // stands in for it), sends the whole text the usual way.
    for (QChar c : text)
        if (!setOneByOne(c.unicode()) || glyph(c.unicode()).index == 0) {
            shaped_.append({text, at});
            return;
        }
    for (QChar c : text) {
        const Glyph &g = glyph(c.unicode());
        indexes_.append(g.index);
        positions_.append(at);
        at.rx() += g.advance;
    }
}

void GlyphSetter::draw(QPainter &painter) {
    if (!indexes_.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    if (!shaped_.isEmpty()) {
        const QFont before = painter.font();
        painter.setFont(font_);
        for (const auto &[text, at] : shaped_)
            painter.drawText(at, text);
        painter.setFont(before);
    }
    // Emptied, their room kept for the next paint.
    indexes_.clear();
    positions_.clear();
    shaped_.clear();
}

GlyphSetter &FlexChartView::labelGlyphs() const {
    if (!labelGlyphs_)
        labelGlyphs_ = std::make_unique<GlyphSetter>(font());
    return *labelGlyphs_;
}

GlyphSetter &FlexChartView::markGlyphs() const {
    if (!markGlyphs_)
        markGlyphs_ = std::make_unique<GlyphSetter>(marksFont(font()));
    return *markGlyphs_;
}

void FlexChartView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        labelGlyphs_.reset();
        markGlyphs_.reset();
        labelWidth_ = -1;
    }
    QWidget::changeEvent(event);
}

FlexChartView::FlexChartView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("flexreport"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void FlexChartView::setBars(const QStringList &labels, const std::vector<double> &values) {
    labels_ = labels;
    values_ = values;
    labelWidth_ = -1;
    lowest_ = highest_ = 0;
    for (double v : values_) {
        lowest_ = std::min(lowest_, v);
        highest_ = std::max(highest_, v);
    }
    update();
}

QColor FlexChartView::seriesColour() {
    return QColor(Qt::red);
}

QColor FlexChartView::barColour(int i) const {
    return count() > LegendLimit ? seriesColour() : paletteColour(i);
}

void FlexChartView::setMarks(bool on) {
    marks_ = on;
    update();
}

void FlexChartView::setLegend(bool on) {
    legend_ = on;
    update();
}

bool FlexChartView::legendShown() const {
    return legend_ && count() > 0 && count() <= LegendLimit;
}

double FlexChartView::labelWidth() const {
    if (labelWidth_ < 0) {
        const GlyphSetter &glyphs = labelGlyphs();
        labelWidth_ = 0;
        for (const QString &l : labels_)
            labelWidth_ = std::max(labelWidth_, glyphs.width(l));
    }
    return labelWidth_;
}

QRectF FlexChartView::legendArea() const {
    if (!legendShown())
        return {};
    // As many columns of entries as the height needs, at most 2/5 of the width.
    const QFontMetricsF fm(font());
    const double line = fm.height() + 4;
    const int perColumn = std::max(1, int((height() - 2 * kMargin) / line));
    const int columns = (count() + perColumn - 1) / perColumn;
    const double entry = 14 + 6 + labelWidth() + 12;
    const double w = std::min(columns * entry, width() * 0.4);
    const double h = std::min(count(), perColumn) * line;
    return QRectF(width() - kMargin - w, (height() - h) / 2, w, h);
}

FlexChartView::Geometry FlexChartView::geometry() const {
    Geometry g;
    const QFontMetricsF fm(font());
    const double top = kMargin + fm.height() / 2;
    const double bottom = std::max(height() - kMargin - fm.height() - 6, top + 1);
    // The scale needs only the height; room above the highest bar (and
    // below the lowest) for the marks.
    double low = lowest_, high = highest_;
    if (low == high)
        high = low + 1;
    const double room = (high - low) * 0.1;
    if (highest_ > 0)
        high += room;
    if (lowest_ < 0)
        low -= room;
    g.scale = scaleWithStep(low, high, (high - low) / std::max(2.0, (bottom - top) / 40));
    double tickWidth = 0;
    for (int i = 0; i <= g.scale.steps(); ++i)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(g.scale.label(g.scale.at(i))));
    const double left = kMargin + tickWidth + 6;
    const double right = legendShown() ? legendArea().left() - 12 : width() - kMargin;
    g.plot = QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), bottom));
    g.slot = count() > 0 ? g.plot.width() / count() : 0;
    return g;
}

QRectF FlexChartView::Geometry::bar(int i, double v) const {
    const double x = plot.left() + slot * (i + (1 - kBarShare) / 2);
    const double zero = y(std::clamp(0.0, scale.low, scale.high));
    return QRectF(QPointF(x, std::min(zero, y(v))),
                  QPointF(x + slot * kBarShare, std::max(zero, y(v))));
}

QRectF FlexChartView::plotArea() const {
    return geometry().plot;
}

QRectF FlexChartView::barRect(int i) const {
    return geometry().bar(i, values_.at(size_t(i)));
}

std::vector<int> FlexChartView::labelledBars() const {
    return everyNth(count(), geometry().slot, labelWidth() + 8);
}

std::vector<int> FlexChartView::markedBars() const {
    std::vector<int> marked;
    if (!marks_)
        return marked;
    const Geometry g = geometry();
    const GlyphSetter &glyphs = markGlyphs();
    // From the left, each mark that keeps clear of the one before, none
    // over the value labels.
    double clearFrom = g.plot.left();
    for (int i = 0; i < count(); ++i) {
        const double centre = g.plot.left() + g.slot * (i + 0.5);
        if (centre < clearFrom)
            continue;
        const double half = glyphs.width(chartNumber(values_[size_t(i)])) / 2;
        if (centre - half < clearFrom)
            continue;
        marked.push_back(i);
        clearFrom = centre + half + 4;
    }
    return marked;
}

QStringList FlexChartView::scaleLabels() const {
    const ChartScale scale = geometry().scale;
    QStringList texts;
    for (int i = 0; i <= scale.steps(); ++i)
        texts << scale.label(scale.at(i));
    return texts;
}

QStringList FlexChartView::markTexts() const {
    QStringList texts;
    for (int i : markedBars())
        texts << chartNumber(values_[size_t(i)]);
    return texts;
}

void FlexChartView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const Geometry g = geometry();
    paintScale(p, g);
    paintBars(p, g);
    paintLabels(p, g);
    if (legendShown())
        paintLegend(p);
}

// The value axis: a grid line and a label at every step.
void FlexChartView::paintScale(QPainter &p, const Geometry &g) const {
    const QFontMetricsF fm(font());
    for (int i = 0; i <= g.scale.steps(); ++i) {
        const double tick = g.scale.at(i);
        const double y = g.y(tick);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        p.setPen(Qt::black);
        const QString text = g.scale.label(tick);
        p.drawText(QPointF(g.plot.left() - 6 - fm.horizontalAdvance(text), y + fm.ascent() / 2 - 1),
                   text);
    }
}

// The bars, on whole pixels (the fast way to fill), then the axes and the
// zero line when the values go below it.
void FlexChartView::paintBars(QPainter &p, const Geometry &g) const {
    const bool own = count() <= LegendLimit;
    const QColor series = seriesColour();
    for (int i = 0; i < count(); ++i)
        p.fillRect(g.bar(i, values_[size_t(i)]).toRect(), own ? paletteColour(i) : series);

    p.setPen(QPen(Qt::black, 0));
    p.drawLine(g.plot.topLeft(), g.plot.bottomLeft());
    p.drawLine(QPointF(g.plot.left(), g.y(std::clamp(0.0, g.scale.low, g.scale.high))),
               QPointF(g.plot.right(), g.y(std::clamp(0.0, g.scale.low, g.scale.high))));
    p.drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
}

// The category labels under their bars, kept inside the chart, and the
// value marks above the bars (below a bar under zero).
void FlexChartView::paintLabels(QPainter &p, const Geometry &g) const {
    GlyphSetter &labels = labelGlyphs();
    for (int i : labelledBars()) {
        const QString &text = labels_[i];
        const double w = labels.width(text);
        const double centre = g.plot.left() + g.slot * (i + 0.5);
        const double x = std::clamp(centre - w / 2, 0.0, std::max(width() - w, 0.0));
        labels.add(text, QPointF(x, g.plot.bottom() + 4 + labels.ascent()));
    }
    p.setPen(Qt::black);
    labels.draw(p);
    if (!marks_)
        return;
    GlyphSetter &marks = markGlyphs();
    for (int i : markedBars()) {
        const double v = values_[size_t(i)];
        const QString text = chartNumber(v);
        const QRectF bar = g.bar(i, v);
        marks.add(text, QPointF(bar.center().x() - marks.width(text) / 2,
                                v < 0 ? bar.bottom() + 2 + marks.ascent()
                                      : bar.top() - 2 - marks.descent()));
    }
    marks.draw(p);
}

// The legend: a swatch and the group key per bar, in columns.
void FlexChartView::paintLegend(QPainter &p) const {
    const QFontMetricsF fm(font());
    const QRectF area = legendArea();
    const double line = fm.height() + 4;
    const int perColumn = std::max(1, int(area.height() / line + 0.5));
    const int columns = (count() + perColumn - 1) / perColumn;
    const double entry = area.width() / columns;
    for (int i = 0; i < count(); ++i) {
        const QPointF at(area.left() + (i / perColumn) * entry,
                         area.top() + (i % perColumn) * line);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(paletteColour(i));
        p.drawRect(QRectF(at + QPointF(0, (line - 10) / 2), QSizeF(10, 10)));
        const QString text = fm.elidedText(labels_[i], Qt::ElideRight, entry - 14 - 6 - 4);
        p.drawText(at + QPointF(14 + 4, (line - fm.height()) / 2 + fm.ascent()), text);
    }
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
    shape3D();
}

void FlexChart::setLabels(bool on) {
    labelsOn_ = on;
    flat_->setMarks(on);
    shape3D();
}

void FlexChart::setLegend(bool on) {
    flat_->setLegend(on);
}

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
        Q3DTheme *theme = bars3D_->activeTheme();
        theme->setType(Q3DTheme::ThemeQt);
        theme->setBackgroundColor(Qt::white);
        theme->setWindowColor(Qt::white);
        theme->setLabelTextColor(Qt::black);
        theme->setLabelBackgroundEnabled(false);
        theme->setLabelBorderEnabled(false);
        // The program's own font, as the flat chart has, not the theme's:
        // the width of the labels, and so where they stand, follows it.
        theme->setFont(font());
        // One colour for the series: the library colours by series, not by bar.
        series3D_->setBaseColor(FlexChartView::seriesColour());
        bars3D_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
        bars3D_->setSelectionMode(QAbstract3DGraph::SelectionItem);
        // Seen from the front, a little above, the labels turned to the eye.
        bars3D_->scene()->activeCamera()->setCameraPosition(0, 10, 100);
        connect(bars3D_->scene(), &Q3DScene::viewportChanged, this, [this] { place3D(); });
        for (QAbstract3DAxis *axis : {static_cast<QAbstract3DAxis *>(bars3D_->columnAxis()),
                                      static_cast<QAbstract3DAxis *>(bars3D_->rowAxis()),
                                      static_cast<QAbstract3DAxis *>(bars3D_->valueAxis())})
            axis->setLabelAutoRotation(90);
        bars3D_->rowAxis()->setLabels({QString()}); // the one row has no name
        valueFormatter_ = new ValueAxisFormatter;
        valueFormatter_->setExact([this](float held) -> std::optional<double> {
            // The picked bar's own value first: two values may share a float.
            const qsizetype picked = series3D_->selectedBar().y();
            if (picked >= 0 && size_t(picked) < values_.size() &&
                float(values_[size_t(picked)]) == held)
                return values_[size_t(picked)];
            for (double v : values_)
                if (float(v) == held)
                    return v;
            return std::nullopt;
        });
        bars3D_->valueAxis()->setFormatter(valueFormatter_);
        bars3D_->setBarSpacing(QSizeF(0.4, 0.4));
        bars3D_->addSeries(series3D_);
        container3D_ = QWidget::createWindowContainer(bars3D_, stack_);
        container3D_->setObjectName(QStringLiteral("flexreport3dview"));
        stack_->addWidget(container3D_);
    }
    threeD_ = on && bars3D_;
    stack_->setCurrentWidget(threeD_ ? container3D_ : static_cast<QWidget *>(flat_));
    shape3D();
    return threeD_ == on;
}

bool FlexChart::event(QEvent *event) {
    // Numbers written in other formats are written anew.
    if (formats_.changedAt(*event)) {
        flat_->update();
        shape3D();
    }
    return QWidget::event(event);
}

void FlexChart::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    shape3D();
}

void FlexChart::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && bars3D_) {
        bars3D_->activeTheme()->setFont(font());
        shape3D();
    }
}

void FlexChart::place3D() {
    if (!bars3D_)
        return;
    // The library keeps its graph about as wide as its view is high, and
    // centres the view on the graph's floor. A view taller than the area,
    // its middle low in the area, puts the floor near the foot, the bars
    // over the full height and the category labels below them.
    const QRect area(QPoint(0, 0), container3D_->size());
    if (area.isEmpty())
        return;
    const int floor = area.height() * 7 / 10;
    const int high = std::min(floor * 2, area.width());
    QRect view(area.center().x() - area.width() / 2, floor - high / 2, area.width(), high);
    // Bars under zero hang from the floor, which this view puts near the
    // foot: they and the lowest scale labels would be cut off there. The
    // library's own view puts the floor in the middle; shape3D() draws the
    // camera back where the bars under it reach further down than that.
    if (flat_->lowest() < 0)
        view = area;
    // Set afresh each time: a change of the window's size puts the library's
    // own view back in its renderer while the scene still names ours.
    bars3D_->scene()->setPrimarySubViewport(QRect());
    bars3D_->scene()->setPrimarySubViewport(view);
}

void FlexChart::shape3D() {
    if (!bars3D_)
        return;
    place3D();
    const QSize area = stack_->size();
    const double graphWidth = std::min(area.height() * 1.4, double(area.width())) * 0.9;

    // The value axis from zero (or the lowest value) with room for the marks,
    // above zero too: there stand the marks of bars under it.
    const double low = flat_->lowest();
    const double high = low == flat_->highest() ? low + 1 : flat_->highest();
    const double room = (high - low) * 0.15;
    const ChartScale scale =
        scaleWithStep(low < 0 ? low - room : low, high + room, (high - low + room) / 5);
    bars3D_->valueAxis()->setRange(float(scale.low), float(scale.high));
    bars3D_->valueAxis()->setSegmentCount(scale.steps());
    valueFormatter_->setScale(scale);
    fit3D(scale);

    // The category labels and value marks where they stand clear of each
    // other: the 3D view draws every label it is given.
    const int n = int(labels_.size());
    const QFontMetricsF fm(font());
    const double slot = n > 0 ? graphWidth / n : 0;
    // The category labels stand upright: a line's height apart.
    QStringList shown(n);
    for (int i : everyNth(n, slot, fm.height() * 1.6))
        shown[i] = labels_[i];
    bars3D_->columnAxis()->setLabels(shown);

    bars3D_->removeCustomItems();
    marks3D_.clear();
    if (!labelsOn_)
        return;
    double widestMark = 0;
    for (double v : values_)
        widestMark = std::max(widestMark, fm.horizontalAdvance(chartNumber(v)));
    QFont font = bars3D_->activeTheme()->font();
    for (int i : everyNth(n, slot, widestMark * 1.3 + 8)) {
        const double v = values_[size_t(i)];
        // A bar under zero has its mark over its foot, on the floor: under
        // its end the bar's front face and the column label, which hangs
        // from the floor, would cover it.
        const float lift = float((high - low) * 0.09);
        auto *mark = new QCustom3DLabel(chartNumber(v), font,
                                        QVector3D(float(i), float(std::max(v, 0.0)) + lift, 0),
                                        QVector3D(1, 1, 1), QQuaternion());
        mark->setFacingCamera(true);
        mark->setBackgroundEnabled(false);
        mark->setBorderEnabled(false);
        mark->setTextColor(Qt::black);
        bars3D_->addCustomItem(mark);
        marks3D_.push_back(mark);
    }
}

void FlexChart::fit3D(const ChartScale &scale) {
    // The camera of a bar graph looks at the middle of its floor, the zero
    // plane, and keeps it in the middle of the view; a view reaching above
    // the window is not to be had. Seen from a little above, the graph's
    // part under the floor reaches further down than the part over it
    // reaches up: past the foot of the view, with the lowest bars and scale
    // label, once it takes more than about two thirds of the scale. The
    // camera then draws back until it fits. The zoom is set only when the
    // fit asks for another, so that a zoom of the user's own stands.
    constexpr double kBelowInSight = 0.65; // of the scale, under the floor
    const double below = -scale.low / (scale.high - scale.low);
    const float zoom = below > kBelowInSight ? float(100 * kBelowInSight / below) : 100.0f;
    if (zoom != fitZoom_) {
        bars3D_->scene()->activeCamera()->setZoomLevel(zoom);
        fitZoom_ = zoom;
    }
}

QImage FlexChart::picture() {
    const QSize size = stack_->size().isEmpty() ? QSize(640, 480) : stack_->size();
    if (threeD_ && bars3D_) {
        QImage img = bars3D_->renderToImage(0, size);
        // The graph renders the picture in a window of the picture's size
        // and takes its view back as the window it was, which is not the
        // window it is while our view stands taller than the area: the
        // view would stay shifted until the next resize. One with the
        // window's own size sets it right.
        QResizeEvent resize(bars3D_->size(), bars3D_->size());
        QCoreApplication::sendEvent(bars3D_, &resize);
        if (!img.isNull())
            return img.convertToFormat(QImage::Format_RGB32);
    }
    QImage img(flat_->size().isEmpty() ? size : flat_->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    flat_->render(&painter);
    return img;
}
