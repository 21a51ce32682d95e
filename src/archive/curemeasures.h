#pragma once

#include "archive/summaries.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QString>
#include <optional>

namespace zunel::archive {

// The hold time: seconds by the rows' clock from the first data row that reaches setPoint
// (cycle::reachesSetPoint on its working chamber, field 8) to the last row the chart is drawn
// from (cycle::SetPointTime::held); 0 when no row reaches it.
int secondsAtTemperature(const QString& path, double setPoint);

// The programmed cycle time of the first data row: field 44 minutes and field 45 seconds; 0 when
// the file has no data row.
int programmedSeconds(const QString& path);

// Both measures of a cycle file and its summary, kept while the file stays the same (size and
// modification time), so changing the listed range does not read every file again. Between runs
// the entries live in the plant's index, so choosing an oven after a restart does not either.
class CureMeasureCache {
public:
    int secondsAtTemperature(const QString& path, double setPoint);
    int programmedSeconds(const QString& path);
    // What summariseCycle gives, the kept one while the file stays the same. A summary that came
    // with a message (no data rows, no date: shown with today's date) is read again every time.
    CycleSummary summary(const QString& path, const QDate& today, QString* message);
    // Lends the cache a file's bytes, read whole by the caller with the size and time the file had
    // then: that file's measures and summary are taken from them, and the file is not opened or
    // looked at again. For work that reads each file once (the cycle index).
    void lend(const QString& path, qint64 size, const QDateTime& modified, const QByteArray& bytes);
    // Files read for a measure, and for a summary.
    int fileReads() const { return reads_; }
    int summaryReads() const { return summaryReads_; }

    // One file's entry as a store beside the cycle files keeps it (the plant's index): the file's
    // size and modification time, and the measures and summary as JSON text that only this class
    // writes and reads.
    struct Kept {
        QString path;
        qint64 size = 0;
        qint64 modified = 0; // ms since the epoch
        QByteArray facts;
    };
    // Takes an entry a store kept. Facts that are not exactly as this class writes them are
    // passed over whole (the file is then read again when asked for) and false returned; an entry
    // made in this run is newer and stays.
    bool take(const Kept& kept);
    // The entries measured or summarised since they were taken or last handed out, whose file is
    // still as it was when they were made, for the store to keep. Each is handed out once.
    QVector<Kept> takeChanged();
    // The entry of one file as it is kept; none when nothing of it is known.
    std::optional<Kept> kept(const QString& path) const;

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QHash<double, int> atTemperature; // seconds by set point
        int programmed = -1;
        std::optional<CycleSummary> summary; // without fileName and number, which the path gives
        QByteArray lent;                     // the file's bytes, when lent; never kept
    };
    Entry& entryFor(const QString& path);

    QHash<QString, Entry> entries_;
    int reads_ = 0;
    int summaryReads_ = 0;
    QSet<QString> changed_; // paths whose entry is newer than the store's
};

} // namespace zunel::archive
