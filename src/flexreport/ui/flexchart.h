#pragma once
// The report chart: one bar per group, each in its own palette colour with
// its own legend entry, value marks above the bars. Flat it is drawn here,
// bar by bar, so that its cost grows with the number of groups alone; in 3D
// the same bars are drawn by Qt Data Visualization in the same place. The 3D
// window is made only when first asked for, so a machine without OpenGL
// shows the flat chart as before.
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "flexreport/flexrun.h"
#include "reports/chartscale.h"

class QBar3DSeries;
class ValueAxisFormatter;
class QPainter;
class QCustom3DLabel;
class QStackedWidget;
class Q3DBars;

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

// The flat chart (the view "flexreport"). Up to `LegendLimit` groups every
// bar has a colour and a legend entry of its own; past it no legend could
// show them, and the bars take the series' one colour with no legend.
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

    // Where the pieces stand at the present size, in widget pixels.
    QRectF plotArea() const;
    QRectF barRect(int i) const;
    // The groups whose category label and whose value mark are painted: all
    // while they fit side by side, else an even sample, none overlapping.
    std::vector<int> labelledBars() const;
    std::vector<int> markedBars() const;
    // The texts painted: the value axis's labels from the bottom up, and
    // the value marks of markedBars().
    QStringList scaleLabels() const;
    QStringList markTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The plot area and the value scale at the present size.
    struct Geometry {
        QRectF plot;
        ChartScale scale; // the value axis
        double slot = 0;  // a group's share of the width
        double y(double v) const {
            return plot.bottom() - (v - scale.low) / (scale.high - scale.low) * plot.height();
        }
        QRectF bar(int i, double v) const;
    };
    Geometry geometry() const;
    // The steps of a paint, back to front.
    void paintScale(QPainter &p, const Geometry &g) const;
    void paintBars(QPainter &p, const Geometry &g) const;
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
    QWidget *view3D() const { return container3D_; }
    // The 3D view's value marks, one per marked group.
    const std::vector<QCustom3DLabel *> &marks3D() const { return marks3D_; }

    // The chart as shown, on white, at its present size.
    QImage picture();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fill3D();
    void place3D();
    void shape3D();
    void fit3D(const ChartScale &scale);

    FlexChartView *flat_;
    QStackedWidget *stack_;
    QBar3DSeries *series3D_;
    Q3DBars *bars3D_ = nullptr;
    ValueAxisFormatter *valueFormatter_ = nullptr; // the graph's value axis owns it
    QWidget *container3D_ = nullptr;
    std::vector<QCustom3DLabel *> marks3D_;
    QStringList labels_;
    std::vector<double> values_;
    bool threeD_ = false;
    bool labelsOn_ = true;
    float fitZoom_ = 100; // the 3D camera's zoom last set to fit the bars under zero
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
