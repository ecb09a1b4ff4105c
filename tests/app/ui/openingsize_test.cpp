// Dialogs open at the size of their content where the screen has room for
// it, and wide enough to show their titles; the page tab row stays where it
// is when a page is first shown. ctest runs these once more on the screen of
// a 1366 x 768 display less its panel (tests/fixtures/screens/1366x720.json).
#include <QDateEdit>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "base/ui/messageboxprompter.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "reports/ui/indicatorfrm.h"

namespace {

class OpeningSize : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The screen ctest asked for, where it asked for one.
        if (const QString room = qEnvironmentVariable("FQ_SCREEN_ROOM"); !room.isEmpty()) {
            const QSize size = w->screen()->availableGeometry().size();
            ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), room);
        }
        openGolf();
    }

    // A shown dialog: inside its screen, its title whole beside the window's
    // icon and buttons, and every scrolling panel in it showing its whole
    // content in each direction where the screen left the dialog room.
    static void expectOpenedAtItsContent(QDialog &d) {
        SCOPED_TRACE(d.windowTitle().toStdString());
        const QRect area = d.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(d.frameGeometry()))
            << d.frameGeometry().width() << " x " << d.frameGeometry().height();
        const QSize room = area.size() - (d.frameGeometry().size() - d.size());
        EXPECT_GE(d.width(), std::min(d.sizeHint().width(), room.width()));
        EXPECT_GE(d.height(), std::min(d.sizeHint().height(), room.height()));
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const QFontMetrics fm(titleFont);
        // The title bar's icon and its three buttons, each a square of the
        // bar's height (about two lines).
        const int beside = 4 * 2 * fm.height();
        EXPECT_EQ(fm.elidedText(d.windowTitle(), Qt::ElideRight, d.width() - beside),
                  d.windowTitle());
        for (QScrollArea *panel : d.findChildren<QScrollArea *>()) {
            if (!panel->isVisible() || !panel->widget())
                continue;
            const QSize content = panel->widget()->sizeHint();
            const QSize shown = panel->viewport()->size();
            EXPECT_TRUE(shown.width() >= content.width() || d.width() == room.width())
                << panel->objectName() << " shows " << shown.width() << " of " << content.width()
                << " wide";
            EXPECT_TRUE(shown.height() >= content.height() || d.height() == room.height())
                << panel->objectName() << " shows " << shown.height() << " of " << content.height()
                << " high";
        }
    }
};

// Indicator Settings, whose eight indicators scroll inside the dialog: at
// each opening.
TEST_F(OpeningSize, IndicatorSettingsOpenAtTheSizeOfTheirIndicators) {
    for (int opening = 0; opening < 2; ++opening)
        withModalDialog<Tindicatorfrm>([&] { click("indbtn"); },
                                       [&](Tindicatorfrm &d) {
                                           expectOpenedAtItsContent(d);
                                           // More than one box and its caption.
                                           EXPECT_TRUE(d.boxes[7].nextDate->isVisible());
                                           d.reject();
                                       });
}

// The box a maintenance task's part is typed into, its title "Add or Edit
// Parts" whole.
TEST_F(OpeningSize, ThePartBoxOfATaskShowsItsTitleWhole) {
    MessageBoxPrompter boxes(w.get());
    withModalDialog<Ttaskfrm>(
        [&] { click("addmaintenancebtn"); },
        [&](Ttaskfrm &task) {
            task.tabs->setCurrentIndex(task.tabs->indexOf(task.addbtn->parentWidget()));
            setPrompter(&boxes);
            withModalDialog<QInputDialog>([&] { QTest::mouseClick(task.addbtn, Qt::LeftButton); },
                                          [&](QInputDialog &d) {
                                              EXPECT_EQ(d.windowTitle(), "Add or Edit Parts");
                                              expectOpenedAtItsContent(d);
                                              d.reject();
                                          });
            setPrompter(&prompts);
            task.reject();
        });
}

// Every page, shown for the first time, leaves the tab row and the vehicle
// strip above it where they were.
TEST(PageTabRow, StaysWhereItIsWhenAPageIsFirstShown) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QTabWidget *pages = nullptr;
    const auto tabRow = [&](QWidget &w) { return pages->tabBar()->mapTo(&w, QPoint(0, 0)); };
    for (int page = 0;; ++page) {
        // A window of its own for each page: its first showing.
        Tmainfrm w;
        pages = w.pagesWidget();
        if (page >= pages->count())
            break;
        SCOPED_TRACE(pages->tabText(page).toStdString());
        pages->setCurrentIndex(page == 0 ? 1 : 0);
        // The size it has maximised on a 1366 x 768 display with a panel,
        // where the pages have no more height than they ask for.
        w.setWindowState(Qt::WindowNoState);
        w.resize(1358, 686);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QPoint before = tabRow(w);
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(tabRow(w), before);
    }
}

} // namespace
