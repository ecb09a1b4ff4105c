// A vehicle opened read-only (its record of formats damaged past working
// out) driven as a user drives it: the writes into its set that are no save
// (the default driver, the indicator settings, a picture, the vehicle's
// notes) are refused, saying so, and leave the set's files as they were.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <map>

#include "base/formatconversion.h"
#include "base/inifile.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/vehicledata/ui/picturespage.h"
#include "modules/vehicledata/ui/vehiclepictureview.h"
#include "reports/ui/indicatorfrm.h"
#include "reports/ui/logfrm.h"
#include "storage/vehiclefileset.h"
#include "valuerows.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/fuelcolumns.h"

namespace {

class ReadOnlyVehicle : public FuelWindowTest {
protected:
    FormatSettings saved = formatSettings();
    void TearDown() override {
        w.reset();
        formatSettings() = saved;
    }

    // Every file a save of Golf may write, as it is on disk ("" for none).
    std::map<QString, QByteArray> setFiles() const {
        std::map<QString, QByteArray> out;
        const VehicleFileSet set = VehicleFileSet::fromFuelFile(path("Golf.fqf"));
        const QStringList files = set.saveTargets() << set.journalFile();
        for (const QString &f : files)
            out[f] = QFile::exists(f) ? fileBytes(f) : QByteArray();
        return out;
    }

    // The last box shown, which must say the vehicle is open read-only.
    void expectRefused(const char *what) {
        ASSERT_FALSE(prompts.texts().isEmpty()) << what;
        const QString last = prompts.texts().last();
        EXPECT_TRUE(last.contains("Nothing was written. Read-only: Golf."))
            << what << ": " << last.toStdString();
    }
};

} // namespace

TEST_F(ReadOnlyVehicle, WritesNothingOfItsSetButItsLock) {
    // Golf saved day first, a day that reads both ways; then the record's
    // ShortDateFormat line lost and the month put first.
    formatSettings() = formatsWith(u',', u'/', QStringLiteral("dd/mm/yyyy"));
    openGolf();
    GridModel &fuel = ws().grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), FuelCol::Date, QStringLiteral("05/06/2026"));
    press("savebtn");
    press("newfile1");
    IniFile(path("Golf.ini")).deleteKey(FormatRecord::Section, QStringLiteral("ShortDateFormat"));
    formatSettings() = formatsWith(u',', u'/', QStringLiteral("mm/dd/yyyy"));
    const qsizetype shown = prompts.texts().size();
    prompts.answerFile(path("Golf.fqf"));
    press("OpenFile2");
    ASSERT_TRUE(ws().isOpen());
    ASSERT_EQ(prompts.texts().size(), shown + 2); // the file dialog and the one box
    ASSERT_TRUE(prompts.texts().last().startsWith("Read-only: Golf."))
        << prompts.texts().last().toStdString();
    const std::map<QString, QByteArray> before = setFiles();
    const qsizetype boxes = prompts.texts().size();

    // The default driver picked from the drivers' pop-up.
    GridModel &drivers = ws().grid(Module::Drivers);
    drivers.setCell(drivers.addRow(), DriverCol::Name, QStringLiteral("Anna"));
    ModulePage *driverPage = w->modulePage(Module::Drivers);
    w->pagesWidget()->setTabVisible(w->pagesWidget()->indexOf(driverPage), true);
    w->pagesWidget()->setCurrentWidget(driverPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driverPage));
    clickCell(Module::Drivers, drivers.rowCount() - 1, DriverCol::Name);
    QMenu *popup = driverPage->popup();
    auto *item = popup->findChild<QAction *>(QStringLiteral("DefaultDriverofthisVehicle1"));
    popup->popup(w->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    QTRY_VERIFY(!popup->isVisible());
    expectRefused("default driver");
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("defdriver"))->text(), "");

    // The indicator settings: OK refuses and keeps the dialog.
    withModalDialog<Tindicatorfrm>([&] { click("indbtn"); },
                                   [&](Tindicatorfrm &d) {
                                       Tindicatorfrm::Box &b = d.boxes[0];
                                       QTest::mouseClick(b.enabled, Qt::LeftButton);
                                       QTest::keyClicks(b.last, "100");
                                       QTest::keyClicks(b.next, "200");
                                       auto *ok = d.findChild<QPushButton *>("okbtn");
                                       QTest::mouseClick(ok, Qt::LeftButton);
                                       EXPECT_TRUE(d.isVisible());
                                       expectRefused("indicator settings");
                                       d.reject();
                                   });

    // A picture added to a slot: refused before a file is asked for.
    QImage(8, 8, QImage::Format_RGB32).save(path("front.png"));
    w->pagesWidget()->setCurrentIndex(Tmainfrm::PicturesPageIndex);
    click("savepictwobtn");
    expectRefused("picture");
    EXPECT_FALSE(w->picturesPage->vehiclepicture->hasPicture());

    // The vehicle's notes are shown but cannot be edited; OK writes the
    // general ones alone.
    withModalDialog<Tlogfrm>([&] { press("logbtn"); },
                             [&](Tlogfrm &d) {
                                 EXPECT_TRUE(d.memo2->isReadOnly());
                                 d.memo1->setPlainText(QStringLiteral("general"));
                                 QTest::mouseClick(d.okbtn, Qt::LeftButton);
                                 EXPECT_FALSE(d.isVisible());
                             });

    EXPECT_EQ(prompts.texts().size(), boxes + 3) << prompts.texts().join('\n').toStdString();
    for (const auto &[file, bytes] : setFiles())
        EXPECT_TRUE(bytes == before.at(file)) << file.toStdString();
}
