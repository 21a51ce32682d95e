#include "report/period.h"

#include "archive/summaries.h"
#include "chartview/filters.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/texts.h"

#include <QDir>
#include <algorithm>

namespace zunel::report {

QStringList periodFiles(const QString& ovenFolder, const QVector<archive::CycleSummary>& summaries,
                        const QDate& from, const QDate& to) {
    struct Found {
        QDateTime start;
        QString path;
    };
    QVector<Found> found;
    const QDir dir(ovenFolder);
    for (const archive::CycleSummary& s : summaries) {
        if (!s.startDate || *s.startDate < from || *s.startDate > to) continue;
        found.append({s.start ? s.start->toDateTime() : QDateTime(*s.startDate, QTime(0, 0)),
                      dir.filePath(s.fileName)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.start < b.start; });
    QStringList out;
    for (const Found& f : found)
        out.append(f.path);
    return out;
}

QStringList periodFiles(const QString& ovenFolder, const QDate& from, const QDate& to, const QDate& today) {
    QVector<archive::CycleSummary> summaries;
    const QDir dir(ovenFolder);
    for (const QString& name : archive::listCycleFiles(ovenFolder)) {
        QString message;
        try {
            summaries.append(archive::summariseCycle(dir.filePath(name), today, &message));
        } catch (const Error&) {
            continue; // a file the list cannot show is no cycle of the period either
        }
    }
    return periodFiles(ovenFolder, summaries, from, to);
}

CycleReport periodCycleReport(const PeriodInput& in, const QString& file) {
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    chartview::SeriesFilters filters;
    const LanguageTable none;
    const LanguageTable& language = in.language ? *in.language : none;
    chartview::applyStartState(chart, filters, language);
    QStringList messages;
    cycle::CycleLoader loader(chart, panel, values, language, [&](const QString& m) { messages.append(m); });
    const QStringList lines = cycle::readCycleBuffer(file);
    if (!loader.load(lines, false))
        throw Error(messages.isEmpty() ? texts::tr("The file holds no cycle.") : messages.join(u' '));
    ReportInput ri;
    ri.chart = &chart;
    ri.panel = &panel;
    ri.values = &values;
    ri.lines = lines;
    ri.file = file;
    ri.cureWindow = in.cureWindow;
    ri.schedule = in.schedule;
    ri.fields = in.fields;
    return buildReport(ri);
}

PeriodCycle periodSummary(const CycleReport& r) {
    PeriodCycle c;
    c.number = r.cycleNumber;
    c.start = r.start;
    c.seconds = r.start.secsTo(r.end);
    c.setPoint = r.setPoint;
    for (const analysis::ProbeResult& p : r.probes)
        if (p.index == cycle::series::T1) c.maxT1 = p.maxTemperature;
    const QVector<int> deciding = analysis::decidingProbes(r.probes);
    for (const analysis::ProbeResult& p : r.probes)
        if (deciding.contains(p.index) && p.curePercent)
            c.cure = c.cure ? std::min(*c.cure, *p.curePercent) : *p.curePercent;
    c.verdict = cycleVerdict(r);
    return c;
}

} // namespace zunel::report
