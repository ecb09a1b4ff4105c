/*
 * Paints the two guide pictures into pixmaps and shows each one in a GuideWindow dialog. Canvas
 * owns a white pixmap, a painter open on it and a vertical cursor y. title, text and stepList draw
 * at y and move it down, while box and pump draw at given places and leave it alone. Each picture
 * function lays out its parts top to bottom by that cursor, ends the painter and returns the
 * pixmap. GuideWindow keeps a picture function and calls it once, on its first show.
 */
#include "modules/calculators/ui/guidepicture.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

// The consumption picture's step list and the consumption dialog's guide text both draw on these
// six steps.
const char *const ConsumptionSteps[6] = {
    "Fill the tank until the pump stops for the first time.",
    "Note the odometer reading, or reset the trip meter.",
    "Drive as far as practical, at least most of a tankful.",
    "Fill up again the same way, until the pump first stops.",
    "Note the odometer reading and the quantity of fuel used.",
    "The distance travelled is the difference of the two readings."};

namespace {
const QColor Ink(0x20, 0x30, 0x40);
const QColor Accent(0x1F, 0x6F, 0xB2);
const QColor Panel(0xEE, 0xF4, 0xFA);

// pixmap is declared before p, so it exists when the constructor starts painting on it and is
// destroyed only after p. Callers end p before returning the pixmap.
struct Canvas {
    QPixmap pixmap;
    QPainter p;
    int y = 0;

    explicit Canvas(QSize size) : pixmap(size) {
        pixmap.fill(Qt::white);
        // The fill comes before begin() because a pixmap cannot be filled while a painter is
        // active on it.
        p.begin(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
    }

    void title(const QString &text) {
        // A 44-pixel accent band across the full width. Setting y to 56 leaves 12 pixels below it.
        p.fillRect(0, 0, pixmap.width(), 44, Accent);
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(16, 0, pixmap.width() - 32, 44), Qt::AlignVCenter, text);
        y = 56;
    }

    // A paragraph at the left margin `x`, `width` wide; returns its height.
    int text(const QString &s, int x, int width, int px = 13, bool bold = false,
             QColor colour = Ink) {
        QFont f = p.font();
        f.setPixelSize(px);
        f.setBold(bold);
        p.setFont(f);
        p.setPen(colour);
        // The height of 1000 is only a generous limit, so the wrap depends on width alone, and r
        // is the rectangle the wrapped text really needs.
        const QRect r = p.boundingRect(QRect(x, y, width, 1000), Qt::TextWordWrap, s);
        p.drawText(r, Qt::TextWordWrap, s);
        // r.bottom() is the last pixel row of the text, so the next paragraph starts 6 rows lower,
        // leaving 5 clear rows.
        y = r.bottom() + 6;
        return r.height();
    }

    // Does not move y; callers set the cursor inside and below the box themselves.
    void box(const QRect &r) {
        p.setPen(QPen(Accent, 1.5));
        p.setBrush(Panel);
        p.drawRoundedRect(r, 8, 8);
        // The brush is reset so that shapes drawn later are not filled with the panel colour.
        p.setBrush(Qt::NoBrush);
    }

    // A small fuel pump symbol.
    void pump(int x, int top) {
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(0xF2, 0xA9, 0x00));
        p.drawRoundedRect(x, top, 26, 40, 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(x + 5, top + 6, 16, 10);
        p.setBrush(Qt::NoBrush);
        QPainterPath hose;
        // The hose leaves the 26×40 body at its right edge, 10 pixels down, and curves out to x +
        // 40 and back to end at the body's bottom.
        hose.moveTo(x + 26, top + 10);
        hose.cubicTo(x + 40, top + 10, x + 40, top + 34, x + 32, top + 40);
        p.drawPath(hose);
    }
};

// Each step gets an 18-pixel numbered disc at the current y, with its text 26 pixels to the right.
// The disc is drawn before text() moves y down.
void stepList(Canvas &c, int x, int width) {
    int n = 1;
    for (const char *s : ConsumptionSteps) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(Accent);
        c.p.drawEllipse(QPoint(x + 9, c.y + 9), 9, 9);
        c.p.setBrush(Qt::NoBrush);
        QFont f = c.p.font();
        f.setPixelSize(11);
        f.setBold(true);
        c.p.setFont(f);
        c.p.setPen(Qt::white);
        // The number is centred in the same 18×18 square as the disc: centre x + 9, radius 9.
        c.p.drawText(QRect(x, c.y, 18, 18), Qt::AlignCenter, QString::number(n++));
        c.text(QLatin1String(s), x + 26, width - 26);
        // Together with the 6 that text() adds, consecutive steps are 8 pixels apart.
        c.y += 2;
    }
}
} // namespace

