#include "chartview/chartview.h"
#include "chartview/densegraph.h"
#include "cycle/chartmodel.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace zunel;
using chartview::ChartView;
using cycle::ChartModel;

namespace {

struct Point {
    double key, value;
};

std::vector<Point> graphPoints(const QCPGraph* graph) {
    std::vector<Point> out;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        out.push_back({it->key, it->value});
    return out;
}

// Compares graph data with expected points; NaN matches NaN (the gaps between bars).
void expectPoints(const QCPGraph* graph, const std::vector<Point>& expected) {
    const std::vector<Point> actual = graphPoints(graph);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].key, expected[i].key) << "point " << i;
        if (std::isnan(expected[i].value))
            EXPECT_TRUE(std::isnan(actual[i].value)) << "point " << i;
        else
            EXPECT_DOUBLE_EQ(actual[i].value, expected[i].value) << "point " << i;
    }
}

// A chart view on a model, laid out at a fixed size as on screen.
class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 600);
        view.show();
        view.setModel(&model);
    }

    void addLine(int series, int count, double (*value)(int)) {
        for (int i = 0; i < count; ++i)
            model.addXY(series, i, value(i), QStringLiteral("t%1").arg(i));
    }

    // Colour of the rendered chart at the given chart coordinates; the value on the given axis.
    QRgb pixelAt(double key, double value, const QCPAxis* valueAxis = nullptr) {
        const QImage image = view.toPixmap(view.width(), view.height()).toImage();
        return image.pixel(qRound(view.xAxis->coordToPixel(key)),
                           qRound((valueAxis ? valueAxis : view.yAxis)->coordToPixel(value)));
    }

    // The rendered chart within radius pixels of the given chart coordinates.
    QImage areaAround(double key, double value, int radius) {
        const QImage image = view.toPixmap(view.width(), view.height()).toImage();
        const QPoint centre(qRound(view.xAxis->coordToPixel(key)), qRound(view.yAxis->coordToPixel(value)));
        return image.copy(QRect(centre - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)));
    }

    void sendMouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    ChartModel model;
    ChartView view;
};

TEST_F(ChartViewTest, GraphsCarryTheModelsPointsByKind) {
    model.addXY(0, 0, 20.5, QStringLiteral("00:00"));
    model.addXY(0, 1, 21.0, QStringLiteral("00:05"));
    model.addXY(0, 3, 23.5, QStringLiteral("00:15")); // line 3 of the file was not a data row
    model.addXY(2, 0, 40, QStringLiteral("00:00"));
    model.addXY(2, 1, 55, QStringLiteral("00:05"));
    // Heater periods: a long one, one of a single sample, and one more.
    model.addArrow(3, 9, 1, 13, 1, QString());
    model.addArrow(3, 20, 1, 20, 1, QString());
    model.addArrow(3, 30, 1, 35, 1, QString());
    model.addBubble(16, 5, 100, 5, QString());
    model.addBubble(16, 7, 120, 3, QString());
    ASSERT_TRUE(view.syncFromModel());

    expectPoints(view.seriesGraph(0), {{0, 20.5}, {1, 21.0}, {3, 23.5}});
    expectPoints(view.seriesGraph(2), {{0, 40}, {1, 55}});
    const double nan = std::nan("");
    const std::vector<Point> bars = graphPoints(view.seriesGraph(3));
    expectPoints(
        view.seriesGraph(3),
        {{9, 1}, {13, 1}, {bars[2].key, nan}, {20, 1}, {20, 1}, {bars[5].key, nan}, {30, 1}, {35, 1}});
    // A gap lies strictly between the bars it separates, or the bars would join up.
    EXPECT_GT(bars[2].key, 13);
    EXPECT_LT(bars[2].key, 20);
    EXPECT_GT(bars[5].key, 20);
    EXPECT_LT(bars[5].key, 30);
    expectPoints(view.seriesGraph(16), {{5, 100}, {7, 120}});
    EXPECT_EQ(view.bubbleRadius(16, 0), 5);
    EXPECT_EQ(view.bubbleRadius(16, 1), 3);

    // Look: the outline colour draws T1, the power area is a fill without a line.
    EXPECT_EQ(view.seriesGraph(0)->pen().color(), QColor(0xFF, 0x0D, 0x13));
    EXPECT_EQ(view.seriesGraph(0)->pen().width(), 2);
    EXPECT_EQ(view.seriesGraph(2)->pen().style(), Qt::NoPen);
    EXPECT_EQ(view.seriesGraph(2)->brush().style(), Qt::LinearGradientPattern);
    // Every other series exists and is empty.
    for (int i : {1, 4, 8, 22, 23, 72, 78})
        EXPECT_TRUE(view.seriesGraph(i)->data()->isEmpty()) << "series " << i;
    EXPECT_EQ(view.seriesGraph(79), nullptr);
}

