#include "analysis/overlay.h"

#include "analysis/cursors.h"
#include "cycle/loader.h"
#include "cycle/setpoint.h"
#include "shell/error.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>

namespace zunel::analysis {

namespace series = cycle::series;

std::optional<double> anchorSample(const cycle::ChartModel& chart, OverlayAlign align) {
    if (align == OverlayAlign::Start) {
        if (chart.pointCount(series::T1) == 0) return std::nullopt;
        return chart.xValue(series::T1, 0);
    }
    // The loader adds the set point and the working chamber on every data row, so point 0 of the
    // set point is the first row's.
    if (chart.pointCount(series::SetPoint) == 0) return std::nullopt;
    const double setPoint = chart.yValue(series::SetPoint, 0);
    for (int p = 0; p < chart.pointCount(series::WorkingChamber); ++p)
        if (cycle::reachesSetPoint(chart.yValue(series::WorkingChamber, p), setPoint))
            return chart.xValue(series::WorkingChamber, p);
    return std::nullopt;
}

OverlayCycle loadOverlayCycle(const QStringList& lines, const LanguageTable& language) {
    OverlayCycle cycle;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    // The loader's messages are about the statistics of a cycle shown; the reference shows none.
    cycle::CycleLoader loader(cycle.chart, panel, values, language, [](const QString&) {});
    if (!loader.load(lines, false) || cycle.chart.pointCount(series::T1) == 0)
        throw Error(texts::tr("The cycle to compare with holds no readings"));
    cycle.clock = sampleClock(lines);
    return cycle;
}

namespace {

// Clock seconds against sample numbers of one cycle, for the samples that have a clock.
class SampleTime {
public:
    explicit SampleTime(const QVector<double>& clock) {
        for (qsizetype i = 0; i < clock.size(); ++i)
            if (!std::isnan(clock.at(i))) points_.append({static_cast<double>(i), clock.at(i)});
    }

    bool empty() const { return points_.isEmpty(); }

    // Seconds per sample over the whole cycle; 0 when it cannot tell.
    double interval() const {
        if (points_.size() < 2) return 0;
        const Point &a = points_.front(), &b = points_.back();
        return b.seconds > a.seconds ? (b.seconds - a.seconds) / (b.x - a.x) : 0;
    }

    // The (fractional) sample at clock second s; the first sample of a second the clock shows
    // twice. Outside the cycle the samples go on every `step` seconds.
    double sampleAt(double s, double step) const {
        const Point &first = points_.front(), &last = points_.back();
        if (s <= first.seconds) return first.x - (first.seconds - s) / step;
        if (s >= last.seconds) return last.x + (s - last.seconds) / step;
        const auto it = std::lower_bound(points_.cbegin(), points_.cend(), s,
                                         [](const Point& p, double v) { return p.seconds < v; });
        if (it->seconds == s) return it->x;
        const Point& a = *(it - 1);
        return a.x + (it->x - a.x) * (s - a.seconds) / (it->seconds - a.seconds);
    }

private:
    struct Point {
        double x, seconds;
    };
    QVector<Point> points_;
};

double clockOf(const QVector<double>& clock, double sample) {
    const qsizetype i = std::llround(sample);
    return i >= 0 && i < clock.size() ? clock.at(i) : std::nan("");
}

} // namespace

QVector<OverlayCurve> overlayCurves(const cycle::ChartModel& loaded, const QVector<double>& loadedClock,
                                    const OverlayCycle& reference, OverlayAlign align) {
    const bool bySetPoint = align == OverlayAlign::SetPoint;
    const std::optional<double> loadedAnchor = anchorSample(loaded, align);
    const double loadedStart = loadedAnchor ? clockOf(loadedClock, *loadedAnchor) : std::nan("");
    if (std::isnan(loadedStart))
        throw Error(bySetPoint ? texts::tr("The cycle on the chart never reaches its set point")
                               : texts::tr("The cycle on the chart holds no readings"));
    const std::optional<double> referenceAnchor = anchorSample(reference.chart, align);
    const double referenceStart = referenceAnchor ? clockOf(reference.clock, *referenceAnchor) : std::nan("");
    if (std::isnan(referenceStart))
        throw Error(bySetPoint ? texts::tr("The cycle to compare with never reaches its set point")
                               : texts::tr("The cycle to compare with holds no readings"));

    const SampleTime loadedTime(loadedClock);
    // A cycle of one row has no interval of its own: the reference's stands in.
    double step = loadedTime.interval();
    if (step <= 0) step = SampleTime(reference.clock).interval();
    if (step <= 0) step = 1;

    QVector<OverlayCurve> curves;
    for (int index : {series::T1, series::T2, series::Part1, series::Part2}) {
        const int n = reference.chart.pointCount(index);
        if (n == 0) continue;
        OverlayCurve curve;
        curve.index = index;
        curve.xs.reserve(n);
        curve.ys.reserve(n);
        for (int p = 0; p < n; ++p) {
            const double at = clockOf(reference.clock, reference.chart.xValue(index, p));
            if (std::isnan(at)) continue;
            curve.xs.append(loadedTime.sampleAt(loadedStart + (at - referenceStart), step));
            curve.ys.append(reference.chart.yValue(index, p));
        }
        curves.append(curve);
    }
    return curves;
}

} // namespace zunel::analysis
