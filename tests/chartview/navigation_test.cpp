/*
 * Checks the chart view's navigation helpers and the rules they rely on: zoom stepping, scroll
 * limits, the read-out under the pointer, series filter setup and the cure window rule. Each test
 * calls the functions directly with fixed inputs and checks the returned step, flag, optional
 * read-out or model state. The read-out test switches the global decimal separator to a comma and
 * restores the dot at its end, so other tests in the same process still see the dot.
 */
#include "analysis/curewindow.h"
#include "cycle/filters.h"
#include "chartview/navigation.h"
#include "shell/numbers.h"

#include <climits>
#include <gtest/gtest.h>

using namespace zunel;
using namespace zunel::chartview;

// Twenty clicks take the level from 100 to 200, and a click at 200 gives no action.
TEST(Zoom, LevelCountsClicksWithinItsLimits) {
    int level = 100;
    for (int i = 0; i < 20; ++i) {
        const ZoomStep s = zoomIn(level, true);
        ASSERT_EQ(s.action, ZoomAction::ZoomIn);
        level = s.level;
    }
    EXPECT_EQ(level, 200);
    EXPECT_EQ(zoomIn(level, true).action, ZoomAction::None); // a twenty-first does nothing

    // Zooming out from 105 lands on 100, but zooming out at 100 turns into a reset that still
    // reports "100%".
    const ZoomStep out = zoomOut(105, true);
    EXPECT_EQ(out.action, ZoomAction::ZoomOut);
    EXPECT_EQ(out.level, 100);
    EXPECT_EQ(out.levelText, "100%");
    const ZoomStep atBottom = zoomOut(100, true);
    EXPECT_EQ(atBottom.action, ZoomAction::Reset);
    EXPECT_EQ(atBottom.levelText, "100%");
    // A hidden chart ignores all three buttons.
    for (const ZoomStep& s : {zoomIn(150, false), zoomOut(150, false), zoomReset(150, false)}) {
        EXPECT_EQ(s.action, ZoomAction::None);
        EXPECT_EQ(s.level, 150);
        EXPECT_FALSE(s.levelText);
    }
}

