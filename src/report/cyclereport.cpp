#include "report/cyclereport.h"

#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zunel::report {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QVector<ReportColumn> columnsOf(const cycle::ChartModel& chart, int heatingType) {
    QVector<ReportColumn> columns;
    for (int i = 0; i < chart.seriesCount(); ++i) {
        const cycle::Series& s = chart.series(i);
        // Bars and burner events are on/off marks, not measurements a table can hold.
        if (!(s.active || alwaysReported(i)) || s.pointCount() == 0 ||
            (s.kind != cycle::SeriesKind::Line && s.kind != cycle::SeriesKind::Area))
            continue;
        columns.append({i, cycle::seriesName(chart, i),
                        s.kind == cycle::SeriesKind::Area ? QStringLiteral("%") : QStringLiteral("°C"),
                        s.drawnColour()});
    }
    columns.append({kConsumptionColumn, texts::tr("Consumption"),
                    heatingType == static_cast<int>(cycle::HeatingType::Electric) ? QStringLiteral("kWh")
                                                                                  : QStringLiteral("kg"),
                    0});
    return columns;
}

} // namespace

QDateTime rowTime(const cycle::FieldView& row) {
    namespace f = cycle::fields;
    const QDate date(cycle::yearOf(row.at(f::Year)), num::toInt(row.at(f::Month)),
                     num::toInt(row.at(f::Day)));
    const QTime clock(num::toInt(row.at(f::Hour)), num::toInt(row.at(f::Minute)),
                      num::toInt(row.at(f::Second)));
    if (!date.isValid() || !clock.isValid()) return {};
    // The controller's wall clock as the row says it, as the rows' clock counts it: no local
    // zone shifts an hour that a change to summer time skips.
    return QDateTime(date, clock, Qt::UTC);
}

namespace {

// The data rows of the lines with their date and time; stops at a row whose date or time does
// not exist, where the load stopped too.
void fillRows(const cycle::ChartModel& chart, const QStringList& lines, CycleReport& report) {
    namespace f = cycle::fields;
    QVector<int> cursor(report.columns.size(), 0);
    cycle::RowClock rowClock;
    // The rows the chart is drawn from: line 0 is the header, the last two close the file.
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const cycle::FieldView row(lines.at(i));
        if (!cycle::isDataRowLine(lines.at(i))) continue;
        QDateTime time;
        qint64 elapsed = 0;
        try {
            time = rowTime(row);
            if (!time.isValid()) break;
            // Since the first row by the rows' clock, as the chart and the cure count it.
            elapsed = rowClock.next(row, i);
        } catch (const Error&) {
            break;
        }
        const double sample = static_cast<double>(i - 1);
        ReportRow r;
        r.time = time;
        r.elapsed = elapsed;
        r.values.reserve(report.columns.size());
        for (qsizetype c = 0; c < report.columns.size(); ++c) {
            const int index = report.columns.at(c).series;
            if (index == kConsumptionColumn) {
                double v = kNaN;
                if (row.size() > f::Consumption &&
                    num::tryToDouble(row.at(f::Consumption), num::decimalSeparator(), v))
                    report.consumption = v;
                else
                    v = kNaN;
                r.values.append(v);
                continue;
            }
            // Points lie in rising sample order, so one cursor a column finds each row's point.
            const cycle::Series& s = chart.series(index);
            int& p = cursor[c];
            while (p < s.pointCount() && s.xs.at(p) < sample)
                ++p;
            r.values.append(p < s.pointCount() && s.xs.at(p) == sample ? s.ys.at(p) : kNaN);
        }
        report.rows.append(std::move(r));
    }
}