// A line breaks where the model says the rows' clock jumped: a point without a value between, the
// model's own points untouched, and no stroke drawn across the hole.
TEST_F(ChartViewTest, ALineBreaksWhereTheModelSays) {
    for (int i = 0; i < 6; ++i)
        model.addXY(0, i, i < 3 ? 80 : 20, QStringLiteral("t"));
    model.setLineBreaks({3});
    view.setModel(&model); // built whole, as after a load
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0),
                 {{0, 80}, {1, 80}, {2, 80}, {2.5, std::nan("")}, {3, 20}, {4, 20}, {5, 20}});
    EXPECT_EQ(model.pointCount(0), 6);
    view.xAxis->setRange(-0.5, 5.5);
    view.yAxis->setRange(0, 100);
    view.replot();
    // Half way down the would-be stroke from 80 to 20, nothing of the series' colour; without the
    // break the stroke is there.
    const auto strokePixels = [&] {
        const QImage area = areaAround(2.5, 50, 4);
        const QColor pen = view.seriesGraph(0)->pen().color();
        int n = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QColor c = area.pixelColor(x, y);
                n += std::abs(c.red() - pen.red()) + std::abs(c.green() - pen.green()) +
                         std::abs(c.blue() - pen.blue()) <
                     90;
            }
        return n;
    };
    EXPECT_EQ(strokePixels(), 0);
    model.setLineBreaks({});
    view.setModel(&model);
    ASSERT_TRUE(view.syncFromModel());
    view.xAxis->setRange(-0.5, 5.5);
    view.yAxis->setRange(0, 100);
    view.replot();
    EXPECT_GT(strokePixels(), 0);
    model.setLineBreaks({3});
    // The same from a drawing prepared on a load's thread.
    ChartView other;
    other.resize(800, 600);
    other.setModel(&model);
    other.offerDrawing(ChartView::prepareDrawing(model));
    ASSERT_TRUE(other.syncFromModel());
    expectPoints(other.seriesGraph(0),
                 {{0, 80}, {1, 80}, {2, 80}, {2.5, std::nan("")}, {3, 20}, {4, 20}, {5, 20}});
}

