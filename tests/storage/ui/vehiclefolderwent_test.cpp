// The vehicles lie on a share that goes while Golf is open, its mount point
// left as an empty folder. The windows that write one file of the vehicle
// on their own (the indicator settings, the vehicle's notes) write nothing
// there: OK says why and keeps the dialog open with what was typed.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "reports/ui/indicatorfrm.h"
#include "reports/ui/logfrm.h"

namespace {

class VehicleFolderWent : public FuelWindowTest {
protected:
    void expectRefused(const char *what) {
        ASSERT_FALSE(prompts.texts().isEmpty()) << what;
        EXPECT_TRUE(prompts.texts().last().startsWith("Golf was not saved: its files are missing"))
            << what << ": " << prompts.texts().last().toStdString();
    }
};

} // namespace

TEST_F(VehicleFolderWent, TheIndicatorsAndTheNotesWriteNothingThere) {
    const QString share = path("share");
    QDir().mkpath(share);
    prompts.answerFile(share + "/Golf");
    press("savebtn");
    ASSERT_TRUE(ws().isOpen());
    ASSERT_TRUE(QDir().rename(share, share + ".away"));
    ASSERT_TRUE(QDir().mkdir(share));

    withModalDialog<Tindicatorfrm>([&] { click("indbtn"); },
                                   [&](Tindicatorfrm &d) {
                                       Tindicatorfrm::Box &b = d.boxes[0];
                                       QTest::mouseClick(b.enabled, Qt::LeftButton);
                                       QTest::keyClicks(b.last, "100");
                                       QTest::keyClicks(b.next, "200");
                                       QTest::mouseClick(d.findChild<QPushButton *>("okbtn"),
                                                         Qt::LeftButton);
                                       EXPECT_TRUE(d.isVisible());
                                       expectRefused("indicator settings");
                                       EXPECT_EQ(b.last->text(), "100");
                                       d.reject();
                                   });

    withModalDialog<Tlogfrm>([&] { press("logbtn"); },
                             [&](Tlogfrm &d) {
                                 ASSERT_FALSE(d.memo2->isReadOnly());
                                 d.memo2->setPlainText(QStringLiteral("new tyres"));
                                 QTest::mouseClick(d.okbtn, Qt::LeftButton);
                                 EXPECT_TRUE(d.isVisible());
                                 expectRefused("notes");
                                 EXPECT_EQ(d.memo2->toPlainText(), "new tyres");
                                 d.reject();
                             });

    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}
