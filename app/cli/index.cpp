// The companion's commands of the cycle index: `index` brings it in line with the files, `trend`
// and `find` answer from it.
#include "common.h"

#include "analysis/cureschedule.h"
#include "plantindex/plantindex.h"
#include "plantindex/trend.h"
#include "report/exportcycle.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace zunel::cli {

namespace {

// The index of the program folder, brought in line with the files before it answers, and the
// schedules its cure and verdicts are taken under.
struct OpenIndex {
    // The index is held by pointer, so the whole OpenIndex can be moved out of openIndex.
    std::unique_ptr<zunel::plantindex::PlantIndex> index;
    // The program folder's schedules are used twice: the update rates cycles under them, and
    // indexSchedule picks one of them for a query.
    QVector<zunel::analysis::CureSchedule> schedules;
    // Holds what the update did. When the update failed and openIndex caught the error, only its
    // messages are filled.
    zunel::plantindex::UpdateResult update;
};

// Opens the program folder's index, reads its schedules, then brings the index in line with the
// files, passing rebuild through to the update. With mustUpdate, a failing update throws to the
// caller, which ends the run. Without it, the failure is kept as messages and the caller answers
// from the index as it stands.
OpenIndex openIndex(const QString& programFolder, const zunel::FixedPlatform& platform, bool rebuild = false,
                    bool mustUpdate = false) {
    namespace pi = zunel::plantindex;
    OpenIndex o;
    // The pi:: qualification calls the library's openIndex, not this function of the same name.
    o.index = pi::openIndex(programFolder);
    o.schedules = pi::programSchedules(programFolder);
    if (mustUpdate) {
        o.update = o.index->update(o.schedules, platform.today(), rebuild);
        return o;
    }
    // A search or a trend answers from the index as it stands when it cannot be brought in line
    // (an archive share not mounted), and says why.
    try {
        o.update = o.index->update(o.schedules, platform.today(), rebuild);
    } catch (const Error& e) {
        o.update.messages = o.index->messages();
        o.update.messages.append(e.text());
    }
    return o;
}

// The schedule named by --schedule, else the first of the file; none when the file has none.
std::optional<zunel::analysis::CureSchedule> indexSchedule(const OpenIndex& o, const QString& name) {
    // An empty name takes the first schedule; otherwise the first with an equal name wins, so a
    // duplicate name is never reached. No schedules with no name gives none, and a name that is
    // not found is a usage error.
    for (const auto& s : o.schedules)
        if (name.isEmpty() || s.name == name) return s;
    if (!name.isEmpty()) usage(QStringLiteral("no cure schedule named '%1'").arg(name));
    return std::nullopt;
}

// The only command here that takes the program folder as its argument. The update must succeed,
// and the run prints the update's counts and the number of cycles the index then holds.
int runIndex(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(1);
    // QFileInfo resolves a relative path against the current directory before the folder check.
    const QString folder = zunel::withTrailingSlash(QFileInfo(args.at(0)).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) usage(QStringLiteral("'%1' is not a folder").arg(folder));
    const OpenIndex o = openIndex(folder, platform, args.isSet("rebuild"), true);
    const zunel::plantindex::UpdateResult& r = o.update;
    const QJsonObject out{{QStringLiteral("index"), zunel::plantindex::describe(o.index->settings())},
                          {QStringLiteral("added"), r.added},
                          {QStringLiteral("changed"), r.changed},
                          {QStringLiteral("removed"), r.removed},
                          {QStringLiteral("unchanged"), r.unchanged},
                          {QStringLiteral("cycles"), o.index->cycleCount()},
                          {QStringLiteral("incomplete"), QJsonArray::fromStringList(r.incomplete)},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(r.messages)}};
    writeJson(out);
    return 0;
}

QJsonObject pointJson(const zunel::plantindex::TrendPoint& p) {
    return QJsonObject{{QStringLiteral("oven"), p.oven},
                       {QStringLiteral("file"), p.file},
                       {QStringLiteral("start"), wallClockText(p.start)},
                       {QStringLiteral("value"), p.value}};
}

