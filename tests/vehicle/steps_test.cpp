#include <gtest/gtest.h>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "testsupport.h"
#include "vehicle/steps.h"

namespace {
struct StepRegistryTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    StepRegistry steps;
    QStringList ran; // what the observer saw, by trace label
    QStringList bodies;

    void SetUp() override {
        steps.setObserver([this](Step s) { ran << traceLabel(s); });
    }
};

TEST_F(StepRegistryTest, AChainRunsInOrderAndAFailureIsShownWithoutStoppingIt) {
    steps.setBody(Step::footerupdate, [this] { bodies << "footerupdate"; });
    steps.setBody(Step::summaryupdate, [] { throw EConvertError(QStringLiteral("'x' is bad")); });
    steps.setBody(Step::Calcpartcost, [this] { bodies << "Calcpartcost"; });

    steps.run(FuelRecalcChain);

    EXPECT_EQ(ran, (QStringList{"mainfrm.footerupdate", "mainfrm.calcmean",
                                "mainfrm.summaryupdate", "mainfrm.Makestat", "mainfrm.MakeChart",
                                "mainfrm.Healthindex", "mainfrm.SetIndicators",
                                "mainfrm.Calcpaymentcost", "mainfrm.Calcpartcost"}));
    // Unregistered steps are no-ops; the failed one is reported once and the
    // chain went on to its last step.
    EXPECT_EQ(bodies, (QStringList{"footerupdate", "Calcpartcost"}));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("EConvertError: 'x' is bad"));
    EXPECT_TRUE(appLogs().errorlog().join(QLatin1Char('\n')).contains("'x' is bad"));
}

// A cell that does not read fails every step reading it: one box for the
// run, every failure in the log. A step run alone shows its own box.
TEST_F(StepRegistryTest, AChainShowsOnlyItsFirstFailureAndLogsEveryOne) {
    for (Step s : {Step::footerupdate, Step::calcmean, Step::summaryupdate})
        steps.setBody(s, [s] { throw EConvertError(traceLabel(s) + QStringLiteral(": 'x'")); });
    steps.run(FuelRecalcChain);
    EXPECT_EQ(prompts.texts(), QStringList{"EConvertError: mainfrm.footerupdate: 'x'"});
    const QString log = appLogs().errorlog().join(QLatin1Char('\n'));
    for (const char *label : {"footerupdate", "calcmean", "summaryupdate"})
        EXPECT_TRUE(log.contains(QLatin1String(label))) << label;
    EXPECT_TRUE(log.contains("2 further failures of the same run were not shown"));

    steps.run(FuelRecalcChain); // the next run shows its own
    EXPECT_EQ(prompts.texts().size(), 2);
    steps.run(Step::calcmean);
    steps.run(Step::summaryupdate);
    EXPECT_EQ(prompts.texts().size(), 4);
}

TEST_F(StepRegistryTest, ABodyCanBeReplacedOrRemovedAndMayReplaceItselfWhileRunning) {
    int first = 0, second = 0;
    steps.setBody(Step::Upload, [&] {
        ++first;
        steps.setBody(Step::Upload, [&] { ++second; });
    });
    EXPECT_TRUE(steps.run(Step::Upload));
    EXPECT_TRUE(steps.run(Step::Upload));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    steps.setBody(Step::Upload, {});
    EXPECT_FALSE(steps.hasBody(Step::Upload));
    EXPECT_TRUE(steps.run(Step::Upload));
    EXPECT_EQ(ran.last(), QStringLiteral("onlinedbfrm.uploadbtnClick"));
}
} // namespace
