#pragma once
// A main window over a temporary program folder, with a saved vehicle
// "Golf" open, for the fuel module's widget tests.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/formatsettings.h"
#include "grid/ui/gridview.h"
#include "grid/ui/modulepage.h"
#include "storage/valuelist.h"
#include "testsupport.h"

class FuelWindowTest : public ::testing::Test {
protected:
    explicit FuelWindowTest(QSize windowSize = {1100, 760}) : windowSize_(windowSize) {}

    TempProgramFolder folder;
    ScriptedPrompter prompts;
    std::unique_ptr<Tmainfrm> w;

    void SetUp() override {
        w = std::make_unique<Tmainfrm>();
        w->resize(windowSize_);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    Workspace &ws() { return w->workspace(); }
    QString path(const QString &name) const { return folder.file(name); }

    template <class T = QWidget> T *child(const char *name) const {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *button) {
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
    }
    void press(const char *action) { child<QAction>(action)->trigger(); }

    // Saves the empty window as the vehicle "Golf" and keeps it open.
    void openGolf() {
        prompts.answerFile(path("Golf"));
        press("savebtn");
        ASSERT_TRUE(ws().isOpen());
        ASSERT_EQ(ws().vehicleName(), "Golf");
    }

    void clickCell(Module m, int row, int col) {
        GridView *v = w->modulePage(m)->gridView();
        QTest::mouseClick(v->table()->viewport(), Qt::LeftButton, {},
                          v->cellRect(row, col).center());
    }

    // With FQ_SCREENSHOT_DIR set, keeps a picture of `wgt` there for a look.
    static void screenshot(QWidget *wgt, const QString &name) {
        if (const QString dir = qEnvironmentVariable("FQ_SCREENSHOT_DIR"); !dir.isEmpty()) {
            // Drawn as the user would see it once the event loop has run:
            // the layout settled and any updates a grid held released.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            wgt->grab().save(dir + u'/' + name + QStringLiteral(".png"));
        }
    }

private:
    QSize windowSize_;
};

// A main window on the fuel page's floor for the record pages' tests: dates
// read and written as "dd.mm.yyyy", and the value lists and formats of the
// program put back after each test.
class RecordPageWindowTest : public FuelWindowTest {
protected:
    RecordPageWindowTest() : FuelWindowTest({1200, 800}) {}

    DottedDateFormats formats;
    ValueList::Snapshot savedList = valueList().snapshot();

    void TearDown() override {
        w.reset(); // before the formats and lists it shows go back
        valueList().restore(savedList);
    }
};