int runTrend(const Arguments& args, FixedPlatform& platform) {
    namespace pi = zunel::plantindex;
    const bool all = args.isSet("all");
    // With --all the positionals are FROM TO; without it they are OVEN FROM TO, which shifts every
    // date index below by one.
    args.expectCount(all ? 2 : 3);
    if (!args.isSet("measure")) args.usageError();
    // An unknown measure word is a usage error that lists the words measureWords gives.
    const std::optional<pi::Measure> measure = pi::measureNamed(args.value("measure"));
    if (!measure)
        usage(QStringLiteral("'%1' is no measure (%2)")
                  .arg(args.value("measure"), pi::measureWords().join(QStringLiteral(", "))));
    pi::TrendQuery q;
    if (!all) q.ovens = {ovenArgument(args.at(0), platform).name};
    const DateRange range = dateRangeArgument(args.at(all ? 0 : 1), args.at(all ? 1 : 2));
    q.from = range.from;
    q.to = range.to;
    q.measure = *measure;
    // A date is YYYY-MM-DD and has no colon, so splitting on ':' gives exactly two parts for
    // FROM:TO; any other count is a usage error.
    if (args.isSet("baseline")) {
        const QStringList days = args.value("baseline").split(u':');
        if (days.size() != 2) usage(QStringLiteral("--baseline takes FROM:TO"));
        q.baselineFrom = dateArgument(days.at(0));
        q.baselineTo = dateArgument(days.at(1));
    }
    // The index is opened only after every argument check, so a usage error never touches the
    // index.
    const OpenIndex o = openIndex(platform.programFolder(), platform);
    q.schedule = indexSchedule(o, args.value("schedule"));
    // Only the cure measure needs a schedule; the other measures run with none.
    if (q.measure == pi::Measure::Cure && !q.schedule)
        throw Error(QStringLiteral("The cure needs a cure schedule; %1 holds none.")
                        .arg(zunel::analysis::scheduleFileName()));
    // Every oven is every oven the index holds; the live recordings' folder is none.
    if (all) q.ovens = o.index->ovens();
    // The measure is set first, so a trend that is never run still reports it. runTrend is skipped
    // only when --all finds no oven in the index, and then points, flagged and runs all come out
    // empty.
    pi::Trend t;
    t.measure = q.measure;
    if (!all || !q.ovens.isEmpty()) t = pi::runTrend(*o.index, q);
    QStringList written;
    if (args.isSet("out")) {
        // As in the window: never over a file of the archive; naming a file that exists elsewhere
        // is the answer to the window's question.
        const QString file = QFileInfo(args.value("out")).absoluteFilePath();
        // The kind comes from the lowercased suffix, so "TREND.XLSX" gives "xlsx". A suffix that
        // names no export kind skips the archive check and goes straight to exportTrendFile.
        const std::optional<zunel::report::ExportKind> kind =
            zunel::report::exportKindNamed(QFileInfo(file).suffix().toLower());
        if (kind) {
            const zunel::report::SaveTarget target =
                zunel::report::checkSaveTarget(file, *kind, zunel::archiveFolderOf(platform.programFolder()));
            if (!target.mayWrite()) throw Error(target.refusal);
        }
        written = pi::exportTrendFile(t, q, file, platform.decimalSeparator()).written;
    }
    QJsonArray points, flagged, runs;
    // t.flagged and t.runs hold positions in t.points. Each point is marked with both flags here,
    // and the flagged and runs arrays below repeat those points in full.
    for (int i = 0; i < t.points.size(); ++i) {
        QJsonObject p = pointJson(t.points.at(i));
        p.insert(QStringLiteral("flagged"), t.flagged.contains(i));
        p.insert(QStringLiteral("run"), t.runs.contains(i));
        points.append(p);
    }
    for (int i : t.flagged)
        flagged.append(pointJson(t.points.at(i)));
    for (int i : t.runs)
        runs.append(pointJson(t.points.at(i)));
    QJsonValue limits = QJsonValue::Null;
    if (t.limits)
        limits = QJsonObject{{QStringLiteral("lower"), t.limits->lower},
                             {QStringLiteral("upper"), t.limits->upper},
                             {QStringLiteral("sigma"), t.limits->sigma},
                             {QStringLiteral("movingRange"), t.limits->movingRange},
                             {QStringLiteral("overallSigma"), t.limits->overallSigma},
                             {QStringLiteral("baselineCycles"), t.limits->count}};
    // Messages come from the index update, not from platform.messages as in cycle and cure.
    const QJsonObject out{
        {QStringLiteral("measure"), pi::measureWord(t.measure)},
        {QStringLiteral("schedule"),
         q.schedule ? QJsonValue(q.schedule->name) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("points"), points},
        {QStringLiteral("centre"), t.limits ? QJsonValue(t.limits->centre) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("limits"), limits},
        {QStringLiteral("flagged"), flagged},
        {QStringLiteral("runs"), runs},
        {QStringLiteral("cpk"), orNull(t.cpk)},
        {QStringLiteral("ppk"), orNull(t.ppk)},
        {QStringLiteral("written"), QJsonArray::fromStringList(written)},
        {QStringLiteral("messages"), QJsonArray::fromStringList(o.update.messages)}};
    writeJson(out);
    return 0;
}

