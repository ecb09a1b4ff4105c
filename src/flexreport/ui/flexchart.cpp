#include "flexreport/ui/flexchart.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kMargin = 8;
constexpr double kBarShare = 0.7; // of a group's slot; the rest is the gap
// In 3D the back wall stands up and to the right of the front plane: this
// much up for each pixel to the right.
constexpr double kRise = 0.75;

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
// A text the 3D view moves as its depth grows: its left and right edge on
// the flat chart, and how far it moves for each pixel of depth.
struct Moving {
    double left, right, perDepth;
};

// The most depth, up to `most`, that keeps each of `texts` (in their order
// from left to right) two pixels clear of the one before and inside `lo` to
// `hi`.
double depthKeeping(const std::vector<Moving> &texts, double lo, double hi, double most) {
    double depth = most;
    for (size_t k = 0; k < texts.size(); ++k) {
        const Moving &t = texts[k];
        if (t.perDepth < 0)
            depth = std::min(depth, (t.left - lo) / -t.perDepth);
        if (t.perDepth > 0)
            depth = std::min(depth, (hi - t.right) / t.perDepth);
        if (k > 0) {
            const double closing = texts[k - 1].perDepth - t.perDepth;
            if (closing > 0)
                depth = std::min(depth, (t.left - texts[k - 1].right - 2) / closing);
        }
    }
    return std::max(depth, 0.0);
}

// A box's top and side face, seen from the right and above, behind its
// front face `front`, `depth` away.
std::vector<QPolygonF> boxFaces(const QRectF &front, QPointF depth) {
    return {QPolygonF({front.topLeft(), front.topLeft() + depth, front.topRight() + depth,
                       front.topRight()}),
            QPolygonF({front.topRight(), front.topRight() + depth, front.bottomRight() + depth,
                       front.bottomRight()})};
}
} // namespace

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

void FlexChartView::set3D(bool on) {
    threeD_ = on;
    update();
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
    // The depth the 3D view takes at most. The scale leaves room for it in
    // both views, so that the switch keeps the scale and its labels.
    const double deepest = std::clamp(std::min(width(), height()) * 0.045, 4.0, 20.0);
    const double rise = deepest * kRise;

    // The scale needs only the height; room above the highest bar (and
    // below the lowest) for the marks: a tenth of the values' span, and a
    // mark's height at least (above a box's top in 3D), where the chart is
    // tall enough to spare it.
    double low = lowest_, high = highest_;
    if (low == high)
        high = low + 1;
    const double steps = std::max(2.0, (bottom - top) / 40);
    const GlyphSetter &marks = markGlyphs();
    const double markHeight = marks.ascent() + marks.descent() + 4;
    const double frontHeight = bottom - top - rise;
    const bool spare = frontHeight > 4 * (markHeight + rise);
    double above = highest_ > 0 ? (high - low) * 0.1 : 0;
    double below = lowest_ < 0 ? (high - low) * 0.1 : 0;
    for (int round = 0;; ++round) {
        g.scale = scaleWithStep(low - below, high + above, (high - low + above + below) / steps);
        const double perValue = frontHeight / (g.scale.high - g.scale.low);
        const double aboveShort =
            highest_ > 0 ? markHeight + rise - (g.scale.high - highest_) * perValue : 0;
        const double belowShort = lowest_ < 0 ? markHeight - (lowest_ - g.scale.low) * perValue : 0;
        if (!spare || round == 4 || (aboveShort <= 0 && belowShort <= 0))
            break;
        above += std::max(aboveShort, 0.0) / perValue;
        below += std::max(belowShort, 0.0) / perValue;
    }
    double tickWidth = 0;
    for (int i = 0; i <= g.scale.steps(); ++i)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(g.scale.label(g.scale.at(i))));
    const double left = kMargin + tickWidth + 6;
    const double right = legendShown() ? legendArea().left() - 12 : width() - kMargin;
    g.plot = g.front = QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), bottom));
    g.slot = g.sampleSlot = count() > 0 ? g.plot.width() / count() : 0;
    if (!threeD_)
        return g;

    // In 3D the front plane gives up the depth at its right and top, the
    // texts sampled as flat: as deep as keeps them clear of each other and
    // the marks inside the plot, where they move with their bars.
    std::vector<Moving> byLabel, byMark;
    const double w = g.plot.width();
    for (int i : labelled(g)) {
        const double half = labelGlyphs().width(labels_[i]) / 2;
        const double centre = g.centre(i);
        byLabel.push_back({centre - half, centre + half, -(centre - left) / w});
    }
    for (int i : marked(g)) {
        const double half = marks.width(chartNumber(values_[size_t(i)])) / 2;
        const double centre = g.centre(i);
        byMark.push_back({centre - half, centre + half, 0.5 - (centre - left) / w});
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double dx = depthKeeping(byMark, g.plot.left(), g.plot.right(),
                                   depthKeeping(byLabel, -inf, inf, deepest));
    g.depth = QPointF(dx, -dx * kRise);
    g.front = QRectF(QPointF(left, top + dx * kRise), QPointF(g.plot.right() - dx, bottom));
    g.slot = count() > 0 ? g.front.width() / count() : 0;
    return g;
}

