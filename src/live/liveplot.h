#pragma once

#include "analysis/curewindow.h"
#include "cycle/chartmodel.h"

#include <QString>
#include <array>

namespace zunel::live {

// Live readings on the chart: each series numbers its points 0, 1, 2, ... and every point is
// labelled with the time of day it came in.

// A reply's nine registers (tenths of a degree) in whole degrees, as the live Cure Index counts them.
std::array<int, 9> wholeDegrees(const std::array<quint16, 9>& registers);

// A good reply's nine registers (tenths of a degree) go to T1, T2 and W1..W7 as degrees. Returns
// the readings in whole degrees, as the live Cure Index counts them.
std::array<int, 9> appendReply(cycle::ChartModel& chart, const std::array<quint16, 9>& registers,
                               const QString& time);

// Test mode's ten whole-degree readings go to T1, T2 and W1..W8 as they are, with one point on
// each of the two curing-temperature lines. Returns the first nine readings.
std::array<int, 9> appendTestReadings(cycle::ChartModel& chart, const std::array<int, 10>& readings,
                                      const analysis::CureWindow& window, const QString& time);

// Marks a break in the readings (the link was lost, or polling stopped and started again): one
// point without a value on every live series that has points, so the chart shows a gap there
// instead of joining the readings on either side. Its label is the time the readings resume.
void appendGap(cycle::ChartModel& chart, const QString& time);

} // namespace zunel::live
