/*
 * Paints one vertical bar that fills from the bottom by a percentage and emits clicked on a
 * left-button release inside it. setPosition and setEndColour store their value and schedule a
 * repaint only when it changed, and paintEvent reads both.
 */
#include "reports/ui/indicatorbarwidget.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

IndicatorBarWidget::IndicatorBarWidget(QWidget *parent) : QWidget(parent) {
    // 253 pixels tall where there is room; shorter on a low screen, so the
    // vehicle strip leaves the page its room.
    setFixedWidth(17);
    setMinimumHeight(60);
    setMaximumHeight(253);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

QSize IndicatorBarWidget::sizeHint() const {
    return {17, 253};
}

void IndicatorBarWidget::setPosition(int position) {
    if (position == position_)
        return;
    position_ = position;
    update();
}

void IndicatorBarWidget::setEndColour(const QColor &colour) {
    if (colour == endColour_)
        return;
    endColour_ = colour;
    update();
}

void IndicatorBarWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    QLinearGradient back(inner.topLeft(), inner.topRight());
    back.setColorAt(0, QColor(220, 245, 203));
    back.setColorAt(1, Qt::white);
    p.fillRect(inner, back);
    // Positions are clamped to 0..100 and integer-divided: at the full height of 253 the inner
    // part is 251, and position 40 fills 251*40/100 = 100 pixels.
    const int filled = inner.height() * std::clamp(position_, 0, 100) / 100;
    if (filled > 0) {
        // Anchored to the bottom: its top is the inner bottom minus the filled height plus one,
        // because QRect::bottom is inclusive.
        const QRect bar(inner.left(), inner.bottom() - filled + 1, inner.width(), filled);
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, QColor(219, 245, 201));
        fill.setColorAt(1, endColour_);
        p.fillRect(bar, fill);
    }
    p.setPen(QColor(55, 111, 21));
    // Shrunk by one so the one-pixel pen stays inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void IndicatorBarWidget::mouseReleaseEvent(QMouseEvent *event) {
    // A press dragged out of the bar and released outside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
