/*
 * Accumulates each channel's Cure Index one tick at a time from whole-degree readings and a curing
 * window, counts the seconds spent above each curing temperature and rebuilds each channel's HTML
 * notes per tick. Index values, counters and bar maxima persist between calls until the reset
 * methods clear them.
 */
#include "live/livecure.h"

#include "shell/numbers.h"

#include <cmath>

namespace zunel::live {

QString LiveCureIndex::initialNotes() {
    return QStringLiteral(
        "<font face=\"Calibri\" color=\"red\"><b>Zunel Index</b></font><b><br>Min C: 0min 0s<br>"
        "Top C: 0min 0s</b><br><br>");
}

void LiveCureIndex::resetCounters() {
    minSeconds_.fill(0);
    topSeconds_.fill(0);
}

double LiveCureIndex::rate(int excess, int span, double rateMin, double rateTop) {
    // Example: tMin 120 and tMax 130 give span 10; a reading of 125 has excess 5 and earns rateMin
    // plus 5/9 of the way to rateTop, while 120 and 130 earn nothing.
    if (excess <= 0 || excess >= span) return 0;
    // With a span of 1 no reading lies strictly between the temperatures, so the step that
    // would divide by zero is never needed.
    return rateMin + excess * (rateTop - rateMin) / (span - 1);
}

bool LiveCureIndex::update(const std::array<int, kChannels>& readings, const analysis::CureWindow& w) {
    if (!w.complete()) return false;
    const int tMin = *w.minTemperature, tMax = *w.maxTemperature;
    const double minutesMin = *w.minMinutes, minutesTop = *w.maxMinutes;
    // Zero minutes would make a second worth an infinite share; such a window rates nothing.
    if (minutesMin <= 0 || minutesTop <= 0) return false;
    const int span = tMax - tMin;
    // 100 spread over the window's seconds: 30 minutes gives 100/1800, about 0.056 per tick.
    const double rateTop = 100.0 / (minutesTop * 60.0);
    const double rateMin = 100.0 / (minutesMin * 60.0);
    for (int k = 0; k < kChannels; ++k)
        index_[k] += rate(readings[k] - tMin, span, rateMin, rateTop);
    for (int k = 0; k < kChannels; ++k) {
        // Written before the counters below rise, so the notes show the seconds up to the previous
        // tick.
        notes_[k] = QStringLiteral("<font face=\"Calibri\" color=\"red\"><b>Zunel Index: [") +
                    num::formatFixed2(index_[k]) + QStringLiteral("]</b></font><b><br>") +
                    num::formatInt(tMin) + QStringLiteral("C: ") + num::formatInt(minMinutes(k)) +
                    QStringLiteral("min ") + num::formatInt(minSeconds(k)) + QStringLiteral("s ") +
                    num::formatInt(tMax) + QStringLiteral("C: ") + num::formatInt(topMinutes(k)) +
                    QStringLiteral("min ") + num::formatInt(topSeconds(k)) + QStringLiteral("s</b><br><br>");
        if (readings[k] > tMin) ++minSeconds_[k];
        if (readings[k] > tMax) ++topSeconds_[k];
    }
    for (int k = 0; k < kChannels; ++k)
        if (maximum_[k] < index_[k]) maximum_[k] = static_cast<int>(index_[k]) + 100;
    return true;
}

} // namespace zunel::live