// The figure of a statistics caption without the words the page writes before it (the report's
// own label says them), its times as hh:mm:ss and a space between a number and its unit.
QString figureOf(const QString& caption) {
    const auto numeric = [](const QString& t) {
        return !t.isEmpty() && (t.at(0).isDigit() || t.at(0) == u'-' || t.at(0) == u'±');
    };
    QString figure = caption.trimmed();
    if (const qsizetype colon = figure.indexOf(QStringLiteral(": ")); colon >= 0) {
        figure = figure.mid(colon + 2);
    } else if (!numeric(figure) && figure.contains(u' ')) {
        // "W1 cykl pracy 48%": the last word is the figure; a caption of words alone has none.
        figure = figure.section(u' ', -1);
        if (!numeric(figure)) return QStringLiteral("–");
    }
    // The statistics write a time as minutes and seconds with the seconds unpadded ("20:5" is
    // 20 min 5 s), as the design's captions do; a clock time may come padded or not.
    static const QRegularExpression clock(
        QStringLiteral("(?<![\\d:])(\\d+):(\\d{1,2})(?::(\\d{1,2}))?(?![\\d:])"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = clock.globalMatch(figure); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Minutes and seconds, or hours, minutes and seconds.
        const bool hours = m.capturedLength(3) > 0;
        const qint64 seconds = hours ? m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
                                           m.captured(3).toLongLong()
                                     : m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
        out += figure.mid(from, m.capturedStart() - from) + durationText(seconds);
        from = m.capturedEnd();
    }
    out += figure.mid(from);
    static const QRegularExpression unit(QStringLiteral("(\\d)([A-Za-z°])"));
    return out.replace(unit, QStringLiteral("\\1 \\2"));
}

QString yesNo(bool on) {
    return on ? texts::tr("yes") : texts::tr("no");
}

QVector<StatisticsEntry> statisticsOf(const cycle::StatisticsPanel& panel, int heatingType) {
    using cycle::Mark;
    using cycle::Stat;
    QVector<StatisticsEntry> out;
    const QString input = texts::tr("Input parameters"), dynamics = texts::tr("Dynamics and combustion"),
                  temperature = texts::tr("Temperature"), cyclePage = texts::tr("Cycle");
    const bool fuel = heatingType != static_cast<int>(cycle::HeatingType::Electric);
    out.append({input, texts::tr("Programmed curing time"), figureOf(panel.caption(Stat::ProgrammedTime))});
    out.append({input, texts::tr("Set point"), figureOf(panel.caption(Stat::SetPoint))});
    if (panel.isShown(Mark::BurnerPicture))
        out.append({input, texts::tr("Burners"), figureOf(panel.caption(Stat::Burners))});
    out.append({input, texts::tr("Second channel"), yesNo(panel.isShown(Mark::SecondChannel))});
    out.append({input, texts::tr("Airing"), yesNo(panel.isShown(Mark::Airing))});
    out.append(
        {input, texts::tr("Power regulation"),
         panel.isShown(Mark::PowerBar) ? num::formatInt(panel.regulacjaMocyBar) + u'%' : yesNo(false)});
    out.append({dynamics, texts::tr("Consumption"), figureOf(panel.caption(Stat::Consumption))});
    out.append({dynamics, texts::tr("Heating"), heatingName(heatingType)});
    out.append(
        {temperature, texts::tr("Mean T1/T2 difference"), figureOf(panel.caption(Stat::MeanDifference))});
    out.append({temperature, texts::tr("Set point reached"), figureOf(panel.caption(Stat::SetPointReached))});
    if (fuel) {
        const Stat duty[4] = {Stat::Duty1, Stat::Duty2, Stat::Duty3, Stat::Duty4};
        const Stat switchOns[4] = {Stat::SwitchOns1, Stat::SwitchOns2, Stat::SwitchOns3, Stat::SwitchOns4};
        for (int k = 0; k < 4; ++k)
            out.append(
                {cyclePage, texts::tr("Burner %1 duty cycle").arg(k + 1), figureOf(panel.caption(duty[k]))});
        for (int k = 0; k < 4; ++k)
            out.append({cyclePage, texts::tr("Burner %1 switch-ons").arg(k + 1),
                        figureOf(panel.caption(switchOns[k]))});
    }
    out.append(
        {cyclePage, texts::tr("Temperature coefficient Z1"), figureOf(panel.caption(Stat::CoefficientZ1))});
    return out;
}

} // namespace

bool alwaysReported(int series) {
    namespace s = cycle::series;
    return series == s::T1 || series == s::T2 || series == s::SetPoint ||
           (series >= s::Part1 && series <= s::Part3);
}

QString verdictText(analysis::Verdict v) {
    switch (v) {
    case analysis::Verdict::Under:
        return texts::tr("under-cured");
    case analysis::Verdict::Over:
        return texts::tr("over-baked");
    case analysis::Verdict::Ok:
        break;
    }
    return texts::tr("cured");
}

std::optional<CycleVerdict> cycleVerdict(const CycleReport& report) {
    if (!report.incomplete.isEmpty()) return std::nullopt;
    if (report.schedule) {
        const std::optional<analysis::Verdict> v = analysis::cycleVerdict(report.probes);
        if (!v) return std::nullopt;
        const QVector<int> deciding = analysis::decidingProbes(report.probes);
        const bool parts = !deciding.isEmpty() && deciding.first() >= cycle::series::Part1;
        const QString over = num::formatGeneral(report.schedule->schedule.overBakePercent);
        return CycleVerdict{
            *v == analysis::Verdict::Ok, verdictText(*v),
            (parts
                 ? texts::tr("Rule: the cycle passes when every part probe has received at least 100% of the "
                             "cure schedule and no more than %1%.")
                 : texts::tr("Rule: the cycle has no part probe, so T1 and T2 stand for the part: it passes "
                             "when both have received at least 100% of the cure schedule and no more than "
                             "%1%."))
                .arg(over)};
    }
    if (report.cure)
        return CycleVerdict{
            report.cure->met, report.cure->met ? texts::tr("cured") : texts::tr("under-cured"),
            texts::tr("Rule: no cure schedule is chosen, so the curing window decides: the cycle "
                      "passes when its Cure Index (T1) reaches 100%.")};
    return std::nullopt;
}