TEST_F(ChartViewTest, SyncAppendsGrowthRebuildsAfterClearAndSkipsWhenUnchanged) {
    addLine(0, 3, [](int i) { return 10.0 * i; });
    model.addArrow(4, 0, 2, 2, 2, QString());
    ASSERT_TRUE(view.syncFromModel());
    EXPECT_FALSE(view.syncFromModel()); // nothing changed since

    // Live plotting only appends: new points land after the old, a new bar after a gap.
    model.addXY(0, 3, 30, QStringLiteral("t3"));
    model.addArrow(4, 6, 2, 8, 2, QString());
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0), {{0, 0}, {1, 10}, {2, 20}, {3, 30}});
    const std::vector<Point> bars = graphPoints(view.seriesGraph(4));
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_TRUE(std::isnan(bars[2].value));
    expectPoints(view.seriesGraph(4), {{0, 2}, {2, 2}, {bars[2].key, std::nan("")}, {6, 2}, {8, 2}});

    // A new load clears and refills: the view must not keep the old points, even when the new
    // series ends up with as many points as before.
    model.clearAll();
    addLine(0, 4, [](int i) { return 100.0 + i; });
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0), {{0, 100}, {1, 101}, {2, 102}, {3, 103}});
    EXPECT_TRUE(view.seriesGraph(4)->data()->isEmpty());

    // A chart loaded elsewhere and taken over is drawn from scratch, even when its series were
    // cleared as often and hold more points than the drawn ones (which looks like growth).
    ChartModel loaded;
    loaded.clearAll();
    for (int i = 0; i < 6; ++i)
        loaded.addXY(0, i, 200.0 + i, QStringLiteral("l%1").arg(i));
    model.adopt(std::move(loaded));
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0), {{0, 200}, {1, 201}, {2, 202}, {3, 203}, {4, 204}, {5, 205}});
    EXPECT_EQ(model.xLabel(0, 5), QStringLiteral("l5"));

    // A model swapped for another is drawn from scratch.
    ChartModel other;
    other.addXY(1, 7, 70, QStringLiteral("x"));
    view.setModel(&other);
    ASSERT_TRUE(view.syncFromModel());
    EXPECT_TRUE(view.seriesGraph(0)->data()->isEmpty());
    expectPoints(view.seriesGraph(1), {{7, 70}});
    view.setModel(nullptr);
    EXPECT_EQ(view.graphCount(), 0);
    EXPECT_FALSE(view.syncFromModel());
}

