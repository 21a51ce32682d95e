// The companion's commands of the cycle index: `index` brings it in line with the files, `trend`
// and `find` answer from it.
#include "common.h"

#include "analysis/cureschedule.h"
#include "plantindex/plantindex.h"
#include "plantindex/trend.h"
#include "report/exportcycle.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace zunel::cli {

namespace {

// The index of the program folder, brought in line with the files before it answers, and the
// schedules its cure and verdicts are taken under.
struct OpenIndex {
    std::unique_ptr<zunel::plantindex::PlantIndex> index;
    QVector<zunel::analysis::CureSchedule> schedules;
    zunel::plantindex::UpdateResult update;
};

OpenIndex openIndex(const QString& programFolder, const zunel::FixedPlatform& platform,
                    bool rebuild = false, bool mustUpdate = false) {
    namespace pi = zunel::plantindex;
    OpenIndex o;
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
    for (const auto& s : o.schedules)
        if (name.isEmpty() || s.name == name) return s;
    if (!name.isEmpty()) usage(QStringLiteral("no cure schedule named '%1'").arg(name));
    return std::nullopt;
}

QJsonValue optionalJson(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// The command's own options as name -> value ("" for a flag); an option it does not take is a usage error.
QHash<QString, QString> commandOptions(const Invocation& inv, const QStringList& names) {
    QHash<QString, QString> out;
    for (const QString& option : inv.options) {
        const QString name = option.section(u'=', 0, 0).mid(2);
        if (!names.contains(name)) usage(QStringLiteral("unknown option %1").arg(option));
        out.insert(name, option.section(u'=', 1));
    }
    return out;
}

} // namespace

int runIndex(const Invocation& inv, zunel::FixedPlatform& platform) {
    const QHash<QString, QString> options = commandOptions(inv, {QStringLiteral("rebuild")});
    if (inv.arguments.size() != 1) usage(QStringLiteral("usage: zunel-cli index PROGRAM_FOLDER [--rebuild]"));
    const QString folder = zunel::withTrailingSlash(QFileInfo(inv.arguments.first()).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) usage(QStringLiteral("'%1' is not a folder").arg(folder));
    const OpenIndex o = openIndex(folder, platform, options.contains(QStringLiteral("rebuild")), true);
    const zunel::plantindex::UpdateResult& r = o.update;
    const QJsonObject out{{QStringLiteral("index"), zunel::plantindex::describe(o.index->settings())},
                          {QStringLiteral("added"), r.added},
                          {QStringLiteral("changed"), r.changed},
                          {QStringLiteral("removed"), r.removed},
                          {QStringLiteral("unchanged"), r.unchanged},
                          {QStringLiteral("cycles"), o.index->cycleCount()},
                          {QStringLiteral("incomplete"), QJsonArray::fromStringList(r.incomplete)},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(r.messages)}};
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

QJsonObject pointJson(const zunel::plantindex::TrendPoint& p) {
    return QJsonObject{{QStringLiteral("oven"), p.oven},
                       {QStringLiteral("file"), p.file},
                       {QStringLiteral("start"), wallClockText(p.start)},
                       {QStringLiteral("value"), p.value}};
}

int runTrend(const Invocation& inv, zunel::FixedPlatform& platform) {
    namespace pi = zunel::plantindex;
    const QHash<QString, QString> options =
        commandOptions(inv, {QStringLiteral("all"), QStringLiteral("measure"), QStringLiteral("baseline"),
                             QStringLiteral("schedule"), QStringLiteral("out")});
    const bool all = options.contains(QStringLiteral("all"));
    if (inv.arguments.size() != (all ? 2 : 3) || !options.contains(QStringLiteral("measure")))
        usage(QStringLiteral("usage: zunel-cli trend OVEN|--all FROM TO --measure M [--baseline FROM:TO] "
                             "[--schedule NAME] [--out FILE.csv|FILE.xlsx]"));
    const std::optional<pi::Measure> measure = pi::measureNamed(options.value(QStringLiteral("measure")));
    if (!measure)
        usage(QStringLiteral("'%1' is no measure (%2)")
                  .arg(options.value(QStringLiteral("measure")),
                       pi::measureWords().join(QStringLiteral(", "))));
    pi::TrendQuery q;
    if (!all) q.ovens = {ovenArgument(inv.arguments.first(), platform).name};
    q.from = dateArgument(inv.arguments.at(all ? 0 : 1));
    q.to = dateArgument(inv.arguments.at(all ? 1 : 2));
    if (q.from > q.to) usage(QStringLiteral("FROM must not be after TO"));
    q.measure = *measure;
    if (options.contains(QStringLiteral("baseline"))) {
        const QStringList days = options.value(QStringLiteral("baseline")).split(u':');
        if (days.size() != 2) usage(QStringLiteral("--baseline takes FROM:TO"));
        q.baselineFrom = dateArgument(days.at(0));
        q.baselineTo = dateArgument(days.at(1));
    }
    const OpenIndex o = openIndex(platform.programFolder(), platform);
    q.schedule = indexSchedule(o, options.value(QStringLiteral("schedule")));
    if (q.measure == pi::Measure::Cure && !q.schedule)
        throw Error(QStringLiteral("The cure needs a cure schedule; %1 holds none.")
                        .arg(zunel::analysis::scheduleFileName()));
    // Every oven is every oven the index holds; the live recordings' folder is none.
    if (all) q.ovens = o.index->ovens();
    const pi::Trend t = all && q.ovens.isEmpty() ? pi::Trend{q.measure, {}, {}, {}, {}} : pi::runTrend(*o.index, q);
    QStringList written;
    if (options.contains(QStringLiteral("out"))) {
        // As in the window: never over a file of the archive; naming a file that exists elsewhere
        // is the answer to the window's question.
        const QString file = QFileInfo(options.value(QStringLiteral("out"))).absoluteFilePath();
        const std::optional<zunel::report::ExportKind> kind =
            zunel::report::exportKindNamed(QFileInfo(file).suffix().toLower());
        if (kind) {
            const zunel::report::SaveTarget target =
                zunel::report::checkSaveTarget(file, *kind, zunel::archiveFolderOf(platform.programFolder()));
            if (!target.mayWrite()) throw Error(target.refusal);
        }
        written = pi::exportTrendFile(t, q, file, platform.decimalSeparator()).written;
    }
    QJsonArray points, flagged;
    for (int i = 0; i < t.points.size(); ++i) {
        QJsonObject p = pointJson(t.points.at(i));
        p.insert(QStringLiteral("flagged"), t.flagged.contains(i));
        points.append(p);
    }
    for (int i : t.flagged)
        flagged.append(pointJson(t.points.at(i)));
    QJsonValue limits = QJsonValue::Null;
    if (t.limits)
        limits = QJsonObject{{QStringLiteral("lower"), t.limits->lower},
                             {QStringLiteral("upper"), t.limits->upper},
                             {QStringLiteral("sigma"), t.limits->sigma},
                             {QStringLiteral("baselineCycles"), t.limits->count}};
    const QJsonObject out{
        {QStringLiteral("measure"), pi::measureWord(t.measure)},
        {QStringLiteral("schedule"),
         q.schedule ? QJsonValue(q.schedule->name) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("points"), points},
        {QStringLiteral("centre"), t.limits ? QJsonValue(t.limits->centre) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("limits"), limits},
        {QStringLiteral("flagged"), flagged},
        {QStringLiteral("cpk"), optionalJson(t.cpk)},
        {QStringLiteral("written"), QJsonArray::fromStringList(written)},
        {QStringLiteral("messages"), QJsonArray::fromStringList(o.update.messages)}};
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

int runFind(const Invocation& inv, zunel::FixedPlatform& platform) {
    namespace pi = zunel::plantindex;
    const QHash<QString, QString> options =
        commandOptions(inv, {QStringLiteral("oven"), QStringLiteral("verdict"), QStringLiteral("batch"),
                             QStringLiteral("product"), QStringLiteral("text"), QStringLiteral("schedule")});
    if (inv.arguments.size() != 2)
        usage(
            QStringLiteral("usage: zunel-cli find FROM TO [--oven O] [--verdict V] [--batch B] [--product P] "
                           "[--text T] [--schedule NAME]"));
    pi::SearchQuery q;
    q.from = dateArgument(inv.arguments.at(0));
    q.to = dateArgument(inv.arguments.at(1));
    if (q.from > q.to) usage(QStringLiteral("FROM must not be after TO"));
    if (options.contains(QStringLiteral("oven")))
        q.ovens = {ovenArgument(options.value(QStringLiteral("oven")), platform).name};
    q.verdict = options.value(QStringLiteral("verdict"));
    if (!q.verdict.isEmpty() &&
        !QStringList{QStringLiteral("ok"), QStringLiteral("under"), QStringLiteral("over")}.contains(
            q.verdict))
        usage(QStringLiteral("'%1' is no verdict (ok, under or over)").arg(q.verdict));
    q.batch = options.value(QStringLiteral("batch"));
    q.product = options.value(QStringLiteral("product"));
    q.text = options.value(QStringLiteral("text"));
    const OpenIndex o = openIndex(platform.programFolder(), platform);
    const std::optional<zunel::analysis::CureSchedule> schedule =
        indexSchedule(o, options.value(QStringLiteral("schedule")));
    if (schedule) q.schedule = schedule->name;
    QJsonArray cycles;
    for (const pi::IndexedCycle& c : o.index->find(q))
        cycles.append(QJsonObject{
            {QStringLiteral("oven"), c.oven},
            {QStringLiteral("file"), c.file},
            {QStringLiteral("start"),
             c.start.isValid() ? QJsonValue(wallClockText(c.start)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("end"),
             c.end.isValid() ? QJsonValue(wallClockText(c.end)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("seconds"), c.seconds},
            {QStringLiteral("setPoint"), optionalJson(c.setPoint)},
            {QStringLiteral("consumption"), optionalJson(c.consumption)},
            {QStringLiteral("rating"), c.rating},
            {QStringLiteral("maxT1"), optionalJson(c.maxT1)},
            {QStringLiteral("cure"), optionalJson(c.cure)},
            {QStringLiteral("verdict"),
             c.verdict.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.verdict)},
            {QStringLiteral("product"), c.fields.product},
            {QStringLiteral("line"), c.fields.line},
            {QStringLiteral("batch"), c.fields.batch},
            {QStringLiteral("operator"), c.fields.operatorName},
            {QStringLiteral("error"),
             c.error.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.error)}});
    const QJsonObject out{{QStringLiteral("cycles"), cycles},
                          {QStringLiteral("schedule"),
                           q.schedule.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.schedule)},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(o.update.messages)}};
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

} // namespace zunel::cli
