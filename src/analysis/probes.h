#pragma once

#include "analysis/cureschedule.h"

#include <QStringList>
#include <QVector>
#include <optional>

// What a coating line's temperature-profile report states per probe (the chamber's T1 and T2 and
// every part probe): how hot it got, how soon it reached the set point, how long it stayed at
// each temperature of the cure schedule, how fast it heated and how well it cured; and the one
// verdict of the cycle that follows from them.
namespace zunel::analysis {

struct ProbeResult {
    int index = 0;             // the chart series of the probe
    QString name;              // as the legend names it
    double maxTemperature = 0; // °C
    // Seconds from the first reading to the first that reaches the set point
    // (cycle::reachesSetPoint, the statistics' rule); none when never.
    std::optional<qint64> secondsToSetPoint;
    // Seconds at or above each schedule point's temperature, in the schedule's order. An
    // interval counts at the reading that closes it, as the cure does.
    QVector<qint64> secondsAtOrAbove;
    // Mean rise in °C per minute from the first reading to reaching the set point, or to the
    // probe's maximum when it never reaches the set point; none when no time passed.
    std::optional<double> heatingRate;
    // Under the schedule; none without one.
    std::optional<double> curePercent;
    std::optional<Verdict> verdict;
};

// The probes of the samples, each of its series index; a probe without samples is left out.
ProbeResult probeResult(int index, const QVector<Sample>& samples, double setPoint,
                        const CureSchedule* schedule);

// T1, T2 and every part probe the cycle's rows carry, from the archive lines the chart was
// loaded from.
QVector<ProbeResult> cycleProbes(const QStringList& lines, const cycle::ChartModel& chart, double setPoint,
                                 const CureSchedule* schedule);
QVector<ProbeResult> cycleProbes(const ProbeSamples& samples, const cycle::ChartModel& chart, double setPoint,
                                 const CureSchedule* schedule);

// The probes that decide the cycle: its part probes, T1 and T2 when it has none (the chamber
// air then stands for the part).
QVector<int> decidingProbes(const QVector<ProbeResult>& probes);

// The cycle's cure under the schedule: the lowest cure of its deciding probes; none without a
// schedule or without probes.
std::optional<double> cycleCurePercent(const QVector<ProbeResult>& probes);

// The cycle's one verdict under a schedule: passed when every deciding probe is cured (at least
// 100% and no more than the over-bake limit); the worst deciding probe's verdict otherwise,
// under-cured before over-baked. None without a schedule or without probes.
std::optional<Verdict> cycleVerdict(const QVector<ProbeResult>& probes);

} // namespace zunel::analysis
