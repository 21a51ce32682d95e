/*
 * Collects the cycles of a period and builds their reports without widgets. periodFiles keeps the
 * cycle files whose start date lies in an inclusive date range and orders them by start. One
 * overload summarises each listed file itself and skips files that cannot be summarised.
 * loadArchivedLines runs CycleLoader over a file's lines into a chart model, statistics panel and
 * values. periodCycleReport feeds these, the period's settings and the cycle's stored fields to
 * buildReport, and periodSummary reduces the resulting report to the summary page's row.
 */
#include "report/period.h"

#include "archive/summaries.h"
#include "cycle/filters.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "cycle/rowclock.h"
#include "report/fieldstore.h"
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
        // Cycles without a start date are left out, and both from and to are inclusive.
        if (!s.startDate || *s.startDate < from || *s.startDate > to) continue;
        // Without a start time, midnight of the start date is used, so such a cycle sorts before
        // timed cycles of the same day.
        found.append({s.start ? s.start->toDateTime() : QDateTime(*s.startDate, QTime(0, 0)),
                      dir.filePath(s.fileName)});
    }
    // The sort is stable, so cycles with equal starts keep the order of the summaries.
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
            // The message is not used here; only whether the file could be summarised matters.
            summaries.append(archive::summariseCycle(dir.filePath(name), today, &message));
        } catch (const Error&) {
            continue; // a file the list cannot show is no cycle of the period either
        }
    }
    return periodFiles(ovenFolder, summaries, from, to);
}

void loadArchivedCycle(const QString& file, const LanguageTable* language, ArchivedCycle& out) {
    loadArchivedLines(cycle::readCycleBuffer(file), language, out);
}

void loadArchivedLines(QStringList lines, const LanguageTable* language, ArchivedCycle& out) {
    cycle::SeriesFilters filters;
    const LanguageTable none;
    // A null language loads with an empty table.
    const LanguageTable& captions = language ? *language : none;
    cycle::applyStartState(out.chart, filters, captions);
    QStringList messages;
    cycle::CycleLoader loader(out.chart, out.panel, out.values, captions,
                              [&](const QString& m) { messages.append(m); });
    // The lines are moved into out before loading, so out.lines holds them whether or not the load
    // succeeds.
    out.lines = std::move(lines);
    if (!loader.load(out.lines, false))
        throw Error(messages.isEmpty() ? texts::tr("The file holds no cycle.") : messages.join(u' '));
}

CycleReport periodCycleReport(const PeriodInput& in, const QString& file) {
    ArchivedCycle cycle;
    loadArchivedCycle(file, in.language, cycle);
    ReportInput ri;
    ri.chart = &cycle.chart;
    ri.panel = &cycle.panel;
    ri.values = &cycle.values;
    ri.lines = cycle.lines;
    ri.file = file;
    ri.cureWindow = in.cureWindow;
    ri.schedule = in.schedule;
    // The oven part of the key is the folder's last name, so fields must have been put under that
    // name. A cycle with no stored fields gets empty ReportFields.
    ri.fields = in.cycleFields.value(fieldsKey(QDir(in.ovenFolder).dirName(), cycle::cycleIdentity(cycle.lines)));
    return buildReport(ri);
}

PeriodCycle periodSummary(const CycleReport& r) {
    PeriodCycle c;
    c.number = r.cycleNumber;
    c.start = r.start;
    c.seconds = r.seconds;
    c.setPoint = r.setPoint;
    for (const analysis::ProbeResult& p : r.probes)
        if (p.index == cycle::series::T1) c.maxT1 = p.maxTemperature;
    c.cure = analysis::cycleCurePercent(r.probes);
    c.verdict = cycleVerdict(r);
    return c;
}

} // namespace zunel::report
