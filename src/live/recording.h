#pragma once

#include "live/poller.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>

// The live recording: every good reply becomes one data row of an archive-form cycle file, so a
// recording opens from the oven list like any archived cycle.
namespace zunel::live {

// Where the readings go in a row, so that the loader draws all nine channels: T1 and T2 in the
// chamber fields 1 and 2, T3..T9 in the burner heat-exchanger fields 9..15, which a fuel-fired
// oven (heating type 1) with seven burners shows as W1..W7. Everything the controller was not
// asked for is written as 0: the working-chamber temperature (field 8), the set point (48), the
// consumption (6), the burner states and outputs.
inline constexpr int kRecordingChannelFields[kChannelCount] = {1, 2, 9, 10, 11, 12, 13, 14, 15};
inline constexpr int kRecordingHeatingType = 1;
inline constexpr int kRecordingBurnerCount = 7;

// One archive-form row of 89 fields for a reply's nine registers (tenths of a degree) taken at
// `at`, decimals with the given separator; without a line end.
QString recordingRow(const std::array<quint16, kChannelCount>& channels, const QDateTime& at,
                     QChar decimalSeparator);

// A recording file being written. Each row is handed to the operating system before append()
// returns, so a program that is killed loses at most the reading it had not yet received. Every
// syncEvery rows the file is also forced to the disk, which bounds what a power cut can take
// without paying a disk flush on every reading.
class RecordingFile {
public:
    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Starts writing to path. A new or empty file gets the header line; an existing recording is
    // continued after its last complete line, so a line cut short by a power cut is dropped
    // rather than glued to the next row. Throws Error when the file cannot be opened.
    void open(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    // Rows written since open().
    qint64 rows() const { return rows_; }

    // Appends one row with the installed decimal separator. Throws Error when the row cannot be
    // written whole (a full disk, a drive gone); the file then stays open for the next try.
    void append(const std::array<quint16, kChannelCount>& channels, const QDateTime& at);
    void close();

    void setSyncEvery(int rows) { syncEvery_ = rows; }

private:
    void writeWhole(const QByteArray& bytes);
    void sync();

    QFile file_;
    qint64 rows_ = 0;
    int syncEvery_ = 60;
    int sinceSync_ = 0;
};

} // namespace zunel::live
