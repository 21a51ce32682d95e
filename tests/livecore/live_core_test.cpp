#include "live/diagram.h"
#include "live/livecure.h"
#include "shell/numbers.h"

#include <gtest/gtest.h>

using namespace zunel;
using namespace zunel::live;

namespace {
std::array<int, 9> all(int v) {
    std::array<int, 9> a;
    a.fill(v);
    return a;
}
const std::array<int, 9> kDefaultSelectors = {0, 1, 2, 3, 4, 5, 6, 7, 8};
} // namespace

TEST(LiveCure, RatesBetweenTheTwoTemperatures) {
    // 180 for 15 min, 200 for 10 min: span 20, 0.1111 .. 0.1667 percent a second.
    const double rateMin = 100.0 / 900, rateTop = 100.0 / 600;
    EXPECT_NEAR(LiveCureIndex::rate(1, 20, rateMin, rateTop), 0.1140, 1e-4);
    EXPECT_NEAR(LiveCureIndex::rate(19, 20, rateMin, rateTop), 0.1667, 1e-4);
    for (int excess : {-5, 0, 20, 25})
        EXPECT_EQ(LiveCureIndex::rate(excess, 20, rateMin, rateTop), 0) << excess;
    // A span of 1 has nothing strictly between; a span over 101 still interpolates.
    EXPECT_EQ(LiveCureIndex::rate(1, 1, rateMin, rateTop), 0);
    EXPECT_NEAR(LiveCureIndex::rate(150, 300, rateMin, rateTop), (rateMin + rateTop) / 2, 1e-3);
}

TEST(LiveCure, CountsTicksAboveEachTemperatureAndShowsTheCountBefore) {
    num::setDecimalSeparator(u',');
    LiveCureIndex cure;
    const analysis::CureWindow w;
    std::array<int, 9> readings = {181, 199, 180, 200, 201, 0, 300, 190, 150};
    for (int tick = 0; tick < 61; ++tick)
        ASSERT_TRUE(cure.update(readings, w));
    EXPECT_EQ(cure.minMinutes(0), 1);
    EXPECT_EQ(cure.minSeconds(0), 1);
    EXPECT_EQ(cure.topSeconds(0), 0);
    EXPECT_NEAR(cure.index(0), 61 * 0.11403, 1e-2);
    EXPECT_NEAR(cure.index(1), 61 * 100.0 / 600, 1e-9);
    EXPECT_EQ(cure.index(2), 0);      // at the lower temperature: nothing
    EXPECT_EQ(cure.index(3), 0);      // at the upper temperature: nothing...
    EXPECT_EQ(cure.minSeconds(3), 1); // ...but it counts towards the lower time
    EXPECT_EQ(cure.topSeconds(3), 0);
    EXPECT_EQ(cure.topMinutes(4), 1); // 201 counts towards both
    EXPECT_EQ(cure.notes(0), "<font face=\"Calibri\" color=\"red\"><b>Zunel Index: [6,96]</b></font><b><br>"
                             "180C: 1min 0s 200C: 0min 0s</b><br><br>");
    num::setDecimalSeparator(u'.');
}

TEST(LiveCure, BarMaximumGrowsPastTheValue) {
    LiveCureIndex cure;
    cure.setIndex(0, 229.9);
    ASSERT_TRUE(cure.update(all(190), analysis::CureWindow{}));
    EXPECT_GT(cure.index(0), 230);
    EXPECT_EQ(cure.progressMaximum(0), 330);
    EXPECT_EQ(cure.progressMaximum(1), 200);
}

TEST(LiveCure, UnusableWindowsChangeNothingAndNeverDivideByZero) {
    struct Case {
        analysis::CureWindow w;
    } cases[] = {
        {{180, 0, 200, 10}},
        {{180, 15, 200, 0}},
        {{std::nullopt, 15, 200, 10}},
        {{180, 15, 200, std::nullopt}},
    };
    for (const auto& c : cases) {
        LiveCureIndex cure;
        EXPECT_FALSE(cure.update(all(190), c.w));
        EXPECT_EQ(cure.index(0), 0);
        EXPECT_EQ(cure.minSeconds(0), 0);
    }
    LiveCureIndex narrow;
    EXPECT_TRUE(narrow.update(all(181), {180, 15, 181, 10})); // span 1
    EXPECT_EQ(narrow.index(0), 0);
}

TEST(Diagram, RanksColoursAndSpread) {
    num::setDecimalSeparator(u',');
    double deltaMax = 0;
    int values[9] = {1853, 1801, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    DiagramView v = rysujPiec(values, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.channelTexts[0], "185,3°C");
    EXPECT_EQ(v.pointTexts[0], "185,3");
    EXPECT_EQ(v.pointColours[0], 0xFF0000u);
    EXPECT_EQ(v.pointColours[1], 0x0E01FEu);
    EXPECT_EQ(v.spreadText, "Δ5,20000000000002 Δmax 5,20000000000002");
    EXPECT_EQ(v.spreadColour, 0x008000u);
    // Of equal figures the higher point number ranks hotter.
    EXPECT_EQ(v.placeOfPoint[8], 2);
    EXPECT_EQ(v.placeOfPoint[2], 8);

    int equal[9] = {1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800};
    v = rysujPiec(equal, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.pointColours[8], 0xFF0000u);
    EXPECT_EQ(v.pointColours[0], 0x0E01FEu);
    EXPECT_EQ(v.spreadText, "Δ0 Δmax 5,20000000000002");

    // T1 of 0: no ranking, the fixed order stands.
    int coldFirst[9] = {0, 100, 2000, 300, 400, 500, 600, 700, 800};
    v = rysujPiec(coldFirst, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.pointColours[8], 0xFF0000u);
    EXPECT_EQ(v.pointColours[2], kPlaceColours[6]);

    int wide[9] = {2100, 1900, 1950, 2000, 2000, 2000, 2000, 2000, 2000};
    deltaMax = 0;
    v = rysujPiec(wide, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.delta, 20);
    EXPECT_EQ(v.spreadColour, 0xFF0000u);

    // A point may show another channel; test readings (whole degrees) are still divided by 10.
    std::array<int, 9> selectors = kDefaultSelectors;
    selectors[0] = 4;
    int test[10] = {185, 190, 195, 170, 175, 180, 160, 150, 140, 100};
    v = rysujPiec(test, 10, selectors, deltaMax);
    EXPECT_EQ(v.pointTexts[0], "17,5");
    num::setDecimalSeparator(u'.');
}
