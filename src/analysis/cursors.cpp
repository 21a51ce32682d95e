#include "analysis/cursors.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zunel::analysis {

QVector<double> sampleClock(const QStringList& lines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVector<double> out;
    cycle::RowClock clock;
    cycle::FieldView row;
    // The rows the chart is drawn from: line 0 is the header, the last two close the file.
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        double seconds = nan;
        if (cycle::isDataRowLine(lines.at(i))) {
            row.split(lines.at(i));
            try {
                seconds = static_cast<double>(clock.next(row, i));
            } catch (const Error&) {
                // The loader stops at such a row; the chart has no sample there to measure.
            }
        }
        out.append(seconds);
    }
    return out;
}

namespace {

// The point of the series nearest to x; the points lie in rising x.
int nearestPoint(const cycle::ChartModel& chart, int index, double x) {
    int lo = 0, hi = chart.pointCount(index);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (chart.xValue(index, mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == chart.pointCount(index)) return lo - 1;
    if (lo > 0 && x - chart.xValue(index, lo - 1) <= chart.xValue(index, lo) - x) return lo - 1;
    return lo;
}

// The clock of the data row nearest to sample x.
std::optional<double> clockAt(const QVector<double>& clock, double x) {
    const qsizetype n = clock.size();
    if (n == 0) return std::nullopt;
    const qsizetype at = std::clamp<qsizetype>(std::llround(x), 0, n - 1);
    for (qsizetype d = 0; d < n; ++d) {
        if (at - d >= 0 && !std::isnan(clock.at(at - d))) return clock.at(at - d);
        if (at + d < n && !std::isnan(clock.at(at + d))) return clock.at(at + d);
    }
    return std::nullopt;
}

} // namespace

CursorSpan measureCursors(const cycle::ChartModel& chart, const QVector<int>& shown,
                          const QVector<double>& clock, std::optional<double> a, std::optional<double> b) {
    CursorSpan span;
    span.a = a;
    span.b = b;
    if (a && b) {
        const auto ca = clockAt(clock, *a), cb = clockAt(clock, *b);
        if (ca && cb) span.seconds = *cb - *ca;
    }
    // The time texts come from the first series with points, shown or not: the time is the
    // sample's, whichever curves are ticked.
    for (int index = 0; index < chart.seriesCount(); ++index) {
        const cycle::SeriesKind kind = chart.series(index).kind;
        if ((kind != cycle::SeriesKind::Line && kind != cycle::SeriesKind::Area) ||
            chart.pointCount(index) == 0)
            continue;
        if (a) span.timeA = chart.xLabel(index, nearestPoint(chart, index, *a));
        if (b) span.timeB = chart.xLabel(index, nearestPoint(chart, index, *b));
        break;
    }
    for (int index : shown) {
        const cycle::SeriesKind kind = chart.series(index).kind;
        if (kind != cycle::SeriesKind::Line && kind != cycle::SeriesKind::Area) continue;
        if (chart.pointCount(index) == 0) continue;
        CursorSeries s;
        s.index = index;
        s.title = cycle::seriesName(chart, index);
        const int pa = a ? nearestPoint(chart, index, *a) : -1;
        const int pb = b ? nearestPoint(chart, index, *b) : -1;
        if (a) s.atA = chart.yValue(index, pa);
        if (b) s.atB = chart.yValue(index, pb);
        if (a && b) {
            // From the point read at one cursor to the point read at the other, both included, so
            // that the span agrees with the values shown at its ends.
            num::Mean mean;
            for (int p = std::min(pa, pb); p <= std::max(pa, pb); ++p) {
                const double y = chart.yValue(index, p);
                s.min = s.count == 0 ? y : std::min(s.min, y);
                s.max = s.count == 0 ? y : std::max(s.max, y);
                mean.add(y);
                ++s.count;
            }
            s.mean = mean.value();
        }
        span.series.append(s);
    }
    return span;
}

} // namespace zunel::analysis
