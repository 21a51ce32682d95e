/*
 * Reads, checks, writes and stores cure schedules, and measures how much of a schedule each probe
 * series of a cycle received. Schedule text goes through parseScheduleLine, which uses parsePoints
 * and normalise, into a CureSchedule. parseScheduleFile collects one schedule per line and reports
 * bad lines; saveSchedule writes a schedule back only when its formatted line parses to the same
 * name. ProbeSamples walks the archive lines once, timing each data row with a RowClock and
 * filling four series slots. cycleCure turns each non-empty slot into a percent with curePercent
 * and requiredMinutes, then rates it with verdictOf.
 */
#include "analysis/cureschedule.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zunel::analysis {

namespace {

double number(const QString& text) {
    // The file and the command line write "." whatever the system's separator.
    double value = 0;
    // The text is trimmed before it is read, and a value that is not finite is refused, so points
    // and over-bake figures are always ordinary numbers.
    if (!num::tryToDouble(text.trimmed(), u'.', value) || !std::isfinite(value))
        throw Error(texts::tr("'%1' is not a valid floating point value").arg(text.trimmed()));
    return value;
}

// The shortest text that reads back as exactly the same number, so a schedule written and read
// again is the same schedule.
QString exact(double value) {
    // The shortest round-trip form of a double is at most 24 characters, such as
    // "-1.2345678901234567e-308", so 32 always suffices.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace

// Needs points sorted with distinct temperatures and positive minutes, as normalise ensures. With
// 160:25, 180:15, 200:10 at 190 °C: a is 180:15, b is 200:10, share is 0.5, and the result is
// exp((ln 15 + ln 10) / 2) = sqrt(150), about 12.25 minutes.
double requiredMinutes(const CureSchedule& schedule, double temperature) {
    const auto& p = schedule.points;
    if (p.isEmpty() || temperature < p.first().temperature) return std::numeric_limits<double>::infinity();
    if (temperature >= p.last().temperature) return p.last().minutes;
    qsizetype i = 0;
    // This cannot run past the end, because a temperature at or above the last point has already
    // returned, so some later point is hotter.
    while (temperature >= p.at(i + 1).temperature)
        ++i;
    const SchedulePoint& a = p.at(i);
    const SchedulePoint& b = p.at(i + 1);
    const double share = (temperature - a.temperature) / (b.temperature - a.temperature);
    return std::exp(std::log(a.minutes) + share * (std::log(b.minutes) - std::log(a.minutes)));
}

// Each interval is credited at the later sample's temperature. An interval whose clock did not
// advance adds nothing, and neither does one below the lowest point, where the need is infinite.
// With fewer than two samples the result is 0.
double curePercent(const CureSchedule& schedule, const QVector<Sample>& samples) {
    double gained = 0;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const double dt = samples.at(i).seconds - samples.at(i - 1).seconds;
        const double need = requiredMinutes(schedule, samples.at(i).temperature) * 60;
        if (dt > 0 && std::isfinite(need)) gained += dt / need;
    }
    return gained * 100;
}

Verdict verdictOf(const CureSchedule& schedule, double percent) {
    // The cure is a sum of many small shares: ten minutes at 200 °C against a 10-minute point
    // add up to 99.99999999999999, which is the schedule met, not missed. A millionth of a
    // percent is far below any figure a report shows.
    constexpr double kSlack = 1e-6;
    // A percent exactly at overBakePercent, or within the slack above it, is still Ok.
    if (percent < 100 - kSlack) return Verdict::Under;
    return percent > schedule.overBakePercent + kSlack ? Verdict::Over : Verdict::Ok;
}

QString verdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::Under:
        return QStringLiteral("under");
    case Verdict::Over:
        return QStringLiteral("over");
    case Verdict::Ok:
        break;
    }
    return QStringLiteral("ok");
}

// Sorting first puts equal temperatures side by side and lets the falling-minutes check compare
// neighbours in temperature order. The negated comparisons also reject NaN.
void normalise(CureSchedule& schedule) {
    auto& p = schedule.points;
    if (p.size() < 2) throw Error(texts::tr("A cure schedule needs at least two points"));
    std::sort(p.begin(), p.end(),
              [](const SchedulePoint& a, const SchedulePoint& b) { return a.temperature < b.temperature; });
    for (qsizetype i = 0; i < p.size(); ++i) {
        // Beyond these the figures stop meaning an oven, and a cure could overflow.
        if (!(p.at(i).minutes >= 0.01 && p.at(i).minutes <= 1e6))
            throw Error(texts::tr("The minutes of a cure schedule must lie between 0.01 and 1000000"));
        if (!(p.at(i).temperature >= -273.15 && p.at(i).temperature <= 10000))
            throw Error(
                texts::tr("The temperatures of a cure schedule must lie between -273.15 and 10000 °C"));
        // Because the points are sorted, a duplicate temperature can only sit next to its twin.
        if (i > 0 && p.at(i).temperature == p.at(i - 1).temperature)
            throw Error(
                texts::tr("A cure schedule names %1 °C twice").arg(num::formatGeneral(p.at(i).temperature)));
        // A hotter oven never needs longer; such a schedule is a typing error.
        if (i > 0 && p.at(i).minutes >= p.at(i - 1).minutes)
            throw Error(texts::tr("The minutes of a cure schedule must fall as the temperature rises"));
    }
    // Written as a negation so a NaN limit is refused as well.
    if (!(schedule.overBakePercent > 100))
        throw Error(texts::tr("The over-bake limit of a cure schedule must be above 100%"));
}

