/*
 * Turns per-cycle values into an individuals control chart and carries it out to sheets and files.
 * The measure table gives each Measure its word and title. controlLimits derives the centre and
 * both spreads from the baseline values. makeTrend then flags points beyond the limits, finds runs
 * against the centre and rates capability, but only when limits exist. trendSheet flattens a trend
 * with its query for export, and periodTrend drives the whole path from the index for the period
 * report, turning every Error into a stated reason instead of a trend.
 */
#include "plantindex/trend.h"

#include "plantindex/plantindex.h"
#include "shell/error.h"
#include "shell/texts.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <limits>

namespace zunel::plantindex {

namespace {

struct MeasureName {
    Measure measure;
    const char* word;
    const char* title;
};

// The order here is the order measureWords lists. Every Measure value has a row, so the empty
// returns below are met only by a value outside the enum.
constexpr std::array<MeasureName, 7> kMeasures{{
    {Measure::Cure, "cure", "Cure [%]"},
    {Measure::MaxT1, "maxT1", "Maximum T1 [°C]"},
    {Measure::MaxPart, "maxPart", "Maximum part probe [°C]"},
    {Measure::AtTemperature, "atTemperature", "Time at temperature [min]"},
    {Measure::Consumption, "consumption", "Consumption"},
    {Measure::Duration, "duration", "Duration [min]"},
    {Measure::Rating, "rating", "Rating [%]"},
}};

} // namespace

// An exact, case-sensitive match: "Cure" or "MAXT1" give none.
std::optional<Measure> measureNamed(const QString& word) {
    for (const MeasureName& m : kMeasures)
        if (word == QLatin1String(m.word)) return m.measure;
    return std::nullopt;
}

QString measureWord(Measure measure) {
    for (const MeasureName& m : kMeasures)
        if (m.measure == measure) return QString::fromLatin1(m.word);
    return {};
}

QStringList measureWords() {
    QStringList words;
    for (const MeasureName& m : kMeasures)
        words.append(QString::fromLatin1(m.word));
    return words;
}

QString measureTitle(Measure measure) {
    for (const MeasureName& m : kMeasures)
        if (m.measure == measure) return texts::tr(m.title);
    return {};
}

// Worked example: a baseline of 10, 12, 11 gives centre 11 and squares 2, so overallSigma is
// sqrt(2/2) = 1. The moving ranges 2 and 1 give movingRange 1.5, sigma 1.5/1.128 ≈ 1.33, and
// limits of about 7.01..14.99.
std::optional<ControlLimits> controlLimits(const QVector<double>& baseline) {
    // Below two values, the n - 1 divisor and the count of moving ranges would both be zero.
    if (baseline.size() < 2) return std::nullopt;
    ControlLimits l;
    l.count = static_cast<int>(baseline.size());
    double sum = 0;
    for (double v : baseline)
        sum += v;
    l.centre = sum / l.count;
    double squares = 0, ranges = 0;
    for (qsizetype i = 0; i < baseline.size(); ++i) {
        squares += (baseline.at(i) - l.centre) * (baseline.at(i) - l.centre);
        // Ranges are taken between neighbours in the given order, so sigma means something only
        // when the baseline is in the order the cycles ran.
        if (i > 0) ranges += std::abs(baseline.at(i) - baseline.at(i - 1));
    }
    l.overallSigma = std::sqrt(squares / (l.count - 1));
    l.movingRange = ranges / (l.count - 1);
    constexpr double kD2 = 1.128; // the mean range of two normal values, in standard deviations
    l.sigma = l.movingRange / kD2;
    l.lower = l.centre - 3 * l.sigma;
    l.upper = l.centre + 3 * l.sigma;
    return l;
}

QVector<int> beyondLimits(const QVector<TrendPoint>& points, const ControlLimits& limits) {
    QVector<int> out;
    for (int i = 0; i < points.size(); ++i)
        if (points.at(i).value < limits.lower || points.at(i).value > limits.upper) out.append(i);
    return out;
}

QVector<int> runSignals(const QVector<TrendPoint>& points, double centre) {
    constexpr int kShift = 8, kDrift = 6;
    QVector<int> out;
    // A single point is a drift run of one. Since side starts at 0, the first point off the centre
    // starts a side run of one.
    int side = 0, sideRun = 0, direction = 0, driftRun = 1;
    for (int i = 0; i < points.size(); ++i) {
        const double v = points.at(i).value;
        const int s = v > centre ? 1 : v < centre ? -1 : 0;
        sideRun = s != 0 && s == side ? sideRun + 1 : (s != 0 ? 1 : 0);
        side = s;
        if (i > 0) {
            const double before = points.at(i - 1).value;
            const int d = v > before ? 1 : v < before ? -1 : 0;
            // A change of direction restarts the run at 2, since the step just taken already joins
            // two points; an equal value restarts it at 1. Values 1, 2, 3, 4, 5, 6 reach 6 at
            // index 5, which is flagged.
            driftRun = d != 0 && d == direction ? driftRun + 1 : (d != 0 ? 2 : 1);
            direction = d;
        }
        // Every point from the run's eighth (or sixth) point on is listed, not only the first:
        // nine points above the centre give indices 7 and 8.
        if (sideRun >= kShift || driftRun >= kDrift) out.append(i);
    }
    return out;
}

std::optional<double> capability(double centre, double sigma, const Tolerance& tolerance) {
    // !(sigma > 0) also turns away NaN. Example: centre 92, sigma 1 and only a lower limit of 88
    // give (92 - 88) / 3 ≈ 1.33. A centre beyond a limit gives a negative value.
    if (!(sigma > 0) || (!tolerance.lower && !tolerance.upper)) return std::nullopt;
    double nearest = std::numeric_limits<double>::infinity();
    if (tolerance.lower) nearest = std::min(nearest, centre - *tolerance.lower);
    if (tolerance.upper) nearest = std::min(nearest, *tolerance.upper - centre);
    return nearest / (3 * sigma);
}

Trend makeTrend(Measure measure, QVector<TrendPoint> points, const QVector<double>& baseline,
                const Tolerance& tolerance) {
    Trend t;
    t.measure = measure;
    t.points = std::move(points);
    // Fewer than two baseline values leave limits empty, and with them flagged, runs, cpk and ppk.
    t.limits = controlLimits(baseline);
    if (t.limits) {
        t.flagged = beyondLimits(t.points, *t.limits);
        t.runs = runSignals(t.points, t.limits->centre);
        // The same centre is used with two spreads: the within spread (from the moving range) for
        // Cpk, and the overall spread (the sample deviation) for Ppk.
        t.cpk = capability(t.limits->centre, t.limits->sigma, tolerance);
        t.ppk = capability(t.limits->centre, t.limits->overallSigma, tolerance);
    }
    return t;
}

Trend makeTrend(Measure measure, QVector<TrendPoint> points, const std::optional<QDate>& baselineFrom,
                const std::optional<QDate>& baselineTo, const Tolerance& tolerance) {
    QVector<double> baseline;
    for (const TrendPoint& p : points) {
        const QDate day = p.start.date();
        // Each side of the baseline is open when not given. Points outside it are still plotted
        // and tested; only their values stay out of the limits.
        if ((baselineFrom && day < *baselineFrom) || (baselineTo && day > *baselineTo)) continue;
        baseline.append(p.value);
    }
    return makeTrend(measure, std::move(points), baseline, tolerance);
}

report::TrendSheet trendSheet(const Trend& t, const TrendQuery& q) {
    report::TrendSheet s;
    s.measure = measureTitle(t.measure);
    if (q.schedule) s.schedule = q.schedule->name;
    s.from = q.from;
    s.to = q.to;
    // When no baseline is given, the sheet states the whole range as the baseline, just as
    // makeTrend takes it.
    s.baselineFrom = q.baselineFrom.value_or(q.from);
    s.baselineTo = q.baselineTo.value_or(q.to);
    if (t.limits) {
        s.baselineCycles = t.limits->count;
        s.centre = t.limits->centre;
        s.sigma = t.limits->sigma;
        s.lower = t.limits->lower;
        s.upper = t.limits->upper;
    }
    s.cpk = t.cpk;
    s.ppk = t.ppk;
    s.runs = static_cast<int>(t.runs.size());
    for (int i = 0; i < t.points.size(); ++i) {
        const TrendPoint& p = t.points.at(i);
        // Only points beyond the limits are marked; run signals reach the sheet only as a count.
        s.points.append({p.oven, p.file, p.start, p.value, t.flagged.contains(i)});
    }
    return s;
}

report::ExportResult exportTrendFile(const Trend& trend, const TrendQuery& query, const QString& file,
                                     QChar decimalSeparator) {
    const std::optional<report::ExportKind> kind =
        report::exportKindNamed(QFileInfo(file).suffix().toLower());
    // The suffix is lower-cased first. An unknown suffix gives no kind, which equals neither, so
    // *kind below is only reached when it holds a value.
    if (kind != report::ExportKind::Csv && kind != report::ExportKind::Workbook)
        throw Error(texts::tr("A trend is saved as CSV or as a workbook (.xlsx)."));
    return report::exportTrend(*kind, trendSheet(trend, query), file, decimalSeparator);
}

report::PeriodTrend periodTrend(const QString& programFolder, const QString& oven, const QDate& from,
                                const QDate& to, const QDate& today,
                                const std::optional<analysis::CureSchedule>& schedule) {
    report::PeriodTrend out;
    try {
        const IndexSettings settings = readIndexSettings(programFolder);
        // A report is no reason to make an index: it is made on the trend page or by the companion.
        if (settings.engine == Engine::Sqlite && !QFileInfo::exists(settings.sqliteFile)) {
            out.unavailable =
                texts::tr("The trend of the period is not available: the cycle index has not been "
                          "made yet (\"Update index\" on the trend page).");
            return out;
        }
        PlantIndex index(settings);
        index.open();
        const QVector<analysis::CureSchedule> schedules = programSchedules(programFolder);
        try {
            // Only the update's Error is swallowed here; a failure to read the settings or open
            // the index reaches the outer catch.
            index.update(schedules, today);
        } catch (const Error&) {
            // An archive that cannot be read now (a share not mounted): the trend of the index as
            // it stands, which the update never empties.
        }
        TrendQuery q;
        q.ovens = {oven};
        q.from = from;
        q.to = to;
        // The schedule the rest of the report speaks of, and no other: the index rates the cycles
        // under the schedules of the schedule file, each by its whole definition.
        if (schedule)
            for (const analysis::CureSchedule& s : schedules)
                if (scheduleKey(s) == scheduleKey(*schedule)) q.schedule = s;
        // q.schedule stays empty when the report's schedule matches no schedule of the file by
        // scheduleKey; then the cure trend is skipped and only MaxT1 is tried.
        for (const Measure m : {Measure::Cure, Measure::MaxT1}) {
            if (m == Measure::Cure && !q.schedule) continue;
            q.measure = m;
            const Trend t = runTrend(index, q);
            if (!t.points.isEmpty()) out.sheets.append(trendSheet(t, q));
        }
        if (out.sheets.isEmpty())
            out.unavailable =
                texts::tr("The trend of the period is not available: the cycle index holds no cycle "
                          "of %1 in the period.")
                    .arg(oven);
    } catch (const Error& e) {
        // Sheets made before the failure are dropped, so the report shows the reason alone.
        out.sheets.clear();
        out.unavailable =
            texts::tr("The trend of the period is not available: the cycle index cannot be reached. %1")
                .arg(e.text());
    }
    return out;
}

} // namespace zunel::plantindex
