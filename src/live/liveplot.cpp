/*
 * Maps a reply's nine channels, or test mode's ten readings, onto fixed chart series, adds
 * curing-temperature points in test mode and marks breaks with NaN points; callers get back the
 * whole degrees the live Cure Index counts.
 */
#include "live/liveplot.h"

#include "shell/numbers.h"

#include <algorithm>
#include <limits>

namespace zunel::live {

namespace {
// Chart series for reading k, in the order T1, T2, W1..W8; a reply uses the first nine.
constexpr int kChannelSeries[10] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};

void append(cycle::ChartModel& chart, int series, double value, const QString& time) {
    chart.addXY(series, chart.pointCount(series), value, time);
}
} // namespace

std::array<int, 9> wholeDegrees(const std::array<quint16, 9>& registers) {
    std::array<int, 9> whole{};
    for (int k = 0; k < 9; ++k)
        whole[k] = registers[k] / 10;
    return whole;
}

std::array<int, 9> appendReply(cycle::ChartModel& chart, const std::array<quint16, 9>& registers,
                               const QString& time) {
    for (int k = 0; k < 9; ++k)
        append(chart, kChannelSeries[k], registers[k] / 10.0, time);
    return wholeDegrees(registers);
}

std::array<int, 9> appendTestReadings(cycle::ChartModel& chart, const std::array<int, 10>& readings,
                                      const analysis::CureWindow& window, const QString& time) {
    for (int k = 0; k < 10; ++k)
        append(chart, kChannelSeries[k], readings[k], time);
    append(chart, cycle::series::CureUpper, window.maxTemperature.value_or(0), time);
    append(chart, cycle::series::CureLower, window.minTemperature.value_or(0), time);
    std::array<int, 9> whole{};
    // The tenth reading is plotted but not returned.
    std::copy_n(readings.begin(), 9, whole.begin());
    return whole;
}

void appendGap(cycle::ChartModel& chart, const QString& time) {
    for (int s : kChannelSeries)
        if (chart.pointCount(s) > 0) append(chart, s, std::numeric_limits<double>::quiet_NaN(), time);
    for (int s : {cycle::series::CureUpper, cycle::series::CureLower})
        if (chart.pointCount(s) > 0) append(chart, s, std::numeric_limits<double>::quiet_NaN(), time);
}

} // namespace zunel::live
