#pragma once

#include "analysis/cureschedule.h"
#include "archive/curemeasures.h"
#include "plantindex/facts.h"
#include "plantindex/settings.h"
#include "plantindex/trend.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// The plant's index: every cycle of the archive with the facts the list, the rating and the
// reports state of it, in an SQLite file of the program folder or in a PostgreSQL database that
// several workstations share. The cycle files stay the truth: the index is derived from them,
// follows them by size and modification time, and can always be built again.
namespace zunel::plantindex {

struct UpdateResult {
    int added = 0, changed = 0, removed = 0, unchanged = 0;
    // Files read but not whole (their reason kept with the entry), by name.
    QStringList incomplete;
    // Said to the user: a damaged index rebuilt, a setting not taken.
    QStringList messages;
};

// Called after each file read; false stops the update (what was written stays).
using UpdateProgress = std::function<bool(int done, int total)>;

// The report fields of a cycle, as the last report of it gave them.
struct CycleFields {
    QString product, line, batch, operatorName, notes;
};

// One cycle as a search finds it.
struct IndexedCycle {
    QString oven, file;
    std::optional<QDate> day;
    QDateTime start, end;
    qint64 seconds = 0;
    std::optional<double> setPoint, consumption, maxT1, maxPart, cure;
    int rating = 0;
    QString verdict; // "ok", "under", "over" under the search's schedule; empty when none
    CycleFields fields;
    QString error;
};

struct SearchQuery {
    QDate from, to;         // start dates, both included
    QStringList ovens;      // none: every oven
    QString verdict;        // "ok", "under" or "over" under the schedule; empty: any
    QString schedule;       // the cure schedule the verdict and cure are taken under (its scheduleKey)
    QString product, batch; // exact; empty: any
    QString text;           // a part of the file name, report fields or notes, any case; empty: any
};

class PlantIndex {
public:
    explicit PlantIndex(IndexSettings settings);
    ~PlantIndex();
    PlantIndex(const PlantIndex&) = delete;
    PlantIndex& operator=(const PlantIndex&) = delete;

    // Connects and sets up the tables. An SQLite index that is damaged is replaced by an empty
    // one, and messages() says so; the next update fills it. Throws Error when the database
    // cannot be reached (the text names it, never the password). Use from one thread only.
    void open();
    const IndexSettings& settings() const { return settings_; }
    QStringList messages() const { return messages_; }

    // Brings the index in line with the archive folder: reads new and changed files (by size and
    // modification time), drops removed ones. rebuild: reads every file again. Schedules other
    // than those the index was made with count as a change of every file.
    UpdateResult update(const QVector<analysis::CureSchedule>& schedules, const QDate& today,
                        bool rebuild = false, const UpdateProgress& progress = {});
    // Reads the given files of one oven folder at once, as an import files them.
    UpdateResult updateFiles(const QString& ovenFolder, const QStringList& files,
                             const QVector<analysis::CureSchedule>& schedules, const QDate& today);

    int cycleCount();
    QVector<IndexedCycle> find(const SearchQuery& query);
    // The measure of every cycle of the ovens (none: all) started from..to, by start. Cure is taken
    // under the named schedule.
    QVector<TrendPoint> trendPoints(const QStringList& ovens, const QDate& from, const QDate& to,
                                    Measure measure, const QString& schedule);
    // The ovens the index holds, in name order; the live recordings' folder is no oven.
    QStringList ovens();

    // The archive list's kept measures and summaries of an oven folder's files, taken into cache,
    // so that choosing the oven reads only files that changed since. Nothing is taken for a
    // folder outside the archive folder the index covers.
    void loadListFacts(const QString& ovenFolder, archive::CureMeasureCache& cache);
    // Keeps what the cache measured or summarised since. A file the index has not read whole (new
    // or changed) gets an entry that the next update reads.
    void keepListFacts(const QVector<archive::CureMeasureCache::Kept>& kept);

    // Keeps the report fields a report gave a cycle, under its oven and identity
    // (cycle::cycleIdentity); file is its name then. They outlive a rebuild.
    void setFields(const QString& oven, const QString& identity, const QString& file, const CycleFields& fields);

private:
    struct Database;
    // Writes the fields the program folder's report::FieldStore holds that the index may not have
    // yet (given while it was away; all of them into an index made anew); a store that cannot be
    // read is said in messages().
    void takeStoredFields(bool all);
    // Makes the tables when they are not those of this version; true when it made them.
    bool setUp();
    void write(const QVector<CycleFacts>& facts);
    // The oven of a folder under the archive folder; empty for any other folder.
    QString ovenOf(const QString& ovenFolder) const;

    IndexSettings settings_;
    QString connection_;
    QStringList messages_;
};

// The index of a program folder (with a trailing slash), opened on the calling thread. Throws
// Error naming why it cannot be opened.
std::unique_ptr<PlantIndex> openIndex(const QString& programFolder);
// The same, for work that only profits from the index (the archive list's kept facts): an index
// found unreachable is not tried again for a minute, so such work does not wait on a server that
// is away every time it runs.
std::unique_ptr<PlantIndex> openIndexUnlessAway(const QString& programFolder);

// The schedules of the program folder's schedule file (with a trailing slash); none without one.
QVector<analysis::CureSchedule> programSchedules(const QString& programFolder);

// A trend as the page and the companion ask for it.
struct TrendQuery {
    QStringList ovens; // none: every oven
    QDate from, to;
    Measure measure = Measure::Cure;
    std::optional<QDate> baselineFrom, baselineTo; // none: the whole range
    // Cure is taken under it, and capability is stated against it (toleranceOf).
    std::optional<analysis::CureSchedule> schedule;
};
// The tolerance a measure is held to under the query's schedule (none without one).
Tolerance toleranceOf(Measure measure, const std::optional<analysis::CureSchedule>& schedule);
// Throws Error for a baseline whose first day is after its last.
Trend runTrend(PlantIndex& index, const TrendQuery& query);

} // namespace zunel::plantindex
