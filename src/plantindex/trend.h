#pragma once

#include "report/trendsheet.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

// Control charts of one measure over many cycles: the centre line and the limits of a baseline
// range (mean ± 3σ), the points beyond them, and the capability against a lower limit.
namespace zunel::plantindex {

// What a trend plots per cycle. Times in minutes, temperatures in °C, cure and rating in percent.
enum class Measure { Cure, MaxT1, MaxPart, AtTemperature, Consumption, Duration, Rating };

// The word the companion and the settings use ("cure", "maxT1", ...); none for an unknown word.
std::optional<Measure> measureNamed(const QString& word);
QString measureWord(Measure measure);
QStringList measureWords();
// In the program's language, with its unit, for the chooser and the axis.
QString measureTitle(Measure measure);

struct TrendPoint {
    QString oven, file;
    QDateTime start;
    double value = 0;
};

// The limits of an individuals chart: one value per cycle, in the order the cycles ran.
struct ControlLimits {
    int count = 0; // baseline points
    double centre = 0;
    // The spread within the process: the mean moving range of consecutive baseline points over
    // 1.128 (d2 for ranges of two). A shift or a drift in the baseline widens it far less than
    // it widens the overall spread, so the limits still catch them.
    double sigma = 0;
    double movingRange = 0;  // the mean moving range
    double overallSigma = 0; // the sample standard deviation (n - 1), for Ppk
    double lower = 0, upper = 0; // centre ± 3 sigma
};

// The limits of the baseline values, in the order the cycles ran; none with fewer than two.
std::optional<ControlLimits> controlLimits(const QVector<double>& baseline);

// The indices of the points beyond the limits (a point on a limit is within).
QVector<int> beyondLimits(const QVector<TrendPoint>& points, const ControlLimits& limits);

// The indices of the points that end a run no random scatter makes: eight in a row on one side
// of the centre line (a shift), or six in a row each higher, or each lower, than the one before
// (a drift). A point on the centre line breaks a run of one side.
QVector<int> runSignals(const QVector<TrendPoint>& points, double centre);

// The tolerance a measure is held to: a lower limit, an upper one, or both.
struct Tolerance {
    std::optional<double> lower, upper;
};

// Capability of a process of that centre and spread against its tolerance: the distance from
// the centre to the nearer limit in units of 3σ (one-sided where only one limit is known); none
// without a limit or when σ is 0. With the within spread this is Cpk, with the overall one Ppk.
std::optional<double> capability(double centre, double sigma, const Tolerance& tolerance);

// A trend: the points of a range, the limits of the baseline part of it (by start date, both
// ends included; the whole range when no baseline is given), and what lies beyond them.
struct Trend {
    Measure measure = Measure::Cure;
    QVector<TrendPoint> points;
    std::optional<ControlLimits> limits;
    QVector<int> flagged;      // beyond the limits
    QVector<int> runs;         // ending a shift or a drift (runSignals)
    std::optional<double> cpk; // within spread
    std::optional<double> ppk; // overall spread
};

// The trend of the points against the limits of the baseline values (in the order they ran).
Trend makeTrend(Measure measure, QVector<TrendPoint> points, const QVector<double>& baseline,
                const Tolerance& tolerance);
// The same with the baseline the points of baselineFrom..baselineTo (by start date, both ends
// included; the whole range when none is given).
Trend makeTrend(Measure measure, QVector<TrendPoint> points, const std::optional<QDate>& baselineFrom,
                const std::optional<QDate>& baselineTo, const Tolerance& tolerance);

struct TrendQuery;

// The trend as it leaves the program: the CSV, the workbook and the period report's page.
report::TrendSheet trendSheet(const Trend& trend, const TrendQuery& query);

// Writes the trend as the file's extension says (.csv or .xlsx), for the companion; the page
// goes through report::saveTrend with the same sheet. Throws Error for another extension.
report::ExportResult exportTrendFile(const Trend& trend, const TrendQuery& query, const QString& file,
                                     QChar decimalSeparator);

// The period report's trends of one oven from the program folder's index: the cure under the
// report's own cure schedule (when it has one the index rates by) and the maximum T1, one point per cycle started
// from..to, the limits taken from the whole period. The index is brought in line with the files
// first; one that cannot be reached, has not been made yet or holds no cycle of the period gives
// no trend and the reason. Opens its own connection: call it from the thread that runs the report.
report::PeriodTrend periodTrend(const QString& programFolder, const QString& oven, const QDate& from,
                                const QDate& to, const QDate& today,
                                const std::optional<analysis::CureSchedule>& schedule);

} // namespace zunel::plantindex