CureSchedule parsePoints(const QString& name, const QString& pairs) {
    CureSchedule s;
    s.name = name;
    // Empty pairs between commas are dropped, and blank ones are skipped below, so "200:10,
    // ,180:15" reads as two points.
    for (const QString& pair : pairs.split(u',', Qt::SkipEmptyParts)) {
        if (pair.trimmed().isEmpty()) continue;
        // "200:10:5" splits into three parts and is refused as not being a pair.
        const QStringList parts = pair.split(u':');
        if (parts.size() != 2)
            throw Error(texts::tr("'%1' is not a temperature:minutes pair").arg(pair.trimmed()));
        s.points.append({number(parts.at(0)), number(parts.at(1))});
    }
    normalise(s);
    return s;
}

CureSchedule parseScheduleLine(const QString& line) {
    // The name ends at the first '=', so a name can never hold '='.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) throw Error(texts::tr("'%1' is not NAME = TEMPERATURE:MINUTES, ...").arg(line.trimmed()));
    const QString name = line.left(eq).trimmed();
    if (name.isEmpty()) throw Error(texts::tr("A cure schedule needs a name"));
    QString rest = line.mid(eq + 1);
    double overBake = kDefaultOverBakePercent;
    // Everything after the first ';' is the option. For example, "over-bake 250%" loses its key
    // and its '%' and reads as 250.
    const qsizetype semi = rest.indexOf(u';');
    if (semi >= 0) {
        QString option = rest.mid(semi + 1).trimmed();
        rest = rest.left(semi);
        const QString key = QStringLiteral("over-bake");
        if (!option.startsWith(key, Qt::CaseInsensitive))
            throw Error(texts::tr("'%1' is not \"over-bake PERCENT\"").arg(option));
        option = option.mid(key.size()).trimmed();
        if (option.endsWith(u'%')) option.chop(1);
        overBake = number(option);
    }
    // parsePoints has already normalised the points with the default limit. The second normalise
    // checks the parsed over-bake limit against the already sorted points.
    CureSchedule s = parsePoints(name, rest);
    s.overBakePercent = overBake;
    normalise(s);
    return s;
}

// Gives, for example, "Oven = 160:25, 180:15, 200:10". The over-bake part is left out at the
// default because parseScheduleLine restores the default when it is missing, so the line reads
// back as the same schedule.
QString formatScheduleLine(const CureSchedule& schedule) {
    QStringList pairs;
    for (const SchedulePoint& p : schedule.points)
        pairs.append(exact(p.temperature) + u':' + exact(p.minutes));
    QString line = schedule.name + QStringLiteral(" = ") + pairs.join(QStringLiteral(", "));
    if (schedule.overBakePercent != kDefaultOverBakePercent)
        line += QStringLiteral("; over-bake ") + exact(schedule.overBakePercent) + u'%';
    return line;
}

namespace {

bool isNote(const QString& line) {
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u'#');
}

// This is the same name parseScheduleLine would take, so saveSchedule also finds a line of that
// name that failed to parse.
QString lineName(const QString& line) {
    return isNote(line) ? QString() : line.section(u'=', 0, 0).trimmed();
}

} // namespace

const CureSchedule* ScheduleFile::find(const QString& name) const {
    for (const CureSchedule& s : schedules)
        if (s.name == name) return &s;
    return nullptr;
}

// Errors carry 1-based line numbers. When a name appears twice, the first schedule is kept and the
// later line is reported.
ScheduleFile parseScheduleFile(const QStringList& lines) {
    ScheduleFile file;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isNote(lines.at(i))) continue;
        try {
            CureSchedule s = parseScheduleLine(lines.at(i));
            if (file.find(s.name))
                throw Error(texts::tr("A cure schedule named \"%1\" is already defined").arg(s.name));
            file.schedules.append(std::move(s));
        } catch (const Error& e) {
            file.errors.append(texts::tr("Line %1: %2").arg(i + 1).arg(e.text()));
        }
    }
    return file;
}

ScheduleFile readScheduleFile(const QString& path) {
    // A missing file gives no schedules and no errors.
    if (!QFileInfo::exists(path)) return {};
    return parseScheduleFile(text::readProgramLines(path));
}

