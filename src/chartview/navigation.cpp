#include "chartview/navigation.h"

#include "cycle/loader.h"
#include "shell/numbers.h"

#include <cmath>

namespace zunel::chartview {

namespace {
QString percent(int level) {
    return num::formatInt(level) + u'%';
}
} // namespace

ZoomStep zoomReset(int level, bool chartVisible) {
    if (!chartVisible) return {ZoomAction::None, level, std::nullopt};
    return {ZoomAction::Reset, 100, percent(100)};
}

ZoomStep zoomIn(int level, bool chartVisible) {
    if (!chartVisible || level >= 200) return {ZoomAction::None, level, std::nullopt};
    return {ZoomAction::ZoomIn, level + 5, percent(level + 5)};
}

ZoomStep zoomOut(int level, bool chartVisible) {
    if (!chartVisible) return {ZoomAction::None, level, std::nullopt};
    if (level < 101) return zoomReset(level, chartVisible);
    return {ZoomAction::ZoomOut, level - 5, percent(level - 5)};
}

bool allowScroll(bool leftAxis, double newMin, double newMax, int pointCountT1) {
    if (leftAxis) return !(newMax > 380 || newMin < -30);
    return !(newMin < -30 || newMax > pointCountT1 + 30);
}

std::optional<ReadOut> readOutAt(const cycle::ChartModel& chart, double p, bool livePolling) {
    const int count = chart.pointCount(cycle::series::T1);
    if (!(p > 0 && p < count)) return std::nullopt;
    if (chart.pointCount(cycle::series::WorkingChamber) == 0 && !livePolling) return std::nullopt;
    // Rounded half to even; in the last half point this is one past the last point, where the
    // strip keeps its text rather than read beyond the series.
    const qint64 i = cycle::roundHalfEven(p);
    if (i >= count) return std::nullopt;
    ReadOut out;
    out.time = chart.xLabel(cycle::series::T1, static_cast<int>(i));
    for (size_t k = 0; k < kReadOutSeries.size(); ++k) {
        const int s = kReadOutSeries[k];
        // A gap in a live series (the link was down) has no value to show.
        if (i < chart.pointCount(s) && !std::isnan(chart.yValue(s, static_cast<int>(i))))
            out.values[k] = num::formatGeneral(chart.yValue(s, static_cast<int>(i))) + QStringLiteral("°C");
    }
    return out;
}

} // namespace zunel::chartview
