/*
 * Draws a fixed 596 by 272 frameless splash window centred on the primary screen: a white field, a
 * pale road narrowing towards the middle with a dashed blue centre line, and the title with its
 * edition line.
 */
#include "app/ui/splashscreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TSplashScreen::TSplashScreen() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    // The road polygon and the text rectangles in paintEvent use these dimensions, so a size
    // change needs them moved.
    setFixedSize(596, 272);
    // With no primary screen the window keeps the position Qt gives it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A road that runs into the distance, in the program's blue.
    const QColor blue(0x1f, 0x4e, 0x8c);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xee, 0xf6));
    // The road runs from both bottom corners up to x 250 and 346 at y 150, symmetric about the
    // centre line at x 298.
    p.drawPolygon(QPolygon({QPoint(0, 272), QPoint(250, 150), QPoint(346, 150), QPoint(596, 272)}));
    p.setPen(QPen(blue, 3, Qt::DashLine));
    p.drawLine(QPoint(298, 262), QPoint(298, 160));

    QFont title = font();
    title.setBold(true);
    title.setPixelSize(48);
    p.setFont(title);
    p.setPen(blue);
    p.drawText(QRect(0, 30, width(), 70), Qt::AlignCenter, QStringLiteral("Fendelquist"));
    QFont edition = font();
    edition.setPixelSize(16);
    p.setFont(edition);
    p.setPen(Qt::darkGray);
    p.drawText(QRect(0, 100, width(), 30), Qt::AlignCenter, QStringLiteral("Edition 2013"));
}
