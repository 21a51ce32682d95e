#pragma once

#include "archive/summaries.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace zunel::archive {

// Seconds from the first data row that reaches setPoint (cycle::reachesSetPoint: its chamber
// temperature, field 8, at most 5 °C below and above 0) to the last line of the file; 0 when no
// row reaches it. The span is taken from dates and times, so a cycle that runs past midnight
// counts across it.
int secondsAtTemperature(const QString& path, double setPoint);

// The programmed cycle time of the first data row: field 44 minutes and field 45 seconds; 0 when
// the file has no data row.
int programmedSeconds(const QString& path);

// Both measures of a cycle file and its summary, kept while the file stays the same (size and
// modification time), so changing the listed range or choosing the oven again after a restart
// does not read every file again.
class CureMeasureCache {
public:
    int secondsAtTemperature(const QString& path, double setPoint);
    int programmedSeconds(const QString& path);
    // What summariseCycle gives, the kept one while the file stays the same. A summary that came
    // with a message (no data rows, no date: shown with today's date) is read again every time.
    CycleSummary summary(const QString& path, const QDate& today, QString* message);
    // Files read for a measure, and for a summary.
    int fileReads() const { return reads_; }
    int summaryReads() const { return summaryReads_; }

    // The measures kept in a file between runs, so a new start does not read every cycle again.
    // Reading takes the entries of a cache file this program wrote; a missing, damaged or foreign
    // file is ignored whole (the measures are then read from the cycles as they are needed) and
    // false returned. Writing keeps the entries whose file is still the same, atomically, and only
    // when something was measured since; a folder that cannot be written loses nothing but time,
    // so writing reports failure by returning false rather than stopping the listing. A cache file
    // that is no regular file (a FIFO, a link to a device) or is far too large is refused at once,
    // without blocking; refusal, when given, then receives the reason to show.
    bool readFrom(const QString& cacheFile, QString* refusal = nullptr);
    bool writeTo(const QString& cacheFile);

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QHash<double, int> atTemperature; // seconds by set point
        int programmed = -1;
        std::optional<CycleSummary> summary; // without fileName and number, which the path gives
    };
    Entry& entryFor(const QString& path);

    QHash<QString, Entry> entries_;
    int reads_ = 0;
    int summaryReads_ = 0;
    bool changed_ = false;
};

} // namespace zunel::archive
