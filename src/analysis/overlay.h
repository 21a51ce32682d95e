#pragma once

#include "cycle/chartmodel.h"

#include <QStringList>
#include <QVector>
#include <optional>

namespace zunel {
class LanguageTable;
}

// A second cycle laid over the loaded one to compare them: its chamber and part temperatures
// placed on the loaded cycle's time axis, lined up at the start of both cycles or where each
// reaches its set point.
namespace zunel::analysis {

enum class OverlayAlign { Start, SetPoint };

// The sample where a cycle starts (its first row with T1) or reaches its set point: the first row
// that reaches the first row's set point by cycle::reachesSetPoint, the rule the statistics and
// the list's rating follow too. Nothing for a cycle without such a row.
std::optional<double> anchorSample(const cycle::ChartModel& chart, OverlayAlign align);

// A cycle as the overlay needs it: its series and the clock seconds of each sample (sampleClock).
struct OverlayCycle {
    cycle::ChartModel chart;
    QVector<double> clock;
};

// Reads the lines of a cycle (archive form, as the chart's buffer holds them) for the overlay.
// Throws Error when they are no cycle, hold no row with temperatures or stop at a bad field: half a
// reference would compare the loaded cycle with something that never ran.
OverlayCycle loadOverlayCycle(const QStringList& lines, const LanguageTable& language);

// One line of the overlay: drawn in the colour of the loaded chart's series `index`.
struct OverlayCurve {
    int index = 0;
    QVector<double> xs, ys;
};

// The reference's T1, T2 and part probes (those it has readings of) on the loaded chart's time
// axis. A reference sample t seconds after the reference's anchor lands where the loaded cycle's
// clock is t seconds past its own anchor, so cycles recorded at different intervals still line up
// in time; past the ends of the loaded cycle its mean interval carries on. Throws Error saying
// which cycle has no anchor (never reaches its set point, or has no rows).
QVector<OverlayCurve> overlayCurves(const cycle::ChartModel& loaded, const QVector<double>& loadedClock,
                                    const OverlayCycle& reference, OverlayAlign align);

} // namespace zunel::analysis
