// `scan`, `list` and `import`: an oven's cycles as the archive browser shows them, and the import
// of a controller's drive.
#include "common.h"

#include "archive/curemeasures.h"
#include "archive/importer.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "plantindex/feed.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace zunel::cli {

namespace {

// Returns JSON null for a missing record; otherwise a five-number array in the order year, month,
// day, hour, minute. For example, a record of the 7th day of month 3 at 14:05 gives [year, 3, 7,
// 14, 5].
QJsonValue recordJson(const std::optional<zunel::archive::CycleRecord>& r) {
    if (!r) return QJsonValue::Null;
    return QJsonArray{r->year, r->month, r->day, r->hour, r->minute};
}

// Each scan message goes to the platform before the scan is returned, so it is already in
// platform.messages when a command writes its output.
zunel::archive::OvenScan scanFolder(const QString& folder, const Session& session,
                                    zunel::FixedPlatform& platform) {
    zunel::archive::OvenScan scan = zunel::archive::scanOven(folder, platform.today(), session.language);
    for (const QString& m : scan.messages)
        platform.showMessage(m);
    return scan;
}

// Takes exactly one positional argument, the oven. The session is started before the scan so that
// the scan gets the loaded language. Optional fields of each summary are written as JSON null,
// never left out, so every entry has the same keys.
int runScan(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(1);
    Session session;
    startSession(session, platform);
    const zunel::archive::OvenScan scan =
        scanFolder(ovenArgument(args.at(0), platform).folder, session, platform);
    QJsonArray summaries;
    for (const auto& s : scan.summaries) {
        summaries.append(QJsonObject{
            {QStringLiteral("file"), s.fileName},
            {QStringLiteral("number"), s.number},
            {QStringLiteral("startDate"),
             s.startDate ? QJsonValue(s.startDate->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("startTime"), s.startTime},
            {QStringLiteral("start"), recordJson(s.start)},
            {QStringLiteral("end"), recordJson(s.end)},
            {QStringLiteral("endTime"),
             s.endTime ? QJsonValue(QJsonArray::fromStringList(*s.endTime)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("consumption"), orNull(s.consumption)},
            {QStringLiteral("setTemperature"), orNull(s.setTemperature)},
        });
    }
    const QJsonObject out{{QStringLiteral("summaries"), summaries},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeJson(out);
    return 0;
}

// Takes OVEN FROM TO. The oven and the dates are checked before the session starts, so a bad
// argument fails before the settings are read or any message is shown.
int runList(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(3);
    const QString folder = ovenArgument(args.at(0), platform).folder;
    const auto [from, to] = dateRangeArgument(args.at(1), args.at(2));
    Session session;
    startSession(session, platform);
    const zunel::archive::OvenScan scan = scanFolder(folder, session, platform);
    // One cache serves the rating callback for every summary of this listing, so measures are
    // shared across entries and are not kept between runs.
    zunel::archive::CureMeasureCache cache;
    zunel::archive::CycleListing listing;
    QJsonValue error = QJsonValue::Null;
    // An Error from buildListing does not stop the command. The listing stays default-built, so
    // entries and timeline come out empty, the error text goes into the "error" field, and the
    // exit code stays 0.
    try {
        listing = zunel::archive::buildListing(scan.summaries, from, to, session.language, platform,
                                               [&](const zunel::archive::CycleSummary& s) {
                                                   return zunel::archive::cycleRating(s, folder, cache);
                                               });
    } catch (const Error& e) {
        error = e.text();
    }
    // Listing messages come after the scan's messages, so platform.messages keeps the order in
    // which they arose.
    for (const QString& m : listing.messages)
        platform.showMessage(m);
    QJsonArray entries, timeline;
    for (const auto& e : listing.entries)
        entries.append(QJsonObject{{QStringLiteral("caption"), e.caption},
                                   {QStringLiteral("notes"), e.notes},
                                   {QStringLiteral("info"), e.info},
                                   {QStringLiteral("name"), e.name},
                                   {QStringLiteral("progress"), e.progress}});
    for (const auto& t : listing.timeline)
        timeline.append(QJsonObject{{QStringLiteral("start"), t.start.toString(Qt::ISODate)},
                                    {QStringLiteral("end"), t.end.toString(Qt::ISODate)},
                                    {QStringLiteral("hint"), t.hint}});
    const QJsonObject out{{QStringLiteral("entries"), entries},
                          {QStringLiteral("footer"), listing.footer},
                          {QStringLiteral("consumption"), listing.consumptionText},
                          {QStringLiteral("dateButton"), listing.dateButton},
                          {QStringLiteral("timeline"), timeline},
                          {QStringLiteral("error"), error},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeJson(out);
    return 0;
}

// The import of one drive root into the program folder. The root is given rather than searched
// for, but it must still carry the marker, as the window would require.
int runImport(const Arguments& args, FixedPlatform& platform) {
    // The program folder must exist before the session starts, because the settings, the archive
    // and the index all live in it.
    args.expectCount(1);
    if (!QFileInfo(platform.programFolder()).isDir())
        usage(QStringLiteral("'%1' is not a folder").arg(platform.programFolder()));
    Session session;
    startSession(session, platform);
    const QString& root = args.at(0);
    // Text 44 of the loaded language is used when it has one; an empty line falls back to the
    // built-in English message, which names the marker that was looked for.
    if (!zunel::archive::holdsDriveMarker(root)) {
        const QString line = session.language.line(44);
        throw Error(line.isEmpty() ? QStringLiteral("No oven data drive: '%1' holds no %2")
                                         .arg(root, zunel::archive::driveMarkerName())
                                   : line);
    }
    // The decimal separator is passed on because the import converts the drive's files into the
    // archive form, which depends on it.
    const zunel::archive::ImportResult result =
        zunel::archive::importDrive(root, platform.programFolder(), platform.decimalSeparator());
    QJsonArray files;
    for (const auto& f : result.files)
        files.append(QJsonObject{{QStringLiteral("file"), f.file},
                                 {QStringLiteral("oven"), f.oven},
                                 {QStringLiteral("archived"), f.archived},
                                 {QStringLiteral("alreadyArchived"), f.alreadyArchived},
                                 {QStringLiteral("backedUp"), f.backedUp},
                                 {QStringLiteral("message"), f.message},
                                 {QStringLiteral("leftOnDrive"), textOrNull(f.leftReason)}});
    // The files left on the drive are also listed on their own, with their reasons, apart from the
    // per-file "leftOnDrive" field.
    QJsonArray left;
    for (const auto& l : result.leftOnDrive())
        left.append(QJsonObject{{QStringLiteral("file"), l.file}, {QStringLiteral("reason"), l.reason}});
    for (const QString& m : result.messages())
        platform.showMessage(m);
    // A stopping error is shown as an error, not as a message, but it still ends up in the JSON
    // "error" field below.
    if (!result.error.isEmpty()) platform.showError(result.error);
    // What was filed before a stop is filed: the index gets it all the same.
    const QJsonValue index =
        feedJson(zunel::plantindex::feedImport(platform.programFolder(), result, platform.today()), platform);
    const QJsonObject out{{QStringLiteral("files"), files},
                          {QStringLiteral("leftOnDrive"), left},
                          {QStringLiteral("index"), index},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
                          {QStringLiteral("error"), textOrNull(result.error)}};
    writeJson(out);
    // A stopped import still reports what it did; the exit code tells scripts it stopped.
    if (!result.error.isEmpty()) throw Error(result.error);
    return 0;
}

} // namespace

// Three commands, none with options of its own, so their usage lines show only their syntax.
QList<Command> archiveCommands() {
    return {{.name = QStringLiteral("scan"),
             .syntax = QStringLiteral("OVEN"),
             .description = QStringLiteral("Summarises the cycles of an oven."),
             .run = runScan},
            {.name = QStringLiteral("list"),
             .syntax = QStringLiteral("OVEN FROM TO"),
             .description = QStringLiteral("Lists the cycles of an oven started between two dates."),
             .run = runList},
            {.name = QStringLiteral("import"),
             .syntax = QStringLiteral("DRIVE_ROOT"),
             .description = QStringLiteral("Imports the cycles of a controller's drive."),
             .run = runImport}};
}

} // namespace zunel::cli