QString measuresDisagreement(const CycleReport& report) {
    if (!report.schedule || !report.cure) return {};
    const std::optional<analysis::Verdict> v = analysis::cycleVerdict(report.probes);
    if (!v) return {};
    const bool passed = *v == analysis::Verdict::Ok;
    const CureIndexResult& c = *report.cure;
    if (passed == c.met && passed == (c.rating >= 100)) return {};
    const QVector<int> deciding = analysis::decidingProbes(report.probes);
    const bool parts = !deciding.isEmpty() && deciding.first() >= cycle::series::Part1;
    const QString window = c.met ? texts::tr("the curing window (T1, the chamber air) is met")
                                 : texts::tr("the curing window (T1, the chamber air) is not met");
    return (parts ? texts::tr("The verdict follows the part probes under the cure schedule; %1 and the rating is "
                              "%2%, which judge the chamber, not the part.")
                  : texts::tr("The verdict follows T1 and T2 under the cure schedule; %1 and the rating is %2%, "
                              "which measure other things: the window one temperature held for its minutes, the "
                              "rating the hold time against the programmed time."))
        .arg(window, num::formatInt(c.rating));
}

QString heatingName(int heatingType) {
    switch (heatingType) {
    case 0:
        return texts::tr("oil");
    case 1:
    case 2:
        return texts::tr("gas");
    case 3:
        return texts::tr("electric");
    default:
        return QString();
    }
}

std::optional<CureIndexResult> cureIndexOf(const QVector<analysis::Sample>& samples,
                                           const analysis::CureWindow& window) {
    if (!window.complete() || *window.minMinutes <= 0 || *window.maxMinutes <= 0) return std::nullopt;
    const int tMin = *window.minTemperature, tMax = *window.maxTemperature;
    const double minutesMin = *window.minMinutes, minutesMax = *window.maxMinutes;
    CureIndexResult r;
    r.window = window;
    // Each interval counts at the temperature read at its end, as the live index counts each
    // second at the reading that closes it.
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const double dt = samples.at(i).seconds - samples.at(i - 1).seconds;
        if (!(dt > 0)) continue;
        const double t = samples.at(i).temperature;
        if (t >= tMin) r.secondsAtMin += static_cast<qint64>(dt);
        if (t >= tMax) r.secondsAtMax += static_cast<qint64>(dt);
    }
    // The share of the window held: whichever of the two temperatures came closer to its minutes.
    r.index = 100.0 * std::max(r.secondsAtMin / (minutesMin * 60.0), r.secondsAtMax / (minutesMax * 60.0));
    r.met = r.index >= 100.0;
    return r;
}

CycleReport buildReport(const ReportInput& in) {
    CycleReport report;
    const QFileInfo info(in.file);
    report.fileName = info.fileName();
    report.oven = info.absoluteDir().dirName();
    report.cycleNumber = archive::cycleNumber(report.fileName);
    report.heatingType = in.values->heatingType;
    report.heating = heatingName(report.heatingType);
    report.setPoint = in.values->setPoint;
    report.consumptionUnit = report.heatingType == static_cast<int>(cycle::HeatingType::Electric)
                                 ? QStringLiteral("kWh")
                                 : QStringLiteral("kg");
    report.model = in.model;
    report.serial = in.serial;
    report.fields = in.fields;
    report.columns = columnsOf(*in.chart, report.heatingType);
    fillRows(*in.chart, in.lines, report);
    if (report.rows.isEmpty()) throw Error(texts::tr("The cycle holds no data row to report."));
    report.start = report.rows.first().time;
    report.end = report.rows.last().time;
    report.seconds = report.rows.last().elapsed;
    report.statistics = statisticsOf(*in.panel, report.heatingType);
    // The times below count a clock set back as no time; the report says where it went back.
    const QString clockNote = cycle::rowClockNote(in.lines);
    if (!clockNote.isEmpty())
        report.statistics.append({texts::tr("Cycle"), texts::tr("Clock set back"), clockNote});
    report.incomplete = cycle::cutShortReason(in.lines).value_or(QString());

    // The probes' readings are read from the lines once for the three uses below.
    const analysis::ProbeSamples samples(in.lines);
    if (in.cureWindow) {
        report.cure = cureIndexOf(samples.of(cycle::series::T1), *in.cureWindow);
        if (report.cure) {
            // The list's own rating of the file; one the list cannot rate (read from elsewhere
            // than the archive, or with a set point that is no temperature) rates 0 here.
            archive::CureMeasureCache measures;
            CureIndexResult& cure = *report.cure;
            try {
                const archive::CycleRating rating = archive::rateCycleFile(in.file, measures);
                cure.heldSeconds = rating.heldSeconds;
                cure.rating = rating.percent;
            } catch (const Error&) {
                cure.heldSeconds = cure.rating = 0;
            }
            // The programmed time is stated even when the cycle is not rated.
            try {
                cure.programmedSeconds = measures.programmedSeconds(in.file);
            } catch (const Error&) {
                cure.programmedSeconds = 0;
            }
        }
    }
    if (in.schedule)
        report.schedule = ScheduleResult{*in.schedule, analysis::cycleCure(samples, *in.chart, *in.schedule)};
    report.probes =
        analysis::cycleProbes(samples, *in.chart, report.setPoint, in.schedule ? &*in.schedule : nullptr);
    return report;
}

} // namespace zunel::report
