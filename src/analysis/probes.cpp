/*
 * Turns each probe's timed readings into the figures of a temperature-profile report, then folds
 * the per-probe results into one cure and one verdict for the cycle. cycleProbes visits T1, T2,
 * Part1 and Part2 in that order, skips probes without samples, and calls probeResult for each.
 * decidingProbes then chooses which of those results count, and cycleCurePercent and cycleVerdict
 * read only those. A null schedule leaves the cure, the verdict and the per-point seconds unset.
 */
#include "analysis/probes.h"

#include "cycle/chartmodel.h"
#include "cycle/setpoint.h"

#include <algorithm>
#include <cmath>

namespace zunel::analysis {

ProbeResult probeResult(int index, const QVector<Sample>& samples, double setPoint,
                        const CureSchedule* schedule) {
    ProbeResult r;
    r.index = index;
    // Sized before the empty check, so a probe without samples still carries one zero count per
    // schedule point.
    if (schedule) r.secondsAtOrAbove.fill(0, schedule->points.size());
    if (samples.isEmpty()) return r;
    const Sample& first = samples.first();
    r.maxTemperature = first.temperature;
    Sample hottest = first;
    std::optional<Sample> reached;
    if (cycle::reachesSetPoint(first.temperature, setPoint)) reached = first;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const Sample& s = samples.at(i);
        if (s.temperature > hottest.temperature) hottest = s;
        if (!reached && cycle::reachesSetPoint(s.temperature, setPoint)) reached = s;
        const double dt = s.seconds - samples.at(i - 1).seconds;
        // Zero, negative or NaN steps add no time, but that reading has already counted toward the
        // maximum and the set-point search above. For example, readings at 0, 10 and 25 s at 150,
        // 170 and 180 °C against a 160 °C point give 10 + 15 = 25 s.
        if (!(dt > 0) || !schedule) continue;
        for (qsizetype p = 0; p < schedule->points.size(); ++p)
            if (s.temperature >= schedule->points.at(p).temperature)
                r.secondsAtOrAbove[p] += static_cast<qint64>(dt);
    }
    r.maxTemperature = hottest.temperature;
    if (reached) r.secondsToSetPoint = static_cast<qint64>(reached->seconds - first.seconds);
    // For example, starting at 20 °C and reaching 180 °C at 600 s gives 160 / 10 = 16 °C per
    // minute. When the first reading already reaches the set point, minutes is 0 and the rate
    // stays unset.
    const Sample& end = reached ? *reached : hottest;
    const double minutes = (end.seconds - first.seconds) / 60.0;
    if (minutes > 0) r.heatingRate = (end.temperature - first.temperature) / minutes;
    if (schedule) {
        r.curePercent = curePercent(*schedule, samples);
        r.verdict = verdictOf(*schedule, *r.curePercent);
    }
    return r;
}

QVector<ProbeResult> cycleProbes(const QStringList& lines, const cycle::ChartModel& chart, double setPoint,
                                 const CureSchedule* schedule) {
    return cycleProbes(ProbeSamples(lines), chart, setPoint, schedule);
}

QVector<ProbeResult> cycleProbes(const ProbeSamples& probes, const cycle::ChartModel& chart, double setPoint,
                                 const CureSchedule* schedule) {
    QVector<ProbeResult> out;
    for (int index : {cycle::series::T1, cycle::series::T2, cycle::series::Part1, cycle::series::Part2}) {
        const QVector<Sample> samples = probes.of(index);
        if (samples.isEmpty()) continue;
        out.append(probeResult(index, samples, setPoint, schedule));
        out.last().name = cycle::seriesName(chart, index);
    }
    return out;
}

namespace {
bool isPartProbe(int index) {
    return index >= cycle::series::Part1 && index <= cycle::series::Part3;
}
} // namespace

QVector<int> decidingProbes(const QVector<ProbeResult>& probes) {
    const bool parts =
        std::any_of(probes.begin(), probes.end(), [](const ProbeResult& p) { return isPartProbe(p.index); });
    QVector<int> out;
    for (const ProbeResult& p : probes)
        if (isPartProbe(p.index) == parts) out.append(p.index);
    return out;
}

std::optional<double> cycleCurePercent(const QVector<ProbeResult>& probes) {
    const QVector<int> deciding = decidingProbes(probes);
    std::optional<double> cure;
    // Probes without a cure are skipped, and the least-cured deciding probe sets the cycle's cure:
    // 120% and 95% give 95%.
    for (const ProbeResult& p : probes)
        if (deciding.contains(p.index) && p.curePercent)
            cure = cure ? std::min(*cure, *p.curePercent) : *p.curePercent;
    return cure;
}

std::optional<Verdict> cycleVerdict(const QVector<ProbeResult>& probes) {
    const QVector<int> deciding = decidingProbes(probes);
    if (deciding.isEmpty()) return std::nullopt;
    bool under = false, over = false;
    for (const ProbeResult& p : probes) {
        if (!deciding.contains(p.index)) continue;
        // A single deciding probe without a verdict leaves the whole cycle without one.
        if (!p.verdict) return std::nullopt;
        under = under || *p.verdict == Verdict::Under;
        over = over || *p.verdict == Verdict::Over;
    }
    // Under outranks Over, so one under-cured and one over-baked probe give Under.
    return under ? Verdict::Under : over ? Verdict::Over : Verdict::Ok;
}

} // namespace zunel::analysis