// Takes FROM TO; every other filter is optional. --oven is reduced to the oven's name, and a bad
// oven is an error naming the ovens there are.
int runFind(const Arguments& args, FixedPlatform& platform) {
    namespace pi = zunel::plantindex;
    args.expectCount(2);
    pi::SearchQuery q;
    const DateRange range = dateRangeArgument(args.at(0), args.at(1));
    q.from = range.from;
    q.to = range.to;
    if (args.isSet("oven")) q.ovens = {ovenArgument(args.value("oven"), platform).name};
    q.verdict = args.value("verdict");
    // Checked before the index opens, so a wrong verdict never starts an update.
    if (!q.verdict.isEmpty() &&
        !QStringList{QStringLiteral("ok"), QStringLiteral("under"), QStringLiteral("over")}.contains(
            q.verdict))
        usage(QStringLiteral("'%1' is no verdict (ok, under or over)").arg(q.verdict));
    q.batch = args.value("batch");
    q.product = args.value("product");
    q.text = args.value("text");
    const OpenIndex o = openIndex(platform.programFolder(), platform);
    const std::optional<zunel::analysis::CureSchedule> schedule = indexSchedule(o, args.value("schedule"));
    // The query carries only the schedule's key, not the schedule. With no schedule in the file,
    // q.schedule keeps its default.
    if (schedule) q.schedule = pi::scheduleKey(*schedule);
    QJsonArray cycles;
    // Invalid start and end times, missing optional values, and empty verdict and error texts are
    // all printed as null.
    for (const pi::IndexedCycle& c : o.index->find(q))
        cycles.append(
            QJsonObject{{QStringLiteral("oven"), c.oven},
                        {QStringLiteral("file"), c.file},
                        {QStringLiteral("start"), c.start.isValid() ? QJsonValue(wallClockText(c.start))
                                                                    : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("end"),
                         c.end.isValid() ? QJsonValue(wallClockText(c.end)) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("seconds"), c.seconds},
                        {QStringLiteral("setPoint"), orNull(c.setPoint)},
                        {QStringLiteral("consumption"), orNull(c.consumption)},
                        {QStringLiteral("rating"), c.rating},
                        {QStringLiteral("maxT1"), orNull(c.maxT1)},
                        {QStringLiteral("cure"), orNull(c.cure)},
                        {QStringLiteral("verdict"), textOrNull(c.verdict)},
                        {QStringLiteral("product"), c.fields.product},
                        {QStringLiteral("line"), c.fields.line},
                        {QStringLiteral("batch"), c.fields.batch},
                        {QStringLiteral("operator"), c.fields.operatorName},
                        {QStringLiteral("error"), textOrNull(c.error)}});
    const QJsonObject out{{QStringLiteral("cycles"), cycles},
                          {QStringLiteral("schedule"), schedule ? QJsonValue(schedule->name)
                                                                : QJsonValue(QJsonValue::Null)},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(o.update.messages)}};
    writeJson(out);
    return 0;
}

} // namespace

QList<Command> indexCommands() {
    // A single option object is shared by trend and find. No command here sets draws.
    const QCommandLineOption schedule =
        valueOption("schedule", "NAME", "The cure schedule for cure and verdict (default: the first).");
    return {
        {.name = QStringLiteral("index"),
         .syntax = QStringLiteral("PROGRAM_FOLDER"),
         .description = QStringLiteral("Brings the cycle index in line with the archive's files."),
         .options = {flag("rebuild", "Reads every cycle file again.")},
         .run = runIndex},
        {.name = QStringLiteral("trend"),
         .syntax = QStringLiteral("OVEN|--all FROM TO --measure M"),
         .description =
             QStringLiteral("One point per cycle with the centre line and control limits (mean ± 3 sigma "
                            "of the moving range), the points beyond them and the runs."),
         .options = {flag("all", "Every oven."),
                     valueOption("measure", "M",
                                 "cure, maxT1, maxPart, atTemperature, consumption, duration or rating."),
                     valueOption("baseline", "FROM:TO",
                                 "The days the limits are taken from (default: the range)."),
                     schedule,
                     valueOption("out", "FILE.csv|FILE.xlsx", "Also writes the trend to this file.")},
         .run = runTrend},
        {.name = QStringLiteral("find"),
         .syntax = QStringLiteral("FROM TO"),
         .description = QStringLiteral("The cycles of every oven started between two dates, filtered."),
         .options = {valueOption("oven", "O", "Only this oven."),
                     valueOption("verdict", "ok|under|over", "Only cycles of this verdict."),
                     valueOption("batch", "B", "Only this paint batch."),
                     valueOption("product", "P", "Only this product."),
                     valueOption("text", "T", "A part of the file name, report fields or notes."), schedule},
         .run = runFind}};
}

} // namespace zunel::cli
