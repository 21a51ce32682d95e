#pragma once

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace zunel {
class LanguageTable;
}

namespace zunel::archive {

class CureMeasureCache;

// Year, month, day, hour, minute of a cycle's start or end.
struct CycleRecord {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    QDateTime toDateTime() const { return QDateTime(QDate(year, month, day), QTime(hour, minute)); }
    bool operator==(const CycleRecord&) const = default;
};

// What choosing an oven keeps of one cycle file: only its first data row and last line are read.
struct CycleSummary {
    QString fileName;
    QString number;                     // the file name without "P" and ".csv"
    std::optional<QDate> startDate;     // today when the file carries no valid date; none without data rows
    QString startTime;                  // fields 3 ":" 4 of the first data row, as written
    std::optional<CycleRecord> start;   // set only when the date is valid
    std::optional<CycleRecord> end;     // from the last line, when it is a data row
    std::optional<QStringList> endTime; // fields 3, 4, 5 of the last line, as written
    std::optional<QString> consumption; // field 6 of the last line, as written
    std::optional<QString> setTemperature; // field 48 of the first data row, as written
    bool operator==(const CycleSummary&) const = default;
};

// Whether a folder under Data is an oven the list shows: a real folder (no link) whose name is an
// oven name (isOvenName), neither hidden nor read-only by its own mode (root may write anywhere).
// The import files cycles only into such a folder.
bool isOvenFolder(const QFileInfo& folder);

// The ovens of an archive: the oven folders under Data, in name order as the file system of
// the controller's PC lists them (case-insensitive).
QStringList listOvens(const QString& dataFolder);

// The cycle files of an oven folder, in the same order.
QStringList listCycleFiles(const QString& ovenFolder);

// "P0123.csv" -> "0123": every "P" and every ".csv" removed.
QString cycleNumber(const QString& fileName);

// Summarises one cycle file, reading only its head up to the first data row and its tail.
// A file without data rows or without a usable date gets a message: language line 45 + name.
CycleSummary summariseCycle(const QString& path, const QDate& today, QString* message);
// The same of the file's bytes, already read whole.
CycleSummary summariseCycleBytes(const QString& path, const QByteArray& bytes, const QDate& today,
                                 QString* message);

struct OvenScan {
    QVector<CycleSummary> summaries;
    QStringList messages;
};

// Summarises every cycle file of an oven folder. progress(i, count) runs after each file. With a
// cache, a file that has not changed since it was summarised is not read.
OvenScan scanOven(const QString& ovenFolder, const QDate& today, const LanguageTable& language,
                  const std::function<void(int, int)>& progress = {}, CureMeasureCache* cache = nullptr);

} // namespace zunel::archive
