// `cycle` and `cure`: a cycle loaded as the window loads it, and its cure under a schedule.
#include "common.h"

#include "analysis/cureschedule.h"
#include "archive/importer.h"
#include "cycle/cyclefile.h"
#include "cycle/rowclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace zunel::cli {

namespace {

// Each series becomes an object with its position, title, active flag and points. A point's shape
// depends on the series kind: an arrow gives four numbers (x0, y0, x1, y1), a bubble gives three
// (x, y, radius), and any other kind gives x, y and a label. The inner loop runs to pointCount(),
// so that count must not exceed the list the kind reads from.
QJsonArray seriesJson(const zunel::cycle::ChartModel& chart) {
    using zunel::cycle::SeriesKind;
    QJsonArray out;
    for (int i = 0; i < chart.seriesCount(); ++i) {
        const zunel::cycle::Series& s = chart.series(i);
        QJsonArray points;
        for (int p = 0; p < s.pointCount(); ++p) {
            switch (s.kind) {
            case SeriesKind::Arrow: {
                const auto& a = s.arrows.at(p);
                points.append(QJsonArray{a.x0, a.y0, a.x1, a.y1});
                break;
            }
            case SeriesKind::Bubble: {
                const auto& b = s.bubbles.at(p);
                points.append(QJsonArray{b.x, b.y, b.radius});
                break;
            }
            // Any kind other than Arrow and Bubble reads the parallel xs and ys lists at the same
            // index p. The third element is the chart's label text for series i and point p, not a
            // number.
            default:
                points.append(QJsonArray{s.xs.at(p), s.ys.at(p), chart.xLabel(i, p)});
            }
        }
        out.append(QJsonObject{{QStringLiteral("index"), i},
                               {QStringLiteral("title"), s.title},
                               {QStringLiteral("active"), s.active},
                               {QStringLiteral("points"), points}});
    }
    return out;
}

// Takes exactly one FILE and loads it as a freshly started window would. It prints the chart, the
// statistics panel, the loaded values, the filters and the messages as one JSON line. A failed
// load does not throw here: its text goes out under "error" and the exit code is still 0.
int runCycle(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(1);
    Session session;
    // The session must be started before loadCycle, which sets up the session's filters for the
    // cycle. Start-up messages land in platform.messages and so in "messages".
    startSession(session, platform);
    LoadedCycle cycle;
    loadCycle(args.at(0), args.isSet("raw"), args.isSet("absolute-time"), session, cycle, platform);
    const zunel::cycle::ChartModel& chart = cycle.chart;
    const zunel::cycle::StatisticsPanel& panel = cycle.panel;
    const zunel::cycle::LoadedValues& values = cycle.values;

    QJsonObject labels, visible;
    using zunel::cycle::StatisticsPanel;
    // Both maps are keyed by control name: labels hold every stat's caption, and visible holds
    // whether each mark is shown.
    for (const zunel::cycle::Stat s : StatisticsPanel::stats())
        labels.insert(StatisticsPanel::controlName(s), panel.caption(s));
    for (const zunel::cycle::Mark m : StatisticsPanel::marks())
        visible.insert(StatisticsPanel::controlName(m), panel.isShown(m));
    QJsonArray filters;
    // Every filter item is listed by its position, whether or not it is visible, with its visible
    // and checked state kept apart.
    for (int i = 0; i < session.filters.count(); ++i) {
        const auto& it = session.filters.item(i);
        filters.append(QJsonObject{{QStringLiteral("item"), i},
                                   {QStringLiteral("caption"), it.caption},
                                   {QStringLiteral("visible"), it.visible},
                                   {QStringLiteral("checked"), it.checked}});
    }
    // QJsonObject keeps its keys sorted, so the printed line lists them alphabetically, not in
    // this order.
    const QJsonObject out{
        {QStringLiteral("lines"), cycle.lines},
        {QStringLiteral("error"), cycle.error},
        {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
        {QStringLiteral("heatingType"), values.heatingType},
        {QStringLiteral("channelCount"), values.channelCount},
        {QStringLiteral("burnerCount"), values.burnerCount},
        {QStringLiteral("elementCount"), values.elementCount},
        {QStringLiteral("secondChannel"), panel.isShown(zunel::cycle::Mark::SecondChannel)},
        {QStringLiteral("airing"), panel.isShown(zunel::cycle::Mark::Airing)},
        {QStringLiteral("powerRegulation"), panel.isShown(zunel::cycle::Mark::PowerBar)},
        {QStringLiteral("chartVisible"), chart.visible()},
        {QStringLiteral("bottomAxisTitle"), chart.bottomAxisTitle()},
        {QStringLiteral("series"), seriesJson(chart)},
        {QStringLiteral("labels"), labels},
        {QStringLiteral("visible"), visible},
        {QStringLiteral("regulacjaMocyBar"), panel.regulacjaMocyBar},
        {QStringLiteral("filters"), filters},
    };
    writeJson(out);
    return 0;
}

// Needs one FILE and --schedule. The cycle is loaded as the window loads it, then its lines are
// read again to rate each series' cure under the schedule.
int runCure(const Arguments& args, FixedPlatform& platform) {
    namespace an = zunel::analysis;
    args.expectCount(1);
    // --schedule is written as an option but cure cannot do without it; value() is empty when the
    // option is unset, so both absent and empty give the usage line.
    if (args.value("schedule").isEmpty()) args.usageError();
    // A name found in the program folder's schedule file is used as is; otherwise the text is read
    // as temperature:minutes pairs, so "180:10,200:5" gives two points.
    const an::CureSchedule schedule = scheduleArgument(args.value("schedule"), platform);
    const bool raw = args.isSet("raw");
    const QString& file = args.at(0);

    Session session;
    startSession(session, platform);
    LoadedCycle cycle;
    // The time labels stay elapsed, because the cure does not read them; it counts by the rows'
    // clock instead.
    loadCycle(file, raw, false, session, cycle, platform);
    // The cure counts time by the rows' clock, which only the lines themselves carry.
    cycle.text = raw ? zunel::archive::readChosenFile(file, platform.decimalSeparator())
                     : zunel::cycle::readCycleBuffer(file);
    // The lines are reread before the load's error is checked, so the error check runs after that
    // read. A failed load ends the run through Error, not through an "error" field as in cycle.
    if (!cycle.error.isNull()) throw Error(cycle.error.toString());
    // A clock set back counts as no time; the rating says where it went back, once.
    const QString clockNote = zunel::cycle::rowClockNote(cycle.text);
    // An empty note means the clock never went back; any other note is shown once and reaches
    // "messages".
    if (!clockNote.isEmpty()) platform.showMessage(clockNote);

    QJsonArray points;
    for (const an::SchedulePoint& p : schedule.points)
        points.append(QJsonObject{{QStringLiteral("temperature"), p.temperature},
                                  {QStringLiteral("minutes"), p.minutes}});
    QJsonArray series;
    for (const an::SeriesCure& c : an::cycleCure(cycle.text, cycle.chart, schedule))
        series.append(QJsonObject{{QStringLiteral("index"), c.index},
                                  {QStringLiteral("title"), c.title},
                                  {QStringLiteral("cure"), std::round(c.percent * 100) / 100},
                                  {QStringLiteral("verdict"), an::verdictWord(c.verdict)}});
    const QJsonObject out{
        {QStringLiteral("schedule"), QJsonObject{{QStringLiteral("name"), schedule.name},
                                                 {QStringLiteral("points"), points},
                                                 {QStringLiteral("overBake"), schedule.overBakePercent}}},
        {QStringLiteral("series"), series},
        {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
    };
    writeJson(out);
    return 0;
}

} // namespace

// Neither command sets draws, so neither run needs a GUI application.
QList<Command> cycleCommands() {
    return {{.name = QStringLiteral("cycle"),
             .syntax = QStringLiteral("FILE"),
             .description = QStringLiteral("Loads a cycle as the window does; prints chart and statistics."),
             .options = {rawOption(), flag("absolute-time", "Time labels by the clock, not elapsed.")},
             .run = runCycle},
            {.name = QStringLiteral("cure"),
             .syntax = QStringLiteral("FILE --schedule NAME|T:MIN,T:MIN,..."),
             .description = QStringLiteral("The cure of a cycle's series under a schedule."),
             .options = {valueOption("schedule", "NAME|T:MIN,...", "A schedule by name, or its points."),
                         rawOption()},
             .run = runCure}};
}

} // namespace zunel::cli
