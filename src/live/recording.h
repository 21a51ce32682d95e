#pragma once

#include "live/poller.h"

#include <QByteArray>
#include <QByteArrayView>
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

// Whether a line (without its line end) is a row exactly as recordingRow writes it with the
// given separator: 89 fields, the readings as tenths, the clock and date as whole numbers, the
// fixed fields as written and every other field "0". An archived cycle, even one of the same
// heating type and width, has set points, outputs and states a recording never writes.
bool isRecordingRow(QByteArrayView line, QChar decimalSeparator);

// What an existing file is to a recording that would go into it.
struct RecordingState {
    enum class Kind {
        Fresh,     // no file, an empty one, or only the start of the header (a cut before it was
                   // whole) or zero bytes: the recording starts it from its header, losing nothing
        Recording, // a recording of this form: continued after its last whole row
        Foreign,   // anything else: never written to
    };
    Kind kind = Kind::Fresh;
    qint64 end = 0;       // Recording: where the next row goes, after the last whole row
    bool wantsLf = false; // Recording: the last row lost only the LF of its line end
    QString reason;       // Foreign: why, in words
};

// Looks at the file at path without writing to it (a FIFO, folder or device is Foreign without
// being read). A recording is the header line, then rows as recordingRow writes them with the
// given separator, each with CR LF; the end may be cut anywhere within a row, and a tail of zero
// bytes (what a power cut leaves on a memory card) counts as cut off too. The rows checked are
// the whole ones of the last 64 KB, so that a long recording is not read whole. Throws Error
// when the file cannot be read.
RecordingState inspectRecording(const QString& path, QChar decimalSeparator);

// Data/Temp/<number>.csv of a program folder, as the window names its recordings.
QString recordingPath(const QString& folder, int number);

// The events of a recording (alarms and their acknowledgement) beside it: N.csv has N.events.txt.
QString eventsPath(const QString& recordingPath);

// The number the window's next recording takes in folder after the counter `counter`: the next
// counter value (SettingsFile::nextRecordingCounter) whose file either does not exist or is a
// recording that can be continued (with the installed separator); a number whose file is
// anything else is passed over, so that the window never writes into it. Throws Error when
// thousands of numbers in a row are taken.
int nextRecordingNumber(const QString& folder, int counter);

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
    // continued after its last complete row, so a row cut short by a power cut (and any zero
    // bytes after it) is dropped rather than glued to the next row. A file that is no recording
    // of this form (inspectRecording), a FIFO or a device is refused and left untouched. Throws
    // Error naming the file and the reason when it cannot be opened.
    void open(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return path_; }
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
    QString path_;
    qint64 rows_ = 0;
    int syncEvery_ = 60;
    int sinceSync_ = 0;
};

} // namespace zunel::live
