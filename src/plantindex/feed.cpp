#include "plantindex/feed.h"

#include "cycle/cyclefile.h"
#include "cycle/rowclock.h"
#include "report/fieldstore.h"
#include "shell/error.h"
#include "shell/platform.h"
#include "shell/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace zunel::plantindex {

namespace {

// Opens the index of the program folder on the calling thread, runs work on it and closes it.
// Whatever goes wrong, from the settings file to the last statement, is kept as the result's error.
template <class Work> FeedResult withIndex(const QString& programFolder, Work&& work) {
    FeedResult result;
    try {
        const IndexSettings settings = readIndexSettings(programFolder);
        result.index = describe(settings);
        PlantIndex index(settings);
        index.open();
        result.messages = index.messages();
        work(index, result);
        result.fed = true;
    } catch (const Error& e) {
        result.error = e.text();
    }
    return result;
}

bool sameFolder(const QString& a, const QString& b) {
    const auto path = [](const QString& folder) {
        const QFileInfo info(folder);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return path(a) == path(b);
}

} // namespace

FeedResult feedImport(const QString& programFolder, const archive::ImportResult& import, const QDate& today) {
    QMap<QString, QStringList> filed; // by oven
    for (const archive::ImportedFile& f : import.files)
        if (f.archived && !f.oven.isEmpty()) filed[f.oven].append(f.file);
    if (filed.isEmpty()) return {};
    const QString data = archiveFolderOf(programFolder);
    try {
        // An index of a shared archive follows that archive, not this workstation's Data folder.
        if (!sameFolder(readIndexSettings(programFolder).archiveFolder, data)) return {};
    } catch (const Error&) {
        // Told by withIndex below.
    }
    return withIndex(programFolder, [&](PlantIndex& index, FeedResult& result) {
        const QVector<analysis::CureSchedule> schedules = programSchedules(programFolder);
        for (auto it = filed.cbegin(); it != filed.cend(); ++it) {
            index.updateFiles(data + it.key(), it.value(), schedules, today);
            result.cycles += static_cast<int>(it.value().size());
        }
    });
}

CycleFields cycleFields(const report::ReportFields& fields) {
    return {fields.product, fields.line, fields.batch, fields.operatorName, QString()};
}

FeedResult feedFields(const QString& programFolder, const QStringList& cycleFiles,
                      const report::ReportFields& fields) {
    if (!report::stated(fields) || cycleFiles.isEmpty()) return {};
    report::FieldStore store(programFolder);
    int kept = 0;
    try {
        for (const QString& path : cycleFiles) {
            const QFileInfo file(path);
            const QString identity = cycle::cycleIdentity(cycle::readCycleBuffer(path));
            if (identity.isEmpty()) continue;
            store.put(file.absoluteDir().dirName(), identity, file.fileName(), fields);
            ++kept;
        }
    } catch (const Error& e) {
        FeedResult failed;
        failed.error = e.text();
        return failed;
    }
    if (kept == 0) return {};
    // Opening the index writes what the store holds for it, these fields among them.
    FeedResult result = withIndex(programFolder, [&](PlantIndex&, FeedResult& r) { r.cycles = kept; });
    if (!result.fed) result.fieldsKeptIn = store.path();
    return result;
}

FeedResult checkIndex(const QString& programFolder) {
    try {
        // Opening the embedded index makes it: a workstation that never uses it gets no file.
        if (readIndexSettings(programFolder).engine == Engine::Sqlite) return {};
    } catch (const Error&) {
        // Told by withIndex below.
    }
    return withIndex(programFolder, [](PlantIndex&, FeedResult&) {});
}

QString missedFeedText(const FeedResult& result) {
    if (!result.fieldsKeptIn.isEmpty())
        return texts::tr("The cycle index could not be reached now; the report fields are kept in %1 and "
                         "reach the index when it is opened again. %2")
            .arg(result.fieldsKeptIn, result.error);
    return texts::tr("The cycle index could not be updated now; it catches up at its next update. %1")
        .arg(result.error);
}

} // namespace zunel::plantindex
