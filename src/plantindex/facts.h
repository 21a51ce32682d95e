#pragma once

#include "analysis/cureschedule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace zunel {
class LanguageTable;
}

// What the plant's index keeps of one cycle file: the facts the list, the rating and the reports
// state of it, each taken from the function that states it there, so the index never disagrees
// with the window.
namespace zunel::plantindex {

// How the index names a cure schedule's results: its whole definition (name, points, over-bake
// limit), so that two workstations whose schedule files give one name to different schedules each
// keep their own results instead of replacing each other's.
QString scheduleKey(const analysis::CureSchedule& schedule);

// One probe's measures under one cure schedule.
struct ProbeCure {
    int probe = 0;                    // the chart series
    QVector<qint64> secondsAtOrAbove; // at each of the schedule's temperatures, in its order
    std::optional<double> cure;       // percent
    std::optional<analysis::Verdict> verdict;
};

// The cycle under one cure schedule of the program folder.
struct ScheduleOutcome {
    QString schedule;           // its scheduleKey
    std::optional<double> cure; // the deciding probes' lowest cure
    std::optional<analysis::Verdict> verdict;
    QVector<ProbeCure> probes;
};

struct ProbeFacts {
    int probe = 0; // the chart series
    QString name;  // as the legend names it
    double maxTemperature = 0;
    std::optional<qint64> secondsToSetPoint;
};

struct CycleFacts {
    QString oven, file; // the oven folder's name and the file name in it
    QString identity;   // cycle::cycleIdentity: what the users' fields of the cycle are kept under
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch
    qint64 changed = 0, inode = 0; // as FileStamp
    // The list's start date (it decides which range lists the cycle); none for a file the list
    // shows without data rows.
    std::optional<QDate> day;
    QDateTime start, end; // the first and last data row's date and time
    qint64 seconds = 0;   // by the rows' clock
    int heating = 0;      // the heating type (field 0)
    std::optional<double> setPoint, consumption;
    int rating = 0; // the list's rating bar, 0..100
    qint64 heldSeconds = 0, programmedSeconds = 0;
    qint64 inBandSeconds = 0; // the time at temperature (cycle::SetPointTime::inBand)
    std::optional<double> maxT1, maxPart; // the hottest part probe
    QVector<ProbeFacts> probes;
    QVector<ScheduleOutcome> outcomes; // one per schedule, in the schedule file's order
    // The archive list's measures and summary of the file, as archive::CureMeasureCache keeps them.
    QByteArray listFacts;
    // Why the cycle could not be read whole (what the list shows of it is kept); empty when it was.
    QString error;
};

// What the index follows a file by: its size and modification time (ms since the epoch, as
// QFileInfo gives them), and the time its inode last changed and its inode number, which any write
// moves (also one that keeps the size and sets the old modification time back). None for a file
// that cannot be looked at.
struct FileStamp {
    qint64 size = 0, modified = 0;
    qint64 changed = 0, inode = 0;
};
std::optional<FileStamp> fileStamp(const QString& path);

// Reads the facts of ovenFolder/file: the list's summary and rating, and the load a click does
// with the probes' figures under every schedule. Never throws: a cycle that cannot be loaded
// keeps what its summary gives and says why in error.
CycleFacts readCycleFacts(const QString& ovenFolder, const QString& file,
                          const QVector<analysis::CureSchedule>& schedules, const QDate& today);

} // namespace zunel::plantindex
