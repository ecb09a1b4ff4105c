// The guard over every event: what a handler without a wrapper lets out is
// logged at once and shown once the event is done, one box for a burst of
// the same failure, and the program goes on.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/ui/guardedapplication.h"
#include "expecthandlerexception.h"
#include "testsupport.h"

namespace {
// Records, with each box, whether it opened inside the paint under way.
struct PaintWatchingPrompter : ScriptedPrompter {
    // Set by the test around a synchronous repaint.
    bool painting = false;
    std::vector<bool> openedWhilePainting;
    Button message(Icon icon, const QString &text, Buttons buttons, const QString &title) override {
        // Records whether the box opened inside the paint before passing the call on.
        openedWhilePainting.push_back(painting);
        return ScriptedPrompter::message(icon, text, buttons, title);
    }
};

// The paint throws only once failing is set, so the widget can first be shown and painted
// normally.
struct FailingPaint : QWidget {
    bool failing = false;
    void paintEvent(QPaintEvent *) override {
        if (failing)
            throw EReadError(QStringLiteral("no page to draw on"));
    }
};

// Lets the queued boxes open.
void settle() {
    // Runs the queued events; the guard posts its boxes there instead of opening them inside the
    // event.
    QCoreApplication::processEvents();
}
} // namespace

TEST(GuardedApplication, WhatAHandlerLetsOutIsLoggedAtOnceShownAfterTheEventAndTheProgramGoesOn) {
    // These tests need the test program to run a GuardedApplication as its application object.
    ASSERT_NE(dynamic_cast<GuardedApplication *>(QCoreApplication::instance()), nullptr);
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    // Collects the handler exceptions as expected ones; without it, each one fails the test, as
    // the last test shows.
    ExpectHandlerException expected;
    appLogs().startRun();
    QPushButton button(QStringLiteral("Go"));
    int thrown = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // The first three clicks each throw a different kind of exception, and every later click
        // returns normally.
        switch (thrown++) {
        case 0:
            throw EIniFileException(QStringLiteral("Unable to write to /x/fendelquist.ini."));
        case 1:
            throw std::runtime_error("plain failure");
        case 2:
            throw 42; // outside any exception family
        default:
            break;
        }
    });
    button.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(thrown, 3);
    // Each text is a class name and a message. A standard exception shows as "Exception", and a
    // value that is no exception shows as "An unknown exception".
    const QStringList texts{"EIniFileException: Unable to write to /x/fendelquist.ini.",
                            "Exception: plain failure", "Exception: An unknown exception"};
    EXPECT_EQ(expected.texts(), texts);
    // The entry is in the error log and on disk right away, before any box has been shown.
    EXPECT_TRUE(appLogs().errorlog().join('\n').contains("Unable to write to /x/fendelquist.ini."));
    EXPECT_TRUE(folder.exists("error.log"));
    EXPECT_TRUE(prompts.texts().isEmpty()); // not inside the click
    settle();
    // Three different failures give three boxes, in the order they happened.
    EXPECT_EQ(prompts.texts(), texts);

    // The button still works afterwards: no press is left hanging.
    QTest::mouseClick(&button, Qt::LeftButton);
    settle();
    EXPECT_EQ(thrown, 4);
    // The throw during the click did not leave the button pressed.
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(prompts.texts().size(), 3);
}

TEST(GuardedApplication, ABurstOfTheSameFailureGivesOneBox) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    ExpectHandlerException expected;
    appLogs().startRun();
    QPushButton button(QStringLiteral("Go"));
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw EIniFileException(QStringLiteral("Unable to write a.ini.")); });
    button.show();
    // Two identical failures before the queue runs give a single box.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    settle();
    // Even right after the box has closed, the same failure opens no new box.
    QTest::mouseClick(&button, Qt::LeftButton); // right after the box closed
    settle();
    EXPECT_EQ(expected.texts().size(), 3);
    EXPECT_EQ(prompts.texts(), QStringList{"EIniFileException: Unable to write a.ini."});
    // Each failure is still logged, even though only one box was shown.
    EXPECT_EQ(appLogs().errorlog().join('\n').count("Unable to write a.ini."), 3);
}

TEST(GuardedApplication, APaintThatFailsOpensNoBoxInsideThePaint) {
    TempProgramFolder folder;
    PaintWatchingPrompter prompts;
    ExpectHandlerException expected;
    FailingPaint view;
    view.resize(100, 60);
    view.show();
    // The view is exposed while painting still succeeds, so only the explicit repaint fails.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.failing = true;
    prompts.painting = true;
    // repaint() paints at once, so painting is true exactly during the failing paint.
    view.repaint();
    prompts.painting = false;
    settle();
    ASSERT_FALSE(expected.texts().isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList{"EReadError: no page to draw on"});
    // The single box opened after the paint had finished, not inside it.
    EXPECT_EQ(prompts.openedWhilePainting, std::vector<bool>{false});
    // The box closing uncovers the view, which fails again: no second box.
    view.repaint();
    settle();
    EXPECT_EQ(prompts.texts().size(), 1);
}

// Without ExpectHandlerException, the guard reports the exception as a non-fatal test failure.
TEST(GuardedApplication, AnExceptionNoTestExpectedFailsTheTest) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QPushButton button(QStringLiteral("Go"));
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw std::runtime_error("the handler's fault"); });
    button.show();
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The fake reporter catches that failure, so it is counted here instead of failing this
        // test.
        QTest::mouseClick(&button, Qt::LeftButton);
        settle();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
                ::testing::HasSubstr("Exception: the handler's fault"));
}
