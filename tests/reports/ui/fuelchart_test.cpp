// A fuel chart takes its points when it is in sight, and draws a long
// history from the extremes of its stretches without losing one.
#include <QLineSeries>
#include <QTest>
#include <gtest/gtest.h>

#include "reports/ui/fuelchart.h"

TEST(FuelChart, PointsArriveWhenShownAndLongLinesKeepTheirExtremes) {
    FuelChart chart(QStringLiteral("Chart2"), QStringLiteral("Series2"), QStringLiteral("t"), 3);
    std::vector<FuelChartPoint> points;
    for (int i = 0; i < 3; ++i)
        points.push_back({double(i), QStringLiteral("0%1.01.2024").arg(i + 1)});
    chart.setPoints(points);
    EXPECT_EQ(chart.series()->count(), 0); // out of sight
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_EQ(chart.series()->count(), 3);
    EXPECT_EQ(chart.labels(), (QStringList{"01.01.2024", "02.01.2024", "03.01.2024"}));

    points.clear();
    for (int i = 0; i < 50000; ++i)
        points.push_back({double(i % 97), QString()});
    points[31234].value = -5;
    points[40001].value = 500;
    chart.setPoints(points);
    const QList<QPointF> drawn = chart.series()->points();
    EXPECT_LE(drawn.size(), 2000);
    EXPECT_EQ(chart.labels().size(), 50000);
    EXPECT_TRUE(drawn.contains(QPointF(31234, -5)));
    EXPECT_TRUE(drawn.contains(QPointF(40001, 500)));
}

// Points their owner keeps: taken when the chart is in sight, never held out
// of sight, so what the owner changes meanwhile is what the chart shows.
TEST(FuelChart, ASourceIsAskedOnlyInSightAndItsPointsAreNotHeld) {
    FuelChart chart(QStringLiteral("Chart4"), QStringLiteral("Series4"), QStringLiteral("t"), 2);
    auto owned = std::make_shared<std::vector<FuelChartPoint>>();
    owned->push_back({1.0, QStringLiteral("01.01.2024")});
    int asked = 0;
    auto source = [&]() -> FuelChart::Points {
        ++asked;
        return owned;
    };
    chart.setSource(source);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(owned.use_count(), 1);
    owned->push_back({2.0, QStringLiteral("02.01.2024")}); // changed in place meanwhile
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chart.labels(), (QStringList{"01.01.2024", "02.01.2024"}));
    EXPECT_EQ(owned.use_count(), 1);

    // In sight a change is taken at once; points set plainly replace the source.
    owned->push_back({3.0, QStringLiteral("03.01.2024")});
    chart.setSource(source);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chart.series()->count(), 3);
    chart.hide();
    chart.clear();
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chart.series()->count(), 0);
}
