#pragma once

#include "archive/summaries.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel

namespace zunel::archive {

class CureMeasureCache;

struct ListEntry {
    QString caption;
    QString notes;
    QString info;
    QString name; // the cycle's file name
    int progress = 0;
};

struct TimelineSection {
    QDateTime start, end;
    QString hint;
    QString name; // the file name of the entry it stands for
};

// The cycle list of a date range with everything shown around it.
struct CycleListing {
    QVector<ListEntry> entries;
    QVector<TimelineSection> timeline;
    QString footer;
    double consumption = 0;
    QString consumptionText; // the total in the general number format
    QString dateButton;
    QStringList messages; // one per cycle that could not be rated, naming its file and why
};

// Lists the cycles that started from `from` to `to` (both included). `rating` gives the rating
// bar of an entry's file name (0..100). A cycle whose rating fails (an odd last line, a field
// that is no number) is listed all the same with an empty bar, and a message names its file:
// one odd file must not take the list of the good ones down with it.
// The caption of a list entry (a cycle's date, a recording's date, a live channel's name): the
// text in bold red, escaped, optionally followed by a line break.
QString entryCaption(const QString& text, bool lineBreak = false);
// The start and end lines of a list entry's notes (a cycle's, a recording's): each label in bold,
// its time after it; the end may be empty while a recording is still written.
QString entryTimes(const QString& startLabel, const QString& start, const QString& endLabel,
                   const QString& end);

// The unit of a cycle file's consumption figures, read from its first data row's heating type:
// "kWh" for an electric oven, "kg" of fuel for an oil or gas oven, nothing when the row cannot
// tell. An oven's cycles share their heating, so one file names the unit of the oven's total.
QString consumptionUnit(const QString& cyclePath);

CycleListing buildListing(const QVector<CycleSummary>& summaries, const QDate& from, const QDate& to,
                          const LanguageTable& language, const Platform& platform,
                          const std::function<int(const CycleSummary&)>& rating);

// How a cycle file rates: the time from reaching its set temperature to its end as a share of its
// programmed time. The list's bar and every report that states a rating read it from here.
struct CycleRating {
    int heldSeconds = 0;       // from reaching the set point to the end of the file
    int programmedSeconds = 0; // measured only once the set point is reached, 0 before
    int percent = 0;           // 0..100
};

// The rating of the cycle file at path whose first data row gives setTemperature (field 48 as
// written, as CycleSummary holds it). No set temperature, or one that is no number, rates 0.
// Throws Error when the set temperature lies beyond any temperature or a measure stops at a bad
// field or an unreadable file.
CycleRating rateCycle(const QString& path, const std::optional<QString>& setTemperature,
                      CureMeasureCache& cache);
// The same, with the set temperature read from the file's head as the list's summary reads it.
CycleRating rateCycleFile(const QString& path, CureMeasureCache& cache);

// The rating bar of a list entry, 0..100.
int cycleRating(const CycleSummary& summary, const QString& ovenFolder, CureMeasureCache& cache);

} // namespace zunel::archive
