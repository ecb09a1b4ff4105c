// The vehicle's pictures as a user adds and shows them, and the display
// switches of the picture's pop-up menu.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "fuelwindowtest.h"
#include "modules/vehicledata/ui/picturespage.h"
#include "modules/vehicledata/ui/vehiclepictureview.h"

namespace {
class PicturesPageTest : public FuelWindowTest {
protected:
    PicturesPage *page() { return w->picturesPage; }
    VehiclePictureView *view() { return page()->vehiclepicture; }
    QString entry(const QString &key) {
        return IniFile(path("Golf.ini")).readString("Pictures", key, {});
    }

    // A small picture of one colour with a white border.
    QString picture(const QString &name, QColor colour, QSize size = {40, 30}) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter(&img).fillRect(img.rect().adjusted(5, 5, -5, -5), colour);
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        EXPECT_TRUE(img.save(path(name)));
        return path(name);
    }
    QColor centre() { return view()->picture().pixelColor(20, 15); }
};
} // namespace

TEST_F(PicturesPageTest, PicturesAreAddedToSlotsAndShown) {
    const QString front = picture("pics/front.png", Qt::red);
    const QString side = picture("pics/side.png", Qt::blue);
    // No vehicle: adding asks nothing.
    click("savepictwobtn");
    EXPECT_TRUE(prompts.shown().empty());

    openGolf();
    w->pagesWidget()->setCurrentIndex(Tmainfrm::PicturesPageIndex);
    prompts.answerFile(front);
    click("savepictwobtn");
    EXPECT_EQ(entry("Golf_2"), "pics/front.png");
    EXPECT_EQ(entry("Golf_last"), "pics/front.png");
    EXPECT_EQ(centre(), QColor(Qt::red));

    prompts.answerFile(side);
    click("openpicturebtn");
    EXPECT_EQ(entry("Golf"), "pics/side.png");
    EXPECT_EQ(centre(), QColor(Qt::blue));

    click("openpictwobtn");
    EXPECT_EQ(centre(), QColor(Qt::red));
    EXPECT_EQ(entry("Golf_last"), "pics/front.png");
    click("TntSpeedButton3"); // slot 6 was never set
    EXPECT_EQ(centre(), QColor(Qt::red));

    // The last picture comes back when the vehicle opens again.
    press("newfile1");
    EXPECT_FALSE(view()->hasPicture());
    prompts.answerFile(path("Golf.fqf"));
    press("OpenFile2");
    EXPECT_EQ(centre(), QColor(Qt::red));
}

// The vehicles lie on a share that goes while Golf is open, its mount point
// left as an empty folder: adding a picture writes no settings file there.
TEST_F(PicturesPageTest, APictureIsNotAddedWhereTheVehiclesFolderWent) {
    picture("pics/front.png", Qt::red);
    const QString share = path("share");
    QDir().mkpath(share);
    prompts.answerFile(share + "/Golf");
    press("savebtn");
    ASSERT_TRUE(ws().isOpen());
    w->pagesWidget()->setCurrentIndex(Tmainfrm::PicturesPageIndex);
    ASSERT_TRUE(QDir().rename(share, share + ".away"));
    ASSERT_TRUE(QDir().mkdir(share));

    click("savepictwobtn");
    EXPECT_TRUE(prompts.texts().last().startsWith("Golf was not saved: its files are missing"))
        << prompts.texts().last();
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(PicturesPageTest, RefusedPicturesLeaveTheSlotAsItWas) {
    openGolf();
    const QString front = picture("pics/front.png", Qt::red);
    prompts.answerFile(front);
    click("TntSpeedButton4");
    ASSERT_EQ(entry("Golf_4"), "pics/front.png");

    // Outside the network folder.
    QTemporaryDir elsewhere;
    QImage(8, 8, QImage::Format_RGB32).save(elsewhere.filePath("x.png"));
    prompts.answerFile(elsewhere.filePath("x.png"));
    click("TntSpeedButton4");
    EXPECT_EQ(prompts.texts().last(), mes(6));
    // No picture at all, and a picture too large to hold.
    folder.write("pics/fake.jpg", "no picture");
    // A bitmap header claiming 30,000 x 30,000 pixels, with no pixels behind it.
    QByteArray bmp("BM");
    auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    le(54 + 64, 4), le(0, 4), le(54, 4), le(40, 4), le(30000, 4), le(30000, 4), le(1, 2), le(24, 2),
        le(0, 4), le(0, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    bmp += QByteArray(64, '\xAA');
    folder.write("pics/huge.bmp", bmp);
    for (const char *bad : {"pics/fake.jpg", "pics/huge.bmp"}) {
        prompts.answerFile(path(bad));
        click("TntSpeedButton4");
        EXPECT_TRUE(prompts.texts().last().startsWith("EInvalidGraphic")) << bad;
    }
    EXPECT_EQ(entry("Golf_4"), "pics/front.png");
    EXPECT_EQ(entry("Golf_last"), "pics/front.png");
    EXPECT_EQ(centre(), QColor(Qt::red));

    // A file that vanished before it was taken empties the picture.
    prompts.answerFile(path("pics/gone.png"));
    click("TntSpeedButton4");
    EXPECT_FALSE(view()->hasPicture());
    EXPECT_EQ(entry("Golf_4"), "pics/front.png");
}

TEST_F(PicturesPageTest, SwitchesWriteTheirKeysAndChangeTheDisplay) {
    // Start-up applies the keys with the default true.
    using O = VehiclePictureView::Options;
    EXPECT_EQ(view()->options(), (O{true, true, true, true}));
    QMenu *popup = page()->picturepopup;
    struct Case {
        QAction *item;
        const char *written;
        bool O::*option;
    } cases[] = {{page()->Stretch1, "PictureStretch", &O::stretch},
                 {page()->Proportional1, "Pictureproportional", &O::proportional},
                 {page()->Center1, "PictureCenter", &O::center},
                 {page()->transparent1, "PictureTransparent", &O::transparent}};
    for (const Case &c : cases) {
        for (bool expected : {false, true}) {
            popup->popup(view()->mapToGlobal(QPoint(10, 10)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
            // The mark shows the switch in force (on without a key, as the
            // picture is shown at start-up).
            EXPECT_EQ(c.item->isChecked(), !expected) << c.written;
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(c.item).center());
            QTRY_VERIFY(!popup->isVisible());
            const QString raw =
                IniFile(path(SettingsIni::FileName)).readString("Settings", c.written, "?");
            EXPECT_EQ(raw, expected ? "1" : "0") << c.written;
            EXPECT_EQ(view()->options().*c.option, expected) << c.written;
        }
    }
    EXPECT_TRUE(settingsIni().readBool(Key::PictureProportional));
}
