// How the vehicle picture is fitted and drawn in each display mode.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "modules/vehicledata/ui/vehiclepictureview.h"

namespace {
QImage sample(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white); // the corner colour: transparent when switched so
    QPainter p(&img);
    p.fillRect(img.rect().adjusted(size.width() / 8, size.height() / 8, -size.width() / 8,
                                   -size.height() / 8),
               QColor(0x2E, 0x7D, 0x32));
    p.setBrush(QColor(0xF9, 0xA8, 0x25));
    p.drawEllipse(img.rect().adjusted(size.width() / 3, size.height() / 3, -size.width() / 3,
                                      -size.height() / 3));
    return img;
}
} // namespace

TEST(VehiclePictureViewTest, FitsThePictureByItsSwitches) {
    VehiclePictureView v;
    v.resize(400, 300);
    v.setPicture(sample({200, 50}));
    struct Case {
        bool center, stretch, proportional;
        QRect expected;
    } cases[] = {
        {false, false, false, {0, 0, 200, 50}},    // as it is, top left
        {true, false, false, {100, 125, 200, 50}}, // centred
        {true, true, true, {0, 100, 400, 100}},    // as large as fits, proportions kept
        {false, true, false, {0, 0, 400, 300}},    // filling the area
        {true, false, true, {100, 125, 200, 50}},  // proportional alone never enlarges
    };
    for (const Case &c : cases) {
        v.setOptions({c.center, c.stretch, false, c.proportional});
        EXPECT_EQ(v.pictureRect(), c.expected) << c.center << c.stretch << c.proportional;
    }
    v.setPicture(sample({800, 200}));
    v.setOptions({false, false, false, true}); // larger than the area: shrunk
    EXPECT_EQ(v.pictureRect(), QRect(0, 0, 400, 100));
}

TEST(VehiclePictureViewTest, ScalesOncePerSizeAndDrawsTheCornerColourTransparent) {
    QWidget frame;
    frame.setStyleSheet("background: #FF00FF");
    frame.resize(600, 400);
    auto *v = new VehiclePictureView(&frame);
    v->resize(600, 400);
    v->setPicture(sample({6000, 4000}));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QImage shot = frame.grab().toImage();
    frame.grab();
    v->update();
    frame.grab();
    EXPECT_EQ(v->scalings(), 1);
    // The white border shows the frame's colour through it; the picture's own
    // colours stay.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(shot.pixelColor(300, 200), QColor(0xF9, 0xA8, 0x25));
    v->resize(500, 400);
    frame.grab();
    EXPECT_EQ(v->scalings(), 2);

    // Each display mode, for a look at them.
    const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    v->setPicture(sample({300, 120}));
    v->resize(600, 400);
    const struct {
        const char *name;
        VehiclePictureView::Options o;
    } modes[] = {{"picture-stretch", {false, true, false, false}},
                 {"picture-proportional", {false, true, false, true}},
                 {"picture-center", {true, false, false, false}},
                 {"picture-transparent", {true, true, true, true}}};
    for (const auto &m : modes) {
        v->setOptions(m.o);
        frame.grab().save(dir + "/" + m.name + ".png");
    }
}
