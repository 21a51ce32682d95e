#pragma once

#include "cycle/chartmodel.h"

#include <QString>
#include <array>
#include <optional>

namespace zunel::chartview {

// What a zoom button asks of the chart.
enum class ZoomAction { None, Reset, ZoomIn, ZoomOut };

// The zoom level counts clicks: "+" adds 5 up to 200, "-" takes 5 down to 100 where it resets.
// The chart narrows each axis to 0.9 of its span on a zoom in and widens it 1.1 times on a zoom
// out, so "+" then "-" leaves 0.99 of the span: the level is not the real magnification.
struct ZoomStep {
    ZoomAction action = ZoomAction::None;
    int level = 100;
    std::optional<QString> levelText; // the new text of the level label, when it changes
};

ZoomStep zoomIn(int level, bool chartVisible);
ZoomStep zoomOut(int level, bool chartVisible);
ZoomStep zoomReset(int level, bool chartVisible);

// Whether a drag may move an axis to [newMin, newMax]: temperatures stay within -30..380 and the
// time axis within -30..(points of T1 + 30).
bool allowScroll(bool leftAxis, double newMin, double newMax, int pointCountT1);

// The read-out under the mouse at bottom-axis value p: the time label and the nine values (as
// the labels show them, with "°C"); nothing when p lies outside the loaded points.
struct ReadOut {
    QString time;
    std::array<std::optional<QString>, 9>
        values; // T1Label..T9Label; empty where the series has no such point
};
std::optional<ReadOut> readOutAt(const cycle::ChartModel& chart, double p, bool livePolling);

// The series each of T1Label..T9Label reads.
inline constexpr std::array<int, 9> kReadOutSeries = {0, 1, 8, 9, 10, 11, 12, 13, 14};

} // namespace zunel::chartview
