#include "chartview/densegraph.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

using namespace zunel;
using chartview::DenseGraph;

namespace {

// A day of noisy oven samples: a slow wave, noise, flat stretches and a few spikes, with zeros of
// both signs, which is what makes a column's lowest and highest point move around.
QVector<QCPGraphData> noisyDay(int count, quint32 seed) {
    QRandomGenerator random(seed);
    QVector<QCPGraphData> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        double value = 180 + 40 * std::sin(i / 5000.0) + random.bounded(6.0) - 3;
        if (i % 7919 < 300) value = 150;                       // a flat stretch
        if (i % 10007 == 0) value = 400 * random.bounded(1.0); // a spike
        if (i % 3001 == 0) value = (i % 2) ? -0.0 : 0.0;
        points.append(QCPGraphData(i, value));
    }
    return points;
}

void expectSameLines(const DenseGraph* graph, const char* what) {
    bool found = false, walkedFound = false;
    const QCPRange range = graph->getValueRange(found);
    const QCPRange walkedRange = graph->QCPGraph::getValueRange(walkedFound);
    EXPECT_EQ(found, walkedFound) << what;
    EXPECT_EQ(range.lower, walkedRange.lower) << what;
    EXPECT_EQ(range.upper, walkedRange.upper) << what;
    const QVector<QCPGraphData> summarised = graph->visibleLineData(true);
    const QVector<QCPGraphData> walked = graph->visibleLineData(false);
    ASSERT_EQ(summarised.size(), walked.size()) << what;
    for (qsizetype i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(summarised[i].key, walked[i].key) << what << ", point " << i;
        ASSERT_EQ(summarised[i].value, walked[i].value) << what << ", point " << i;
    }
}

} // namespace

// The summaries must give the painter exactly the points the library's own walk gives, at any
// zoom, width, direction and after the data grows or is replaced.
TEST(DenseGraphTest, SummariesGiveExactlyThePointsOfTheFullWalk) {
    QCustomPlot plot;
    plot.resize(1600, 900);
    auto* graph = new DenseGraph(plot.xAxis, plot.yAxis);
    graph->setAdaptiveSampling(true);
    graph->data()->set(noisyDay(440000, 7), true);
    graph->dataChangedFrom(0);
    plot.yAxis->setRange(-10, 450);

    struct Case {
        const char* what;
        double lower, upper;
        int width;
    } cases[] = {
        {"whole day", -5, 440005, 1600},
        {"whole day, odd width", 0, 439999, 1117},
        {"an hour", 100000.5, 103600.25, 1600},
        {"few samples per pixel", 5000, 8300, 1600},
        {"fewer samples than pixels", 5000, 5700, 1600},
        {"beyond the end", 439000, 460000, 800},
        {"narrow window", 12345.6, 112345.6, 200},
    };
    for (const Case& c : cases) {
        plot.resize(c.width, 900);
        plot.replot(); // lays out the axis rect at this width
        plot.xAxis->setRange(c.lower, c.upper);
        expectSameLines(graph, c.what);
        plot.xAxis->setRangeReversed(true);
        expectSameLines(graph, c.what);
        plot.xAxis->setRangeReversed(false);
    }

    // Live growth: points appended after the summarised ones.
    QVector<QCPGraphData> more = noisyDay(460000, 9).mid(440000);
    graph->data()->add(more, true);
    graph->dataChangedFrom(440000);
    plot.xAxis->setRange(0, 460000);
    expectSameLines(graph, "after growth");

    // Replaced by other values of the same size.
    graph->data()->set(noisyDay(460000, 11), true);
    graph->dataChangedFrom(0);
    expectSameLines(graph, "after replacing");
}

// A NaN (a gap) is treated by the walk in an order-dependent way: such a series keeps the walk.
TEST(DenseGraphTest, ASeriesWithAGapIsDrawnAsTheWalkDrawsIt) {
    QCustomPlot plot;
    plot.resize(800, 600);
    plot.replot();
    auto* graph = new DenseGraph(plot.xAxis, plot.yAxis);
    graph->setAdaptiveSampling(true);
    QVector<QCPGraphData> points = noisyDay(100000, 3);
    plot.xAxis->setRange(0, 100000);
    // Gaps at the first sample of some pixel columns (where the walk keeps NaN as the column's
    // lowest and highest) and inside others.
    int gaps = 0;
    for (int i = 1; i < points.size(); ++i) {
        const bool columnStarts = int(plot.xAxis->coordToPixel(i)) != int(plot.xAxis->coordToPixel(i - 1));
        if (i % 1000 == 0 || (columnStarts && i > 20000 && gaps++ < 5)) points[i].value = std::nan("");
    }
    graph->data()->set(points, true);
    graph->dataChangedFrom(0);
    bool found = false, walkedFound = false;
    EXPECT_EQ(graph->getValueRange(found), graph->QCPGraph::getValueRange(walkedFound));
    const QVector<QCPGraphData> summarised = graph->visibleLineData(true);
    const QVector<QCPGraphData> walked = graph->visibleLineData(false);
    ASSERT_EQ(summarised.size(), walked.size());
    for (qsizetype i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(summarised[i].key, walked[i].key);
        if (std::isnan(walked[i].value))
            EXPECT_TRUE(std::isnan(summarised[i].value));
        else
            EXPECT_EQ(summarised[i].value, walked[i].value);
    }
}
