#pragma once

#include "cycle/chartmodel.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// Cure schedules as powder makers publish them ("10 min at 200 °C, 15 min at 180 °C ...") and the
// share of such a schedule that a series of a cycle has received.
namespace zunel::analysis {

struct SchedulePoint {
    double temperature = 0; // °C
    double minutes = 0;
};

// A named schedule: at least two points, sorted by rising temperature, minutes falling as the
// temperature rises. A cure above overBakePercent is marked as over-baked.
struct CureSchedule {
    QString name;
    QVector<SchedulePoint> points;
    double overBakePercent = 200;
};

inline constexpr double kDefaultOverBakePercent = 200;

// Minutes a part must spend at temperature t: interpolated linearly in log(time) between the
// neighbouring points; the highest point's minutes above it; infinity below the lowest point
// (nothing cures there).
double requiredMinutes(const CureSchedule& schedule, double temperature);

// One reading of a series: seconds since some origin and the temperature then.
struct Sample {
    double seconds = 0;
    double temperature = 0;
};

// Percent of the schedule gained over the samples: each sample after the first adds the time
// since the previous one divided by the time the schedule asks for at the sample's temperature.
double curePercent(const CureSchedule& schedule, const QVector<Sample>& samples);

enum class Verdict { Under, Ok, Over };
Verdict verdictOf(const CureSchedule& schedule, double percent);
// "under", "ok" or "over", as the companion prints it.
QString verdictWord(Verdict verdict);

// Checks and sorts the points; throws Error naming what is wrong.
void normalise(CureSchedule& schedule);

// "200:10,180:15,160:25" (temperature:minutes pairs, "." decimals) as a schedule of that name.
// Throws Error naming the text that is not a pair.
CureSchedule parsePoints(const QString& name, const QString& pairs);

// One line of the schedule file: "NAME = T:MIN, T:MIN, ...", optionally followed by
// "; over-bake PERCENT". Throws Error saying what is wrong with the line.
CureSchedule parseScheduleLine(const QString& line);
QString formatScheduleLine(const CureSchedule& schedule);

// The schedule file: a line per schedule; empty lines and lines starting with '#' are notes.
// A bad line is reported in errors, naming its line number, and the others still load.
struct ScheduleFile {
    QVector<CureSchedule> schedules;
    QStringList errors;
    const CureSchedule* find(const QString& name) const;
};
ScheduleFile parseScheduleFile(const QStringList& lines);
// Reads the file in the program folder; a missing file holds no schedules and no error.
ScheduleFile readScheduleFile(const QString& path);
// Puts the schedule into the file (in place of a line of the same name, else at the end), keeping
// every other line as it was, notes and bad lines included; the file is replaced atomically.
void saveSchedule(const QString& path, const CureSchedule& schedule);

QString scheduleFileName(); // "Schedules.dat"

// The temperatures of a cycle's series as cure samples, from the archive lines the chart was
// loaded from. Time comes from the rows' clock (cycle::RowClock: date and time; a clock set back
// adds no time). Only T1, T2 and the part probes the rows carry are read. Throws Error at a row
// whose date, time or temperature is no number, as the load stops there.
QVector<Sample> cycleSamples(const QStringList& lines, int seriesIndex);

// The samples of T1, T2 and both part probes from one pass over the lines, for work that needs
// several of them: each series as cycleSamples gives it, and an error where its reading alone
// would have thrown one.
class ProbeSamples {
public:
    explicit ProbeSamples(const QStringList& lines);
    // The series' samples (none for a series other than those four); throws its Error.
    QVector<Sample> of(int seriesIndex) const;

private:
    struct Series {
        QVector<Sample> samples;
        std::optional<QString> error;
    };
    std::array<Series, 4> series_;
};

struct SeriesCure {
    int index = 0;
    QString title;
    double percent = 0;
    Verdict verdict = Verdict::Under;
};
// The cure of T1, T2 and each part probe that has readings, titled as on the chart.
QVector<SeriesCure> cycleCure(const QStringList& lines, const cycle::ChartModel& chart,
                              const CureSchedule& schedule);
QVector<SeriesCure> cycleCure(const ProbeSamples& samples, const cycle::ChartModel& chart,
                              const CureSchedule& schedule);

} // namespace zunel::analysis