void saveSchedule(const QString& path, const CureSchedule& schedule) {
    const QString formatted = formatScheduleLine(schedule);
    // Saved only as a line that reads back as this very schedule: a name starting with "#" would
    // be read as a note, one holding "=" would split where it should not, and either would be gone.
    const bool readsBack = !isNote(formatted) && [&] {
        try {
            return parseScheduleLine(formatted).name == schedule.name;
        } catch (const Error&) {
            return false;
        }
    }();
    if (!readsBack)
        throw Error(texts::tr("A cure schedule's name cannot start with \"#\" nor hold \"=\": \"%1\"")
                        .arg(schedule.name));
    QStringList lines = QFileInfo::exists(path) ? text::readProgramLines(path) : QStringList();
    bool replaced = false;
    // Only the first line with the name is replaced, and later lines of that name stay as they
    // were. A missing file becomes a file of this one line.
    for (QString& line : lines) {
        if (!replaced && lineName(line) == schedule.name) {
            line = formatted;
            replaced = true;
        }
    }
    if (!replaced) lines.append(formatted);
    text::writeLinesAtomic(path, lines);
}

QString scheduleFileName() {
    return QStringLiteral("Schedules.dat");
}

namespace {

// Where a series' temperature lies in a row, and how many part probes the row must carry for it;
// none for a series that is no probe.
struct ProbeField {
    // slot indexes series_, field is the row column that holds the temperature, and probesNeeded
    // is the minimum probe count for the row to carry that probe.
    int slot = -1, field = 0, probesNeeded = 0;
};
ProbeField probeField(int seriesIndex) {
    namespace f = cycle::fields;
    switch (seriesIndex) {
    case cycle::series::T1:
        return {0, f::T1, 0};
    case cycle::series::T2:
        return {1, f::T2, 0};
    case cycle::series::Part1:
        return {2, f::Part1, 1};
    case cycle::series::Part2:
        return {3, f::Part2, 2};
    default:
        return {};
    }
}

} // namespace

ProbeSamples::ProbeSamples(const QStringList& lines) {
    namespace f = cycle::fields;
    static constexpr int kSeries[] = {cycle::series::T1, cycle::series::T2, cycle::series::Part1,
                                      cycle::series::Part2};
    cycle::RowClock clock;
    cycle::FieldView row;
    // The same rows the chart is drawn from: line 0 is the header, the last two close the file.
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        if (!cycle::isDataRowLine(lines.at(i))) continue;
        row.split(lines.at(i));
        // Every data row moves the clock, also one without a probe read here; a row the clock
        // cannot read stops every series.
        double seconds = 0;
        try {
            seconds = static_cast<double>(clock.next(row, i));
        } catch (const Error& e) {
            // Samples gathered so far stay, but once a series has an error, of() throws for it. A
            // series that already holds its own error keeps that error.
            for (Series& s : series_)
                if (!s.error) s.error = e.text();
            return;
        }
        for (int index : kSeries) {
            const ProbeField p = probeField(index);
            Series& s = series_[p.slot];
            if (s.error) continue;
            try {
                // A part probe is read only when the row reaches the Part2 column and its probe
                // count is high enough. With a count of 1, Part1 is read and Part2 is skipped. A
                // probe count that is no number throws, and only that series is marked.
                if (p.probesNeeded > 0 && (row.size() <= f::Part2 || row.at(f::ProbeCount).isEmpty() ||
                                           num::toInt(row.at(f::ProbeCount)) < p.probesNeeded))
                    continue;
                s.samples.append({seconds, num::toDouble(row.at(p.field))});
            } catch (const Error& e) {
                // The other series carry on; this one ignores every later row.
                s.error = e.text();
            }
        }
    }
}

QVector<Sample> ProbeSamples::of(int seriesIndex) const {
    const ProbeField p = probeField(seriesIndex);
    // A series that is none of the four has slot -1 and gets no samples.
    if (p.slot < 0) return {};
    const Series& s = series_[p.slot];
    if (s.error) throw Error(*s.error);
    return s.samples;
}

QVector<Sample> cycleSamples(const QStringList& lines, int seriesIndex) {
    // The slot is checked first, so an unknown series costs no pass over the lines.
    if (probeField(seriesIndex).slot < 0) return {};
    return ProbeSamples(lines).of(seriesIndex);
}

QVector<SeriesCure> cycleCure(const QStringList& lines, const cycle::ChartModel& chart,
                              const CureSchedule& schedule) {
    return cycleCure(ProbeSamples(lines), chart, schedule);
}

QVector<SeriesCure> cycleCure(const ProbeSamples& probes, const cycle::ChartModel& chart,
                              const CureSchedule& schedule) {
    QVector<SeriesCure> out;
    for (int index : {cycle::series::T1, cycle::series::T2, cycle::series::Part1, cycle::series::Part2}) {
        // A series holding an error throws here and ends the whole result. A series with a single
        // sample rates 0%, which is Under.
        const QVector<Sample> samples = probes.of(index);
        if (samples.isEmpty()) continue;
        const double percent = curePercent(schedule, samples);
        out.append({index, chart.title(index), percent, verdictOf(schedule, percent)});
    }
    return out;
}

} // namespace zunel::analysis
