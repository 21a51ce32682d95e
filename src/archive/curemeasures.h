#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace zunel::archive {

// Seconds from the first data row that reaches setPoint (cycle::reachesSetPoint: its chamber
// temperature, field 8, at most 5 °C below and above 0) to the last line of the file; 0 when no
// row reaches it. The span is taken from dates and times, so a cycle that runs past midnight
// counts across it.
int secondsAtTemperature(const QString& path, double setPoint);

// The programmed cycle time of the first data row: field 44 minutes and field 45 seconds; 0 when
// the file has no data row.
int programmedSeconds(const QString& path);

// Both measures of a cycle file, kept while the file stays the same (size and modification
// time), so changing the listed range does not read every file again.
class CureMeasureCache {
public:
    int secondsAtTemperature(const QString& path, double setPoint);
    int programmedSeconds(const QString& path);
    int fileReads() const { return reads_; }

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
    };
    Entry& entryFor(const QString& path);

    QHash<QString, Entry> entries_;
    int reads_ = 0;
    bool changed_ = false;
};

} // namespace zunel::archive