// With 100 as the last argument, the left axis accepts -30..380 and the right one -30..130; going
// one unit past either end, or half a unit past 130, is refused.
TEST(Scroll, LimitsOfBothAxes) {
    struct Case {
        bool left;
        double min, max;
        bool allowed;
    } cases[] = {{true, -30, 380, true},  {true, -31, 100, false}, {true, 0, 381, false},
                 {false, -30, 50, true},  {false, -31, 50, false}, {false, 0, 130, true},
                 {false, 0, 130.5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(allowScroll(c.left, c.min, c.max, 100), c.allowed) << c.min << ".." << c.max;
}

TEST(ReadOut, ValuesUnderThePointer) {
    num::setDecimalSeparator(u',');
    cycle::ChartModel chart;
    for (int i = 0; i < 4; ++i) {
        chart.addXY(0, i, 185.3 - i, QStringLiteral("00:0%1").arg(i));
        chart.addXY(1, i, 180.1, QString());
        chart.addXY(23, i, 100, QString());
    }
    chart.addXY(8, 0, 300, QString());
    // A pointer at 2.4 picks index 2, where series 0 holds 185.3 - 2 = 183.3, shown with the comma
    // separator.
    const auto r = readOutAt(chart, 2.4, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->time, "00:02");
    EXPECT_EQ(r->values[0], "183,3°C");
    EXPECT_EQ(r->values[1], "180,1°C");
    EXPECT_FALSE(r->values[2]);                             // W1 holds only one point
    EXPECT_EQ(readOutAt(chart, 2.5, false)->time, "00:02"); // halves to the even neighbour
    EXPECT_EQ(readOutAt(chart, 0.5, false)->time, "00:00");
    // A pointer at 0 and one at 4 both give no read-out.
    EXPECT_FALSE(readOutAt(chart, 0, false));
    EXPECT_FALSE(readOutAt(chart, 4, false));
    EXPECT_FALSE(readOutAt(chart, 3.6, false)); // rounds past the last point
    // With series 23 emptied, a read-out at 1 is refused unless the last argument is true.
    chart.clear(23);
    EXPECT_FALSE(readOutAt(chart, 1, false));
    EXPECT_TRUE(readOutAt(chart, 1, true));
    num::setDecimalSeparator(u'.');
}

TEST(Filters, SetUpFollowsTheLoadedCycle) {
    // Items 2 and 31 are ticked before any load, so the test can see which ticks survive setUp.
    cycle::SeriesFilters f;
    f.setChecked(2, true);
    f.setChecked(31, true);
    cycle::LoadedValues v;
    v.heatingType = 3;
    v.burnerCount = 8;
    v.channelCount = 0;
    v.elementCount = 1;
    f.setUp(v, true, false);
    EXPECT_TRUE(f.item(2).visible);  // channel count 0 still shows T2
    EXPECT_TRUE(f.item(2).checked);  // visible items keep their tick
    EXPECT_FALSE(f.item(5).visible); // electric: no burner groups whatever the burner count
    EXPECT_TRUE(f.item(31).visible);
    EXPECT_TRUE(f.item(34).visible);
    EXPECT_FALSE(f.item(30).visible);
    EXPECT_TRUE(f.item(46).visible);
    EXPECT_FALSE(f.item(47).visible);

    // The second load has heating type 1 and two burners: item 10 is shown and item 11 is hidden.
    v.heatingType = 1;
    v.burnerCount = 2;
    f.setUp(v, false, false);
    EXPECT_FALSE(f.item(31).checked); // hidden by this load: its tick is gone
    EXPECT_TRUE(f.item(10).visible);
    EXPECT_FALSE(f.item(11).visible);

    cycle::ChartModel chart;
    f.checkAllVisible(true);
    f.refresh(chart, false, QString());
    EXPECT_EQ(chart.chartTitle(), "Komora robocza");
    EXPECT_TRUE(chart.isActive(cycle::ChartModel::burnerEventBase(2) + 7));
    EXPECT_FALSE(chart.isActive(cycle::series::WorkingChamber));
    EXPECT_FALSE(chart.isActive(cycle::series::Part3));
    EXPECT_FALSE(chart.isActive(cycle::series::CureUpper));
    // Passing true and a name adds the name in brackets to the title and turns on both cure
    // series.
    f.refresh(chart, true, "P0001");
    EXPECT_EQ(chart.chartTitle(), "Komora robocza [P0001]");
    EXPECT_TRUE(chart.isActive(cycle::series::CureUpper));
    EXPECT_TRUE(chart.isActive(cycle::series::CureLower));
}

// When a pair's second value is not above its first, it is raised to one more than the first, as
// in 200 to 201 or 15 to 16. A missing first value leaves the pair unchanged.
TEST(CureWindowRule, KeepsBothPairsConsistent) {
    struct Case {
        analysis::CureWindow in;
        analysis::CureWindow out;
        bool changed;
    } cases[] = {
        {{180, 15, 200, 10}, {180, 15, 200, 10}, false},
        {{200, 15, 200, 10}, {200, 15, 201, 10}, true},
        {{180, 15, 2, 10}, {180, 15, 181, 10}, true},
        {{180, 15, 200, 15}, {180, 16, 200, 15}, true},
        {{std::nullopt, 15, 5, 10}, {std::nullopt, 15, 5, 10}, false},
        {{180, std::nullopt, 200, 99}, {180, std::nullopt, 200, 99}, false},
        // The largest temperature has no number above it: left as it is, nothing overflows.
        {{INT_MAX, 15, 5, 10}, {INT_MAX, 15, 5, 10}, false},
    };
    // Each case is copied, because applyCureWindowRule edits the window passed to it.
    for (auto c : cases) {
        EXPECT_EQ(analysis::applyCureWindowRule(c.in), c.changed);
        EXPECT_TRUE(c.in == c.out);
    }
}