QPixmap consumptionGuidePicture() {
    Canvas c(ConsumptionGuideSize);
    c.title(QStringLiteral("How to calculate fuel consumption"));
    // The right column starts at the same height as the left one, because y is reset to top below.
    const int top = c.y;
    c.text(QStringLiteral("Collecting the data"), 16, 330, 15, true, Accent);
    stepList(c, 16, 330);
    // The pump sits 4 pixels below the step list. From x = 300 its body and hose reach about x =
    // 340, inside the left column, which spans 16 to 346.
    c.pump(300, c.y + 4);

    c.y = top;
    // The right column spans 372 to 706. That leaves a 26-pixel gap after the left column and a
    // 16-pixel margin in the 722-wide picture.
    const int x = 372, w = 334;
    c.text(QStringLiteral("Calculating"), x, w, 15, true, Accent);
    struct Formula {
        const char *head, *rule, *example;
    } formulas[] = {
        {"MPG or km per litre", "distance travelled / fuel used",
         "Example: 356 km / 28 litres = 12.71 km/litre"},
        {"Litres per 100 km", "fuel used / distance travelled x 100",
         "Example: 28 litres / 356 km x 100 = 7.87 litre/100km"},
        {"Miles per gallon", "miles travelled / gallons used",
         "Example: 300 miles / 10 gallons = 30 MPG"},
    };
    for (const Formula &f : formulas) {
        const int boxTop = c.y;
        // Each box is 96 tall, and the cursor jumps 108 per formula, leaving 12 pixels between
        // boxes. Texts taller than the box would spill past its edge, since y is reset regardless.
        c.box(QRect(x, boxTop, w, 96));
        c.y += 8;
        c.text(QLatin1String(f.head), x + 12, w - 24, 13, true);
        c.text(QLatin1String(f.rule), x + 12, w - 24, 14, false, Accent);
        c.text(QLatin1String(f.example), x + 12, w - 24, 12);
        c.y = boxTop + 108;
    }
    c.p.end();
    return c.pixmap;
}