TEST_F(ChartViewTest, InactiveSeriesAreNeitherDrawnNorFitted) {
    addLine(0, 50, [](int i) { return 100.0 + i; });
    model.addXY(1, 0, 1000, QStringLiteral("t0")); // far above everything else
    model.addBubble(16, 25, 140, 5, QString());    // off the T1 line
    model.setActive(1, false);
    model.setActive(16, false);
    view.refresh();
    EXPECT_TRUE(view.seriesGraph(0)->visible());
    EXPECT_FALSE(view.seriesGraph(1)->visible());
    EXPECT_FALSE(view.seriesGraph(cycle::series::CureUpper)->visible()); // inactive from the start
    EXPECT_LT(view.yAxis->range().upper, 200) << "a hidden series must not stretch the axis";
    EXPECT_DOUBLE_EQ(view.xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(view.xAxis->range().upper, 49);

    // The bubble's picture shows around its centre while the series is active, and is gone when not.
    const QImage without = areaAround(25, 140, 12);
    model.setActive(16, true);
    view.refresh();
    EXPECT_NE(areaAround(25, 140, 12), without);
    model.setActive(16, false);
    view.refresh();
    EXPECT_EQ(areaAround(25, 140, 12), without);
}

TEST_F(ChartViewTest, WithNothingTickedTheTimeAxisSpansTheWholeCycle) {
    addLine(0, 50, [](int i) { return 100.0 + i; });
    addLine(1, 50, [](int i) { return 90.0 + i; });
    view.refresh();
    view.zoomPercent(140); // a few samples of the cycle, as a previous view may have left it
    ASSERT_LT(view.xAxis->range().size(), 20);
    for (int i = 0; i < model.seriesCount(); ++i)
        model.setActive(i, false);
    view.refresh();
    view.zoomReset();
    EXPECT_DOUBLE_EQ(view.xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(view.xAxis->range().upper, 49);
}

TEST_F(ChartViewTest, BarsAreDrawnOnTheirLanesEvenForASingleSample) {
    model.addArrow(4, 10, 2, 10, 2, QString()); // a period of one sample
    model.addArrow(4, 20, 2, 30, 2, QString());
    view.refresh();
    view.xAxis->setRange(0, 40);
    const QCPAxis* lanes = view.laneAxis();
    const QRgb background = pixelAt(15, 1, lanes); // the lane above, empty
    EXPECT_NE(pixelAt(10, 2, lanes), background) << "a single-sample period must stay visible";
    EXPECT_NE(pixelAt(25, 2, lanes), background);
    EXPECT_EQ(pixelAt(15, 2, lanes), background) << "the gap between periods must stay empty";
    EXPECT_EQ(pixelAt(25, 1, lanes), background) << "the bar must stay on its lane";
}

TEST_F(ChartViewTest, OnOffAndPercentSeriesStayOffTheTemperaturePlot) {
    using cycle::series::Fan;
    using cycle::series::Heaters;
    using cycle::series::Power;
    addLine(cycle::series::T1, 50, [](int i) { return 100.0 + 2 * i; }); // 100 .. 198 °C
    for (int i = 0; i < 50; ++i)
        model.addXY(Power, i, i < 25 ? 100 : 0, QStringLiteral("t%1").arg(i));
    model.addArrow(Heaters, 5, 1, 30, 1, QString());
    model.addArrow(Fan, 10, 2, 40, 2, QString());
    for (int s = 0; s < model.seriesCount(); ++s)
        model.setActive(s, false);
    model.setActive(cycle::series::T1, true);
    view.refresh();
    EXPECT_FALSE(view.lanesShown());
    EXPECT_FALSE(view.yAxis2->visible());
    const QRect plotOnly = view.axisRect()->rect();

    model.setActive(Power, true);
    model.setActive(Heaters, true);
    view.refresh();
    // The power reads off a percent axis and does not pull the °C axis down to 0.
    EXPECT_EQ(view.seriesGraph(Power)->valueAxis(), view.yAxis2);
    EXPECT_TRUE(view.yAxis2->visible());
    EXPECT_TRUE(view.yAxis2->label().endsWith(QStringLiteral("[%]"))) << view.yAxis2->label().toStdString();
    EXPECT_GT(view.yAxis->range().lower, 90);
    // The outputs have lanes under the plot, named by their series, with the plot's edges.
    ASSERT_TRUE(view.lanesShown());
    const QCPAxisRect* laneBox = view.laneAxis()->axisRect();
    EXPECT_NE(laneBox, view.axisRect());
    EXPECT_GE(laneBox->top(), view.axisRect()->bottom());
    EXPECT_LT(view.axisRect()->rect().height(), plotOnly.height());
    EXPECT_EQ(laneBox->left(), view.axisRect()->left());
    EXPECT_EQ(laneBox->right(), view.axisRect()->right());
    view.replot();
    EXPECT_EQ(view.laneAxis()->tickVectorLabels(), (QVector<QString>{model.title(Heaters), model.title(Fan)}))
        << "each output of the cycle is named in its lane";

    // A second output adds its bar in its lane; the °C plot stays the same picture.
    auto plotPicture = [this] {
        return view.toPixmap(view.width(), view.height()).toImage().copy(view.axisRect()->rect());
    };
    auto lanePicture = [this, laneBox] {
        return view.toPixmap(view.width(), view.height()).toImage().copy(laneBox->rect());
    };
    const QImage plotBefore = plotPicture(), lanesBefore = lanePicture();
    model.setActive(Fan, true);
    view.refresh();
    EXPECT_EQ(plotPicture(), plotBefore);
    EXPECT_NE(lanePicture(), lanesBefore);
    EXPECT_GT(view.yAxis->range().lower, 90) << "the bars never stretch the °C axis";

    model.setActive(Heaters, false);
    model.setActive(Fan, false);
    view.refresh();
    EXPECT_FALSE(view.lanesShown());
    EXPECT_EQ(view.axisRect()->rect().height(), plotOnly.height()) << "without outputs the plot has the room";
}

TEST_F(ChartViewTest, BottomAxisLabelsAreTheTimeTextsOfTheSamplesUnderTheTicks) {
    // Sample 5 is missing (a line that was not a data row), so its tick, if any, stays blank.
    for (int i = 0; i < 200; ++i)
        if (i != 5) model.addXY(0, i, 20, QStringLiteral("t%1").arg(i));
    view.refresh();
    struct Case {
        double from, to;
    };
    for (const Case& c : {Case{0, 199}, Case{0, 12}, Case{3.3, 7.9}, Case{150, 260}}) {
        view.xAxis->setRange(c.from, c.to);
        view.replot();
        const QVector<double> ticks = view.xAxis->tickVector();
        const QVector<QString> labels = view.xAxis->tickVectorLabels();
        ASSERT_EQ(ticks.size(), labels.size());
        ASSERT_FALSE(ticks.isEmpty());
        EXPECT_LE(ticks.size(), 20) << "labels are made for the ticks in view only";
        for (int i = 0; i < ticks.size(); ++i) {
            const double tick = ticks[i];
            EXPECT_EQ(tick, std::round(tick)) << "ticks sit on whole samples";
            const bool sample = tick >= 0 && tick < 200 && tick != 5;
            EXPECT_EQ(labels[i], sample ? QStringLiteral("t%1").arg(tick) : QString())
                << "range " << c.from << ".." << c.to << " tick " << tick;
        }
    }
    EXPECT_EQ(view.xAxis->tickLabelRotation(), 45);
}

TEST_F(ChartViewTest, ClockTimesUnderTheTicksAreZeroPadded) {
    // The model keeps the controller's "7:1:0"; the axis shows 07:01:00.
    for (int i = 0; i < 60; ++i)
        model.addXY(0, i, 20, QStringLiteral("7:1:%1").arg(i));
    view.refresh();
    view.xAxis->setRange(0, 59);
    view.replot();
    const QVector<double> ticks = view.xAxis->tickVector();
    const QVector<QString> labels = view.xAxis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    for (int i = 0; i < ticks.size(); ++i) {
        if (ticks[i] < 0 || ticks[i] > 59) continue;
        EXPECT_EQ(labels[i],
                  QStringLiteral("07:01:%1").arg(static_cast<int>(ticks[i]), 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(model.xLabel(0, 0), "7:1:0") << "the model's own text stays as it was";
}

TEST_F(ChartViewTest, WithoutT1TheNextFilledSeriesLabelsTheTimeAxis) {
    for (int i = 0; i < 10; ++i)
        model.addXY(cycle::series::WorkingChamber, i, 20, QStringLiteral("w%1").arg(i));
    view.refresh();
    view.xAxis->setRange(0, 9);
    view.replot();
    const QVector<double> ticks = view.xAxis->tickVector();
    const QVector<QString> labels = view.xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i)
        if (ticks[i] >= 0 && ticks[i] <= 9) {
            EXPECT_EQ(labels[i], QStringLiteral("w%1").arg(ticks[i]));
        }
}

TEST_F(ChartViewTest, LeftAxisShowsOneDecimalWithTheInstalledSeparator) {
    const QChar saved = num::decimalSeparator();
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        num::setDecimalSeparator(separator);
        view.yAxis->setRange(-50, 250);
        view.replot();
        const QVector<double> ticks = view.yAxis->tickVector();
        const QVector<QString> labels = view.yAxis->tickVectorLabels();
        ASSERT_FALSE(ticks.isEmpty());
        for (int i = 0; i < ticks.size(); ++i) {
            QString expected = QString::number(ticks[i], 'f', 1);
            expected.replace(u'.', separator);
            EXPECT_EQ(labels[i], expected);
        }
        EXPECT_TRUE(labels.contains(separator == u'.' ? QStringLiteral("100.0") : QStringLiteral("100,0")));
        EXPECT_TRUE(labels.contains(separator == u'.' ? QStringLiteral("0.0") : QStringLiteral("0,0")));
    }
    num::setDecimalSeparator(saved);
}

TEST_F(ChartViewTest, TitlesComeFromTheModel) {
    model.setChartTitle(QStringLiteral("Komora robocza"));
    model.setLeftAxisTitle(QStringLiteral("Temperatura"));
    model.setBottomAxisTitle(QStringLiteral("Czas 2024-3-7"));
    view.refresh();
    EXPECT_EQ(view.title(), QStringLiteral("Komora robocza"));
    EXPECT_EQ(view.leftAxisTitle(), QStringLiteral("Temperatura [°C]"));
    // The model's day as the language writes it (English here), never "2024-3-7".
    EXPECT_EQ(view.bottomAxisTitle(), QStringLiteral("Czas 07/03/2024"));
    EXPECT_FALSE(view.legend->visible());
}

TEST_F(ChartViewTest, ZoomPercentMovesEveryAxisEndByTheSameShare) {
    struct Case {
        double percent;
        QCPRange before, after;
    };
    const Case cases[] = {
        {105, {0, 100}, {5, 95}},     // narrows to 0.9 of the span
        {95, {0, 100}, {-5, 105}},    // widens to 1.1 of the span
        {100, {10, 20}, {10, 20}},    // no change
        {110, {-30, 370}, {10, 330}}, // works on negative ends too
        {50, {0, 100}, {-50, 150}},   // halving the percent doubles the span
    };
    for (const Case& c : cases) {
        view.xAxis->setRange(c.before);
        view.yAxis->setRange(c.before.lower * 2, c.before.upper * 2);
        view.zoomPercent(c.percent);
        EXPECT_NEAR(view.xAxis->range().lower, c.after.lower, 1e-9) << c.percent;
        EXPECT_NEAR(view.xAxis->range().upper, c.after.upper, 1e-9) << c.percent;
        EXPECT_NEAR(view.yAxis->range().lower, c.after.lower * 2, 1e-9) << c.percent;
        EXPECT_NEAR(view.yAxis->range().upper, c.after.upper * 2, 1e-9) << c.percent;
    }
    // "+" then "-" leaves 0.99 of the span, not the old range.
    view.xAxis->setRange(0, 100);
    view.zoomPercent(105);
    view.zoomPercent(95);
    EXPECT_NEAR(view.xAxis->range().size(), 99, 1e-9);
    EXPECT_NEAR(view.xAxis->range().center(), 50, 1e-9);
}

TEST_F(ChartViewTest, ZoomEndsAutomaticFittingAndResetRestoresIt) {
    addLine(0, 11, [](int i) { return 100.0 + 10 * i; }); // 100 .. 200
    view.refresh();
    EXPECT_TRUE(view.automaticRange());
    EXPECT_DOUBLE_EQ(view.xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(view.xAxis->range().upper, 10);
    // The value axis keeps a little room around the data.
    EXPECT_LT(view.yAxis->range().lower, 100);
    EXPECT_GT(view.yAxis->range().lower, 95);
    EXPECT_GT(view.yAxis->range().upper, 200);
    EXPECT_LT(view.yAxis->range().upper, 205);

    view.zoomPercent(105);
    EXPECT_FALSE(view.automaticRange());
    const QCPRange zoomed = view.xAxis->range();
    model.addXY(0, 11, 300, QStringLiteral("t11"));
    view.refresh();
    EXPECT_EQ(view.xAxis->range(), zoomed) << "new points must not undo the user's zoom";

    view.zoomReset();
    EXPECT_TRUE(view.automaticRange());
    EXPECT_DOUBLE_EQ(view.xAxis->range().upper, 11);
    EXPECT_GT(view.yAxis->range().upper, 300);
    model.addXY(0, 12, 310, QStringLiteral("t12"));
    view.refresh();
    EXPECT_DOUBLE_EQ(view.xAxis->range().upper, 12) << "automatic axes follow new points";
}

TEST_F(ChartViewTest, CalcPosPointReadsTheBottomAxisUnderAPixelColumn) {
    view.xAxis->setRange(100, 500);
    view.replot();
    const QRect plot = view.axisRect()->rect();
    const double pixel = 400.0 / plot.width(); // one pixel column in samples
    EXPECT_NEAR(view.sampleAtPixel(plot.left()), 100, pixel);
    EXPECT_NEAR(view.sampleAtPixel(plot.left() + plot.width()), 500, pixel);
    for (double key : {150.0, 237.5, 499.0}) {
        EXPECT_NEAR(view.sampleAtPixel(qRound(view.xAxis->coordToPixel(key))), key, pixel) << key;
    }
    // Left of the plot the value runs below the range: the read-out relies on that to stop.
    EXPECT_LT(view.sampleAtPixel(plot.left() - 20), 100);
}

TEST_F(ChartViewTest, DraggingScrollsBothAxesUnlessTheScrollCheckRefuses) {
    view.xAxis->setRange(0, 100);
    view.yAxis->setRange(0, 200);
    view.replot();
    struct Call {
        QCPAxis* axis;
        double newMin, newMax;
    };
    std::vector<Call> calls;
    // Like the window's check: the left axis may not go below -30.
    view.setScrollCheck([&](QCPAxis* axis, double newMin, double newMax) {
        calls.push_back({axis, newMin, newMax});
        return !(axis == view.yAxis && newMin < -30);
    });
    const QRect plot = view.axisRect()->rect();
    const QPointF start = plot.center();
    // Drag right by a quarter of the width and up by a quarter of the height: earlier samples
    // and lower values come into view.
    const QPointF end = start + QPointF(plot.width() / 4.0, -plot.height() / 4.0);
    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].axis, view.xAxis);
    EXPECT_NEAR(calls[0].newMin, -25, 0.5);
    EXPECT_NEAR(calls[0].newMax - calls[0].newMin, 100, 1e-9);
    EXPECT_EQ(calls[1].axis, view.yAxis);
    EXPECT_NEAR(calls[1].newMin, -50, 1);
    EXPECT_NEAR(view.xAxis->range().lower, -25, 0.5) << "allowed: the bottom axis moved";
    EXPECT_EQ(view.yAxis->range(), QCPRange(0, 200)) << "refused: the left axis stayed";
    EXPECT_FALSE(view.automaticRange());

    // Once released, moving the mouse no longer scrolls; it only reports the position.
    calls.clear();
    std::vector<QPoint> moves;
    QObject::connect(&view, &ChartView::chartMouseMove, &view, [&](int x, int y) {
        moves.push_back({x, y});
    });
    sendMouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], start.toPoint());

    // The right button does not drag.
    sendMouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    sendMouse(QEvent::MouseMove, end, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(calls.empty());
}

TEST(ChartViewWheel, ReportsNotchesAndNeitherZoomsNorPans) {
    struct Case {
        std::vector<int> angles;
        int up, down;
    };
    const Case cases[] = {
        {{120}, 1, 0},         {{-240}, 0, 2}, {{60, 60}, 1, 0}, // a fine wheel adds up to a notch
        {{60, -60, 60}, 0, 0},                                   // turning back starts over
        {{40}, 0, 0},
    };
    for (const Case& c : cases) {
        ChartView view;
        view.resize(800, 600);
        view.xAxis->setRange(0, 100);
        view.yAxis->setRange(0, 200);
        int up = 0, down = 0;
        QObject::connect(&view, &ChartView::chartMouseWheelUp, &view, [&] { ++up; });
        QObject::connect(&view, &ChartView::chartMouseWheelDown, &view, [&] { ++down; });
        for (int angle : c.angles) {
            const QPointF at(400, 300);
            QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &event);
        }
        EXPECT_EQ(up, c.up) << c.angles.size() << " turns from " << c.angles.front();
        EXPECT_EQ(down, c.down) << c.angles.size() << " turns from " << c.angles.front();
        EXPECT_EQ(view.xAxis->range(), QCPRange(0, 100));
        EXPECT_EQ(view.yAxis->range(), QCPRange(0, 200));
    }
}

