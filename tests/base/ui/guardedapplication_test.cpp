// The guard over every event: what a handler without a wrapper lets out is
// shown and logged, and the program goes on.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/ui/guardedapplication.h"
#include "testsupport.h"

TEST(GuardedApplication, WhatAHandlerLetsOutIsShownLoggedAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<GuardedApplication *>(QCoreApplication::instance()), nullptr);
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    appLogs().startRun();
    QPushButton button(QStringLiteral("Go"));
    int thrown = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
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
    EXPECT_EQ(prompts.texts(),
              (QStringList{"EIniFileException: Unable to write to /x/fendelquist.ini.",
                           "Exception: plain failure", "Exception: An unknown exception"}));
    EXPECT_TRUE(appLogs().errorlog().join('\n').contains("Unable to write to /x/fendelquist.ini."));
    EXPECT_TRUE(folder.exists("error.log"));

    // The button still works afterwards: no press is left hanging.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(thrown, 4);
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(prompts.texts().size(), 3);
}
