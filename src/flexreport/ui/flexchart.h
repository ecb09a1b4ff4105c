#pragma once
// The report chart: one bar per group, each in its own palette colour with
// its own legend entry, value marks above the bars. It is drawn here, bar by
// bar, so that its cost grows with the number of groups alone; in 3D the
// same chart is drawn with depth: each bar a box, a back wall and a floor
// behind them, the scale, labels, marks and legend laid out as flat.
#include <QHash>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRawFont>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "flexreport/flexrun.h"
#include "reports/chartscale.h"

class QPainter;

// Texts set character by character, each character's glyph and advance
// looked up once, and drawn together in one run of glyphs: for the chart's
// numbers and labels, thousands of which are measured to space them, and
// tens drawn. A text with characters that need shaping (joined or
// combining scripts) is drawn on its own as usual.
class GlyphSetter {
public:
    explicit GlyphSetter(const QFont &font);
    double width(QStringView text) const;
    double ascent() const { return raw_.ascent(); }
    double descent() const { return raw_.descent(); }
    // Sets `text` with its baseline starting at `at`, for the next draw.
    void add(const QString &text, QPointF at);
    // Draws what was added since the last draw.
    void draw(QPainter &painter);

private:
    struct Glyph {
        quint32 index;
        double advance;
    };
    const Glyph &glyph(char16_t c) const;

    QFont font_;
    QRawFont raw_;
    mutable QHash<char16_t, Glyph> glyphs_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
    QList<std::pair<QString, QPointF>> shaped_; // drawn as texts
};

// The chart (the view "flexreport"), flat or in 3D. Up to `LegendLimit`
// groups every bar has a colour and a legend entry of its own; past it no
// legend could show them, and the bars take the series' one colour with no
// legend.
class FlexChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr int LegendLimit = 40;

    explicit FlexChartView(QWidget *parent = nullptr);
    void setBars(const QStringList &labels, const std::vector<double> &values);
    int count() const { return int(values_.size()); }
    // The lowest and the highest value, 0 among them.
    double lowest() const { return lowest_; }
    double highest() const { return highest_; }
    // Each bar's own colour while the groups fit a legend, else the series'.
    QColor barColour(int i) const;
    static QColor seriesColour();

    void setMarks(bool on);
    bool marksVisible() const { return marks_; }
    void setLegend(bool on);
    bool legendVisible() const { return legend_; }
    // The legend as painted: switched on, and the groups fit it.
    bool legendShown() const;
    void set3D(bool on);
    bool is3D() const { return threeD_; }

    // Where the pieces stand at the present size, in widget pixels: the
    // area the bars, walls and marks take (in 3D the front plane and the
    // depth behind it), and each bar's front face.
    QRectF plotArea() const;
    QRectF barRect(int i) const;
    // Bar i's faces as painted: its front, and in 3D its top and side.
    std::vector<QPolygonF> barFaces(int i) const;
    // The groups whose category label and whose value mark are painted: all
    // while they fit side by side, else an even sample, none overlapping;
    // the same in 3D as flat.
    std::vector<int> labelledBars() const;
    std::vector<int> markedBars() const;
    // The texts painted: the value axis's labels from the bottom up, and
    // the value marks of markedBars(), with the boxes they are drawn in.
    QStringList scaleLabels() const;
    QStringList markTexts() const;
    std::vector<QRectF> markRects() const;
    std::vector<QRectF> labelRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The plot area and the value scale at the present size.
    struct Geometry {
        QRectF plot;    // the whole area: the front plane and the depth behind it
        QRectF front;   // the front plane, which the scale and the bars stand on
        QPointF depth;  // from the front plane to the back wall (0 flat)
        ChartScale scale; // the value axis
        double slot = 0;  // a group's share of the front's width
        double sampleSlot = 0; // of the plot's width: the texts are sampled as flat
        double y(double v) const {
            return front.bottom() - (v - scale.low) / (scale.high - scale.low) * front.height();
        }
        double centre(int i) const { return front.left() + slot * (i + 0.5); }
        QRectF bar(int i, double v) const;
    };
    Geometry geometry() const;
    std::vector<int> labelled(const Geometry &g) const;
    // Where a category label centred at `centre` starts, kept inside the chart.
    double labelLeft(double centre, double textWidth) const;
    std::vector<int> marked(const Geometry &g) const;
    // Where mark i's text starts, on its baseline.
    QPointF markAt(const Geometry &g, int i, double textWidth) const;
    double depthFitting(const Geometry &flat) const;
    // The steps of a paint, back to front.
    void paintWalls(QPainter &p, const Geometry &g) const;
    void paintScale(QPainter &p, const Geometry &g) const;
    void paintBars(QPainter &p, const Geometry &g) const;
    void paintBoxes(QPainter &p, const Geometry &g) const;
    void paintLabels(QPainter &p, const Geometry &g) const;
    void paintLegend(QPainter &p) const;
    double labelWidth() const;
    QRectF legendArea() const;

    QStringList labels_;
    std::vector<double> values_;
    double lowest_ = 0, highest_ = 0; // of the values and 0
    mutable double labelWidth_ = -1;  // the widest category label, measured once a fill
    // The label and mark fonts' glyphs, kept from paint to paint.
    mutable std::unique_ptr<GlyphSetter> labelGlyphs_, markGlyphs_;
    GlyphSetter &labelGlyphs() const;
    GlyphSetter &markGlyphs() const;
    bool marks_ = true;
    bool legend_ = true;
    bool threeD_ = false;
};

class FlexChart : public QWidget {
    Q_OBJECT
public:
    explicit FlexChart(QWidget *parent = nullptr);

    void setBars(const QStringList &labels, const std::vector<double> &values);
    QStringList labels() const { return labels_; }
    const std::vector<double> &values() const { return values_; }

    void setLabels(bool on);
    void setLegend(bool on);
    void set3D(bool on);
    bool is3D() const { return view_->is3D(); }

    FlexChartView *view() const { return view_; }

    // The chart as shown, on white, at its present size.
    QImage picture();

protected:
    bool event(QEvent *event) override;

private:
    FlexChartView *view_;
    QStringList labels_;
    std::vector<double> values_;
    FormatsWatch formats_;
};

// Collects a run's bars; finish() hands them to the chart once the run has
// emptied the series, after a run that failed part-way too (the groups
// finished before the failing one stay). The destructor hands over nothing:
// it may run while a failure unwinds, where work that allocates must not.
class FlexChartSink : public FlexBarSink {
public:
    explicit FlexChartSink(FlexChart &chart) : chart_(chart) {}
    void clearBars() override {
        cleared_ = true;
        labels_.clear();
        values_.clear();
    }
    void addBar(const QString &label, double value) override {
        labels_.append(label);
        values_.push_back(value);
    }
    // The chart takes the bars when the run reached the emptying of the series.
    void finish() {
        if (cleared_)
            chart_.setBars(labels_, values_);
        cleared_ = false;
    }

private:
    FlexChart &chart_;
    QStringList labels_;
    std::vector<double> values_;
    bool cleared_ = false;
};