QRectF FlexChartView::Geometry::bar(int i, double v) const {
    const double x = front.left() + slot * (i + (1 - kBarShare) / 2);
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

std::vector<QPolygonF> FlexChartView::barFaces(int i) const {
    const Geometry g = geometry();
    const QRectF front = g.bar(i, values_.at(size_t(i)));
    std::vector<QPolygonF> faces{QPolygonF(front)};
    if (threeD_)
        for (const QPolygonF &face : boxFaces(front, g.depth))
            faces.push_back(face);
    return faces;
}

std::vector<int> FlexChartView::labelled(const Geometry &g) const {
    // A label at the chart's edge is pushed inside it, towards its
    // neighbour: one that would then come too close is left out. On the
    // flat chart's slots, so that 3D, which moves them apart, shows the same.
    const GlyphSetter &glyphs = labelGlyphs();
    std::vector<int> labelled;
    double clearFrom = -std::numeric_limits<double>::infinity();
    for (int i : everyNth(count(), g.sampleSlot, labelWidth() + 8)) {
        const double w = glyphs.width(labels_[i]);
        const double x = labelLeft(g.plot.left() + g.sampleSlot * (i + 0.5), w);
        if (x < clearFrom)
            continue;
        labelled.push_back(i);
        clearFrom = x + w + 4;
    }
    return labelled;
}

double FlexChartView::labelLeft(double centre, double textWidth) const {
    return std::clamp(centre - textWidth / 2, 0.0, std::max(width() - textWidth, 0.0));
}

std::vector<int> FlexChartView::labelledBars() const {
    return labelled(geometry());
}

std::vector<int> FlexChartView::marked(const Geometry &g) const {
    std::vector<int> marked;
    if (!marks_)
        return marked;
    const GlyphSetter &glyphs = markGlyphs();
    // From the left, each mark that keeps clear of the one before, none
    // over the value labels or past the plot's right edge. On the flat
    // chart's slots, so that 3D shows the same.
    double clearFrom = g.plot.left();
    for (int i = 0; i < count(); ++i) {
        const double centre = g.plot.left() + g.sampleSlot * (i + 0.5);
        if (centre < clearFrom)
            continue;
        const double half = glyphs.width(chartNumber(values_[size_t(i)])) / 2;
        if (centre - half < clearFrom || centre + half > g.plot.right())
            continue;
        marked.push_back(i);
        clearFrom = centre + half + 4;
    }
    return marked;
}

std::vector<int> FlexChartView::markedBars() const {
    return marked(geometry());
}

QPointF FlexChartView::markAt(const Geometry &g, int i, double textWidth) const {
    // Over the middle of the box's top, under a bar below zero; over (or
    // under) every box the text reaches across too, so that no neighbour
    // taller (or deeper) than its own bar stands behind it.
    const GlyphSetter &glyphs = markGlyphs();
    const double v = values_[size_t(i)];
    const double x = g.centre(i) + g.depth.x() / 2 - textWidth / 2;
    QRectF reach = g.bar(i, v);
    const int from = std::max(0, int((x - g.depth.x() - g.front.left()) / g.slot) - 1);
    const int to = std::min(count() - 1, int((x + textWidth - g.front.left()) / g.slot) + 1);
    for (int j = from; j <= to; ++j) {
        const QRectF bar = g.bar(j, values_[size_t(j)]);
        if (x < bar.right() + g.depth.x() && x + textWidth > bar.left())
            reach |= bar;
    }
    return QPointF(x, v < 0 ? reach.bottom() + 2 + glyphs.ascent()
                            : reach.top() + g.depth.y() - 2 - glyphs.descent());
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

std::vector<QRectF> FlexChartView::markRects() const {
    const Geometry g = geometry();
    const GlyphSetter &glyphs = markGlyphs();
    std::vector<QRectF> rects;
    for (int i : marked(g)) {
        const double w = glyphs.width(chartNumber(values_[size_t(i)]));
        const QPointF at = markAt(g, i, w);
        rects.emplace_back(at.x(), at.y() - glyphs.ascent(), w, glyphs.ascent() + glyphs.descent());
    }
    return rects;
}

std::vector<QRectF> FlexChartView::labelRects() const {
    const Geometry g = geometry();
    const GlyphSetter &glyphs = labelGlyphs();
    std::vector<QRectF> rects;
    for (int i : labelled(g)) {
        const double w = glyphs.width(labels_[i]);
        const double x = labelLeft(g.centre(i), w);
        rects.emplace_back(x, g.plot.bottom() + 4, w, glyphs.ascent() + glyphs.descent());
    }
    return rects;
}

void FlexChartView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const Geometry g = geometry();
    if (threeD_)
        paintWalls(p, g);
    paintScale(p, g);
    if (threeD_)
        paintBoxes(p, g);
    else
        paintBars(p, g);
    paintLabels(p, g);
    if (legendShown())
        paintLegend(p);
}

// The back and left walls, white, and the floor, with the zero line on them
// when the values go below it.
void FlexChartView::paintWalls(QPainter &p, const Geometry &g) const {
    const QRectF &f = g.front;
    const QPointF d = g.depth;
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0));
    p.setBrush(Qt::white);
    p.drawRect(f.translated(d));
    p.drawPolygon(QPolygonF({f.topLeft(), f.topLeft() + d, f.bottomLeft() + d, f.bottomLeft()}));
    p.setBrush(QColor(0xEC, 0xEC, 0xEC));
    p.drawPolygon(
        QPolygonF({f.bottomLeft(), f.bottomLeft() + d, f.bottomRight() + d, f.bottomRight()}));
    p.setBrush(Qt::NoBrush);
}