TEST_F(ChartViewTest, SaveToBitmapFileWritesABitmapWhateverTheName) {
    addLine(0, 20, [](int i) { return 20.0 + i; });
    view.refresh();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"chart.png", "chart.bmp", "chart"}) {
        const QString path = dir.filePath(QLatin1String(name));
        view.saveBitmap(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("BM")) << name;
        const QImage image = QImage::fromData(bytes, "BMP");
        EXPECT_EQ(image.size(), view.size()) << name;
    }
    EXPECT_THROW(view.saveBitmap(dir.filePath(QStringLiteral("missing/chart.bmp"))), Error);
}

} // namespace

// Points made on a load's thread are taken over only while they still describe the series: a
// series changed after they were made (cleared and refilled, or grown) is built from the model.
TEST_F(ChartViewTest, PreparedPointsAreUsedOnlyWhileTheyDescribeTheSeries) {
    ChartModel loaded;
    for (int i = 0; i < 5; ++i) {
        loaded.addXY(0, i, 100 + i, QStringLiteral("t"));
        loaded.addXY(8, i, 50 + i, QStringLiteral("t"));
        loaded.addXY(2, i, 10 * i, QStringLiteral("t"));
    }
    loaded.addArrow(3, 1, 1, 3, 1, QString());
    const auto drawing = ChartView::prepareDrawing(loaded);
    loaded.clear(8);
    loaded.addXY(8, 0, 7, QStringLiteral("t"));  // refilled after the points were made
    loaded.addXY(2, 5, 99, QStringLiteral("t")); // grown after the points were made

    view.offerDrawing(drawing);
    model.adopt(std::move(loaded));
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0), {{0, 100}, {1, 101}, {2, 102}, {3, 103}, {4, 104}});
    expectPoints(view.seriesGraph(8), {{0, 7}});
    expectPoints(view.seriesGraph(2), {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 99}});
    expectPoints(view.seriesGraph(3), {{1, 1}, {3, 1}});

    // A dense series drawn from summaries made with the points: what the painter gets is what the
    // library's walk over the samples gives.
    ChartModel dense;
    for (int i = 0; i < 20000; ++i)
        dense.addXY(1, i, 150 + 30 * std::sin(i / 300.0) + (i * 7919 % 13), QStringLiteral("t"));
    view.offerDrawing(ChartView::prepareDrawing(dense));
    model.adopt(std::move(dense));
    model.setActive(1, true);
    ASSERT_TRUE(view.syncFromModel());
    const auto* graph = dynamic_cast<const chartview::DenseGraph*>(view.seriesGraph(1));
    ASSERT_NE(graph, nullptr);
    view.xAxis->setRange(1234.5, 17000);
    const QVector<QCPGraphData> summarised = graph->visibleLineData(true),
                                walked = graph->visibleLineData(false);
    ASSERT_EQ(summarised.size(), walked.size());
    for (qsizetype i = 0; i < walked.size(); ++i)
        ASSERT_TRUE(summarised[i].key == walked[i].key && summarised[i].value == walked[i].value) << i;
    bool found = false;
    EXPECT_EQ(graph->getValueRange(found), graph->QCPGraph::getValueRange(found));

    // Offered points are taken once: a later rebuild of the series reads the model.
    model.clear(0);
    model.addXY(0, 0, 1, QStringLiteral("t"));
    view.offerDrawing(ChartView::prepareDrawing(model));
    model.clear(0);
    model.addXY(0, 0, 2, QStringLiteral("t"));
    ASSERT_TRUE(view.syncFromModel());
    expectPoints(view.seriesGraph(0), {{0, 2}});
}