QPixmap accuracyGuidePicture() {
    Canvas c(AccuracyGuideSize);
    c.title(QStringLiteral("Calculation Accuracy"));
    // 20 + 601 leaves a 20-pixel right margin in the 641-wide picture.
    const int x = 20, w = 601;
    c.text(QStringLiteral("Odometers are seldom exact: tyre wear, tyre size and the instrument "
                          "itself make them show more or less than the distance really "
                          "driven. The odometer offset corrects every distance the program "
                          "computes."),
           x, w);
    // Adds 6 to the gap text() already left before the heading.
    c.y += 6;
    c.text(QStringLiteral("Checking the odometer"), x, w, 15, true, Accent);
    static const char *steps[] = {
        "Find a stretch of road of known length, for example between two kilometre or mile "
        "posts of a motorway (the longer, the better: at least 10 km).",
        "Reset the trip meter, or note the odometer, exactly at the first post.",
        "Drive at an even speed to the second post and read the distance the odometer shows.",
        "Repeat the run a few times and take the average."};
    int n = 1;
    // The steps are numbered from 1 and indented 8 pixels, with a narrower wrap width to match.
    for (const char *s : steps)
        c.text(QString::number(n++) + QStringLiteral(".  ") + QLatin1String(s), x + 8, w - 8);

    // The road with its two posts and the car.
    const int road = c.y + 70;
    // The grey road is 14 pixels wide with flat caps. The white dashed centre line is then drawn
    // over the same line.
    c.p.setPen(QPen(QColor(0x60, 0x60, 0x60), 14, Qt::SolidLine, Qt::FlatCap));
    c.p.drawLine(x + 20, road, x + w - 20, road);
    c.p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    c.p.drawLine(x + 20, road, x + w - 20, road);
    // The posts stand 60 pixels in from each end of the column. Each sign is 28×18 with its top 56
    // above the road, so the labels below use the same rects: x + 60 − 14 = x + 46 and x + w − 60
    // − 14 = x + w − 74.
    for (int px : {x + 60, x + w - 60}) {
        c.p.setPen(QPen(Ink, 3));
        c.p.drawLine(px, road - 8, px, road - 40);
        c.p.fillRect(px - 14, road - 56, 28, 18, Accent);
    }
    c.p.setPen(Qt::white);
    c.p.drawText(QRect(x + 46, road - 56, 28, 18), Qt::AlignCenter, QStringLiteral("0"));
    c.p.drawText(QRect(x + w - 74, road - 56, 28, 18), Qt::AlignCenter, QStringLiteral("10"));
    c.p.setPen(QPen(Ink, 2));
    c.p.setBrush(QColor(0xC0, 0x39, 0x2B));
    // The car body spans x + 120 to x + 180. Its wheels are centred 14 pixels in from each end of
    // the body, 5 above the road line.
    c.p.drawRoundedRect(x + 120, road - 24, 60, 18, 6, 6);
    c.p.setBrush(Qt::black);
    c.p.drawEllipse(QPoint(x + 134, road - 5), 6, 6);
    c.p.drawEllipse(QPoint(x + 166, road - 5), 6, 6);
    c.p.setBrush(Qt::NoBrush);
    // The fixed road drawing takes the space from the old y to road + 24; text() is not used for
    // it.
    c.y = road + 24;

    c.text(QStringLiteral("Computing the offset"), x, w, 15, true, Accent);
    const int boxTop = c.y;
    // The box is 118 tall, and y is later set 128 below its top, leaving a 10-pixel gap whatever
    // height the three texts took.
    c.box(QRect(x, boxTop, w, 118));
    c.y += 10;
    c.text(QStringLiteral("odometer offset = actual distance / distance the odometer shows"),
           x + 14, w - 28, 15, true);
    c.text(QStringLiteral("Example: the posts are 10.0 km apart and the odometer shows 10.3 km: "
                          "offset = 10.0 / 10.3 = 0.971"),
           x + 14, w - 28);
    c.text(QStringLiteral("Every measured distance is multiplied by the offset: 515 km on the "
                          "odometer count as 500 km."),
           x + 14, w - 28);
    c.y = boxTop + 128;
    c.text(QStringLiteral("Enter the offset in the settings (odometer offset). The fuel dialog "
                          "then multiplies each distance by it, so consumption and costs per "
                          "distance follow the real distance. An offset of 1 leaves distances as "
                          "the odometer shows them."),
           x, w);
    c.p.end();
    return c.pixmap;
}

// The label is fixed at the picture's size. With zero margins and SetFixedSize, the dialog is
// exactly that size and cannot be resized. No pixmap is set until the first show.
GuideWindow::GuideWindow(const char *name, const char *title, QSize size, QPixmap (*paint)(),
                         QWidget *parent)
    : QDialog(parent), paint_(paint) {
    setObjectName(QLatin1String(name));
    setWindowTitle(QLatin1String(title));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("guide"));
    image_->setFixedSize(size);
    layout->addWidget(image_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void GuideWindow::showEvent(QShowEvent *event) {
    // std::exchange clears paint_ and returns the old function, which is then called. Later shows
    // skip painting and keep the label's pixmap.
    if (paint_)
        image_->setPixmap(std::exchange(paint_, nullptr)());
    QDialog::showEvent(event);
}