// The value axis: a grid line and a label at every step; in 3D the line
// runs along the left wall and the back wall.
void FlexChartView::paintScale(QPainter &p, const Geometry &g) const {
    const QFontMetricsF fm(font());
    const double zero = lowest_ < 0 ? g.y(std::clamp(0.0, g.scale.low, g.scale.high)) : -1;
    const auto line = [&](double y) {
        if (threeD_)
            p.drawPolyline(QPolygonF({QPointF(g.front.left(), y), QPointF(g.front.left(), y) + g.depth,
                                      QPointF(g.front.right(), y) + g.depth}));
        else
            p.drawLine(QPointF(g.front.left(), y), QPointF(g.front.right(), y));
    };
    for (int i = 0; i <= g.scale.steps(); ++i) {
        const double tick = g.scale.at(i);
        const double y = g.y(tick);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        line(y);
        p.setPen(Qt::black);
        const QString text = g.scale.label(tick);
        p.drawText(QPointF(g.front.left() - 6 - fm.horizontalAdvance(text), y + fm.ascent() / 2 - 1),
                   text);
    }
    if (threeD_ && zero >= 0) {
        p.setPen(QPen(Qt::black, 0));
        line(zero);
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

// The bars as boxes, from the left: each box hides the side of the one
// before, which stands further back from the eye. Then the front axes.
void FlexChartView::paintBoxes(QPainter &p, const Geometry &g) const {
    const bool own = count() <= LegendLimit;
    const QColor series = seriesColour();
    // Narrow boxes go without edges, which would hide their faces.
    const bool edged = g.slot * kBarShare >= 6;
    for (int i = 0; i < count(); ++i) {
        const QColor colour = own ? paletteColour(i) : series;
        const QRectF front = g.bar(i, values_[size_t(i)]);
        const std::vector<QPolygonF> faces = boxFaces(front, g.depth);
        p.setPen(edged ? QPen(colour.darker(140), 0) : QPen(Qt::NoPen));
        p.setBrush(colour.lighter(130));
        p.drawPolygon(faces[0]);
        p.setBrush(colour.darker(135));
        p.drawPolygon(faces[1]);
        p.setBrush(colour);
        p.drawRect(front);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(g.front.topLeft(), g.front.bottomLeft());
    p.drawLine(g.front.bottomLeft(), g.front.bottomRight());
}

// The category labels under their bars, kept inside the chart, and the
// value marks above the bars (below a bar under zero).
void FlexChartView::paintLabels(QPainter &p, const Geometry &g) const {
    GlyphSetter &labels = labelGlyphs();
    for (int i : labelled(g)) {
        const QString &text = labels_[i];
        labels.add(text, QPointF(labelLeft(g.centre(i), labels.width(text)),
                                 g.plot.bottom() + 4 + labels.ascent()));
    }
    p.setPen(Qt::black);
    labels.draw(p);
    if (!marks_)
        return;
    GlyphSetter &marks = markGlyphs();
    for (int i : marked(g)) {
        const QString text = chartNumber(values_[size_t(i)]);
        marks.add(text, markAt(g, i, marks.width(text)));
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
    view_ = new FlexChartView(this);
    layout->addWidget(view_);
}

void FlexChart::setBars(const QStringList &labels, const std::vector<double> &values) {
    labels_ = labels;
    values_ = values;
    view_->setBars(labels, values);
}

void FlexChart::setLabels(bool on) {
    view_->setMarks(on);
}

void FlexChart::setLegend(bool on) {
    view_->setLegend(on);
}

void FlexChart::set3D(bool on) {
    view_->set3D(on);
}

bool FlexChart::event(QEvent *event) {
    // Numbers written in other formats are written anew.
    if (formats_.changedAt(*event))
        view_->update();
    return QWidget::event(event);
}

QImage FlexChart::picture() {
    QImage img(view_->size().isEmpty() ? QSize(640, 480) : view_->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    view_->render(&painter);
    return img;
}
