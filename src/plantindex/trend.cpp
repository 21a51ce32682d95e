#include "plantindex/trend.h"

#include "shell/texts.h"

#include <array>
#include <cmath>

namespace zunel::plantindex {

namespace {

struct MeasureName {
    Measure measure;
    const char* word;
    const char* title;
};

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

std::optional<ControlLimits> controlLimits(const QVector<double>& baseline) {
    if (baseline.size() < 2) return std::nullopt;
    ControlLimits l;
    l.count = static_cast<int>(baseline.size());
    double sum = 0;
    for (double v : baseline)
        sum += v;
    l.centre = sum / l.count;
    double squares = 0;
    for (double v : baseline)
        squares += (v - l.centre) * (v - l.centre);
    l.sigma = std::sqrt(squares / (l.count - 1));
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

std::optional<double> cpkLower(const ControlLimits& limits, double lowerLimit) {
    if (!(limits.sigma > 0)) return std::nullopt;
    return (limits.centre - lowerLimit) / (3 * limits.sigma);
}

Trend makeTrend(Measure measure, QVector<TrendPoint> points, const std::optional<QDate>& baselineFrom,
                const std::optional<QDate>& baselineTo, std::optional<double> lowerLimit) {
    Trend t;
    t.measure = measure;
    t.points = std::move(points);
    QVector<double> baseline;
    for (const TrendPoint& p : t.points) {
        const QDate day = p.start.date();
        if ((baselineFrom && day < *baselineFrom) || (baselineTo && day > *baselineTo)) continue;
        baseline.append(p.value);
    }
    t.limits = controlLimits(baseline);
    if (t.limits) {
        t.flagged = beyondLimits(t.points, *t.limits);
        if (lowerLimit) t.cpk = cpkLower(*t.limits, *lowerLimit);
    }
    return t;
}

} // namespace zunel::plantindex
