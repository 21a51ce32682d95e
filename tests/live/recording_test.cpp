// The live recording: rows the loader draws as the nine channels, written so that a program
// killed mid-session or a power cut mid-row leaves a file that still loads.
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "live/peer.h"
#include "live/recording.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <gen/cyclegen.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using zunel::live::RecordingFile;
using zunel::test::ModbusPeer;

namespace {

// The served controller's nine channels (tenths of a degree), as tests/peers/modbus_peer.py has them.
constexpr std::array<quint16, 9> kServed = {1853, 1801, 1799, 2000, 0, 65535, 1, 1234, 1500};

struct Loaded {
    QString error; // empty when the load went through
    zunel::cycle::ChartModel chart;
    zunel::cycle::LoadedValues values;
};

// The file as a click on its list entry loads it.
std::unique_ptr<Loaded> load(const QString& path) {
    auto out = std::make_unique<Loaded>();
    zunel::cycle::StatisticsPanel panel;
    zunel::LanguageTable language;
    zunel::cycle::CycleLoader loader(out->chart, panel, out->values, language, [](const QString&) {});
    try {
        loader.load(zunel::cycle::readCycleBuffer(path), false);
    } catch (const zunel::Error& e) {
        out->error = e.text();
    }
    return out;
}

QList<QByteArray> dataRows(const QByteArray& bytes) {
    QList<QByteArray> rows;
    for (const QByteArray& line : bytes.split('\n'))
        if (line.startsWith("1;")) rows.append(line);
    return rows;
}

// Whether the series holds the channel's value on every point.
void expectChannels(const zunel::cycle::ChartModel& chart, int points) {
    const int series[9] = {0, 1, 8, 9, 10, 11, 12, 13, 14};
    for (int k = 0; k < 9; ++k) {
        ASSERT_EQ(chart.pointCount(series[k]), points) << "T" << k + 1;
        for (int p = 0; p < points; ++p)
            EXPECT_DOUBLE_EQ(chart.yValue(series[k], p), kServed[k] / 10.0) << "T" << k + 1;
    }
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes a recording of `rows` replies holds, as written with the installed separator.
QByteArray recordingOf(int rows, const QString& scratch) {
    QFile::remove(scratch);
    RecordingFile rec;
    rec.open(scratch);
    for (int s = 0; s < rows; ++s)
        rec.append(kServed, QDateTime(QDate(2026, 3, 7), QTime(6, 5, s)));
    rec.close();
    return bytesOf(scratch);
}

class RecordingOnDisk : public ::testing::Test {
protected:
    void SetUp() override { zunel::num::setDecimalSeparator(u','); }
    void TearDown() override { zunel::num::setDecimalSeparator(u'.'); }
};

} // namespace

TEST(RecordingRow, ChannelsDateAndTimeGoWhereTheLoaderReadsThem) {
    const QDateTime at(QDate(2026, 3, 7), QTime(6, 5, 9));
    const QStringList f = zunel::live::recordingRow(kServed, at, u',').split(u';');
    ASSERT_EQ(f.size(), 89);
    const std::pair<int, QString> expected[] = {
        {0, "1"},    {1, "185,3"},  {2, "180,1"},  {3, "6"},      {4, "5"},    {5, "9"},
        {7, "2"},    {8, "0"},      {9, "179,9"},  {10, "200,0"}, {11, "0,0"}, {12, "6553,5"},
        {13, "0,1"}, {14, "123,4"}, {15, "150,0"}, {16, "0"},     {48, "0"},   {49, "7"},
        {53, "26"},  {54, "3"},     {55, "7"},     {83, "0"},     {88, "0"},
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(f.at(field), text) << "field " << field;
}

// A recording continued after a cut keeps only whole rows; and the loader takes each cut file.
TEST_F(RecordingOnDisk, AFileCutMidRowLoadsAndIsContinuedAfterItsLastWholeRow) {
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.csv");
    {
        RecordingFile rec;
        rec.open(whole);
        for (int s = 0; s < 6; ++s)
            rec.append(kServed, QDateTime(QDate(2026, 3, 7), QTime(6, 5, s)));
        EXPECT_EQ(rec.rows(), 6);
    }
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const qsizetype lastRow = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;

    struct Cut {
        const char* what;
        QByteArray content;
        int wholeRows; // rows left whole by the cut
    } cuts[] = {
        {"intact", bytes, 6},
        {"one byte of the last row", bytes.left(lastRow + 1), 5},
        {"inside a decimal of the last row", bytes.left(lastRow + 5), 5},
        {"before the line end", bytes.left(bytes.size() - 2), 5},
        {"between CR and LF", bytes.left(bytes.size() - 1), 6},
        {"a block of zeros after the cut", bytes.left(lastRow + 40) + QByteArray(512, '\0'), 5},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".csv");
        zunel::text::writeBytesAtomic(path, c.content);

        // The loader leaves out the last two lines of every cycle file, whatever they hold; every
        // whole row before them is drawn and a cut row is never read.
        const auto loaded = load(path);
        EXPECT_TRUE(loaded->error.isEmpty()) << loaded->error.toStdString();
        const bool cutLine = !c.content.endsWith('\n') && !c.content.endsWith('\r');
        expectChannels(loaded->chart, c.wholeRows + (cutLine ? 1 : 0) - 2);
        EXPECT_EQ(loaded->values.heatingType, 1);
        EXPECT_EQ(loaded->values.burnerCount, 7);

        // Recording on into the same file drops the cut part instead of gluing a row to it.
        {
            RecordingFile rec;
            rec.open(path);
            rec.append(kServed, QDateTime(QDate(2026, 3, 7), QTime(6, 6, 0)));
        }
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        const QByteArray continued = again.readAll();
        EXPECT_TRUE(continued.startsWith(zunel::cycle::recordingHeader().toLatin1() + "\r\n"));
        const QList<QByteArray> rows = dataRows(continued);
        EXPECT_EQ(rows.size(), c.wholeRows + 1);
        for (const QByteArray& row : rows)
            EXPECT_EQ(row.count(';'), 88) << row.constData();
        EXPECT_TRUE(continued.endsWith("\r\n"));
        EXPECT_TRUE(load(path)->error.isEmpty());
    }
}

// `zunel-cli poll --record` killed outright after N replies: every reply it reported is in the
// file, whole, and the file loads.
TEST_F(RecordingOnDisk, APollKilledMidSessionLeavesEveryReportedRow) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.csv");
    QProcess poll;
    poll.start(QStringLiteral(ZUNEL_CLI), {"--decimal-separator", ",", "poll", peer.port(), "--interval",
                                           "20", "--timeout", "300", "--parity", "none", "--record", path});
    ASSERT_TRUE(poll.waitForStarted(10000));
    constexpr int kReplies = 8;
    int replies = 0;
    QByteArray out;
    while (replies < kReplies && poll.waitForReadyRead(10000)) {
        out += poll.readAllStandardOutput();
        replies = static_cast<int>(out.count("\"readings\""));
    }
    ASSERT_GE(replies, kReplies) << out.constData() << poll.readAllStandardError().constData();
    poll.kill(); // SIGKILL: no chance to close anything
    ASSERT_TRUE(poll.waitForFinished(10000));
    EXPECT_EQ(poll.exitStatus(), QProcess::CrashExit);
    out += poll.readAllStandardOutput();
    replies = static_cast<int>(out.count("\"readings\""));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> rows = dataRows(bytes);
    // A row is on disk before its reply is reported; one more may have been written since.
    EXPECT_GE(rows.size(), replies);
    EXPECT_LE(rows.size(), replies + 1);
    for (const QByteArray& row : rows)
        EXPECT_EQ(row.count(';'), 88) << row.constData();
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const auto loaded = load(path);
    EXPECT_TRUE(loaded->error.isEmpty()) << loaded->error.toStdString();
    expectChannels(loaded->chart, static_cast<int>(rows.size()) - 2);
}

// Whatever lies at the recording's path: a recording of this form is continued after its last
// whole row (zero bytes after it are a cut, not content); anything else is refused and keeps
// every byte. The table gives the bytes that must be the file's start afterwards.
TEST_F(RecordingOnDisk, OnlyARecordingIsContinuedEveryOtherFileKeepsEveryByte) {
    QTemporaryDir dir;
    const QByteArray header = zunel::cycle::recordingHeader().toLatin1() + "\r\n";
    const QByteArray twenty = recordingOf(20, dir.filePath("scratch"));
    ASSERT_EQ(dataRows(twenty).size(), 20);
    const QByteArray cutRow = dataRows(twenty).last().left(37);
    QByteArray binary;
    for (int i = 0; i < 4000; ++i)
        binary += char((i * 7919) >> 3);
    // The head of a workbook as the report writer leaves it: a zip archive.
    static const char kZip[] = "PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00";
    const QByteArray xlsx = QByteArray(kZip, sizeof kZip - 1) + "[Content_Types].xml" + binary;
    zunel::gen::CyclePlan oil;
    oil.heatingType = 0;
    oil.rowCount = 30;
    oil.decimalSeparator = u',';
    QByteArray oilCycle;
    for (const QString& line : zunel::gen::generateCycle(oil))
        oilCycle += line.toLatin1() + "\r\n";
    // An archived gas cycle has the recording's header and row width, and heating type 1 too.
    QFile gasFile(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    ASSERT_TRUE(gasFile.open(QIODevice::ReadOnly));
    const QByteArray gasCycle = gasFile.readAll();
    QByteArray pointRows = twenty;
    pointRows.replace("185,3", "185.3").replace("180,1", "180.1");

    const QByteArray refused; // the file is left exactly as it was
    struct Case {
        const char* name;
        QByteArray content;
        QByteArray continuedAfter; // the file's start afterwards; `refused`: untouched
        bool isRefused = false;
    } cases[] = {
        {"power-cut.csv", twenty + QByteArray(70000, '\0'), twenty},
        {"cut-row-then-zeros.csv", twenty + cutRow + QByteArray(70000, '\0'), twenty},
        {"cut-row.csv", twenty + cutRow, twenty},
        {"recording.csv", twenty, twenty},
        {"lost-lf.csv", twenty.chopped(1), twenty},
        {"cut-header.csv", header.left(30), header},
        {"only-zeros.csv", QByteArray(5000, '\0'), header},
        {"empty.csv", QByteArray(), header},
        {"binary.csv", binary, refused, true},
        {"report.xlsx", xlsx, refused, true},
        {"oil-cycle.csv", oilCycle, refused, true},
        {"gas-cycle.csv", gasCycle, refused, true},
        {"header-then-binary.csv", header + binary, refused, true},
        {"rows-then-binary.csv", twenty + binary, refused, true},
        {"other-separator.csv", pointRows, refused, true},
        {"zeros-inside.csv", twenty + QByteArray(300, '\0') + dataRows(twenty).last() + '\n', refused, true},
    };
    const QByteArray next =
        zunel::live::recordingRow(kServed, QDateTime(QDate(2026, 3, 7), QTime(7, 0, 0)), u',').toLatin1() +
        "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        zunel::text::writeBytesAtomic(path, c.content);
        RecordingFile rec;
        QString error;
        try {
            rec.open(path);
            rec.append(kServed, QDateTime(QDate(2026, 3, 7), QTime(7, 0, 0)));
            rec.close();
        } catch (const zunel::Error& e) {
            error = e.text();
        }
        if (c.isRefused) {
            EXPECT_TRUE(error.startsWith("Cannot open the recording \"" + path + "\": "))
                << error.toStdString();
            EXPECT_FALSE(rec.isOpen());
            EXPECT_EQ(bytesOf(path), c.content);
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(bytesOf(path), c.continuedAfter + next);
        }
    }
}

// A FIFO, a folder and a link to nothing are refused at once: the open neither waits for a
// reader nor creates a file where the link points.
TEST_F(RecordingOnDisk, NoRegularFileIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.csv"), folder = dir.filePath("folder.csv"),
                  link = dir.filePath("link.csv"), target = dir.filePath("elsewhere.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    for (const QString& path : {fifo, folder, link}) {
        RecordingFile rec;
        try {
            rec.open(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const zunel::Error& e) {
            EXPECT_EQ(e.text(), "Cannot open the recording \"" + path + "\": it is not a regular file");
        }
        EXPECT_FALSE(rec.isOpen());
        EXPECT_EQ(zunel::live::inspectRecording(path, u',').kind, zunel::live::RecordingState::Kind::Foreign);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Zeros far beyond what a power cut leaves are some other file's, not a cut: refused, and not
// read through to their end.
TEST_F(RecordingOnDisk, AZeroTailLongerThanAPowerCutLeavesIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("1.csv");
    const QByteArray recording = recordingOf(3, path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(recording.size() + 65 * 1024 * 1024)); // sparse: costs no disk
    }
    RecordingFile rec;
    EXPECT_THROW(rec.open(path), zunel::Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), recording.size() + 65 * 1024 * 1024);
    EXPECT_EQ(f.read(recording.size()), recording);
}

// `poll --record` refuses a file that is no recording before the port is opened, and says why.
TEST_F(RecordingOnDisk, PollRefusesToRecordIntoAFifoOrAForeignFile) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.csv"), foreign = dir.filePath("P0001.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile gas(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    ASSERT_TRUE(gas.open(QIODevice::ReadOnly));
    const QByteArray cycle = gas.readAll();
    zunel::text::writeBytesAtomic(foreign, cycle);
    for (const QString& path : {fifo, foreign}) {
        QProcess poll;
        poll.start(QStringLiteral(ZUNEL_CLI),
                   {"--decimal-separator", ",", "poll", peer.port(), "--count", "3", "--interval", "20",
                    "--parity", "none", "--record", path});
        ASSERT_TRUE(poll.waitForStarted(10000));
        const bool ended = poll.waitForFinished(10000);
        if (!ended) poll.kill();
        ASSERT_TRUE(ended) << "still running on " << path.toStdString();
        EXPECT_EQ(poll.exitCode(), 1);
        EXPECT_TRUE(poll.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(
            QString::fromUtf8(poll.readAllStandardError()).contains("Cannot open the recording \"" + path))
            << path.toStdString();
    }
    EXPECT_EQ(bytesOf(foreign), cycle);
}

// The window's next recording number: the counter's next value, passing over numbers whose
// file is anything but a recording, and starting again at 1 past the largest counter.
TEST_F(RecordingOnDisk, TheNextRecordingNumberPassesOverFilesThatAreNoRecording) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto put = [&](int n, const QByteArray& bytes) {
        zunel::text::writeBytesAtomic(zunel::live::recordingPath(folder, n), bytes);
    };
    const QByteArray recording = recordingOf(3, dir.filePath("scratch"));
    put(1, "not a recording");
    ASSERT_EQ(::mkfifo(QFile::encodeName(zunel::live::recordingPath(folder, 2)).constData(), 0600), 0);
    put(3, recording);
    put(5, QByteArray(100, '\0'));
    put(7, "PK\x03\x04");
    put(INT_MAX - 1, "not a recording");
    struct Case {
        int counter, number;
    } cases[] = {
        {0, 3}, // 1 and 2 are passed over, 3 is a recording to continue
        {3, 4}, // free
        {4, 5}, // zero bytes only: a recording cut before its header, started again
        {6, 8}, // 7 is passed over
        {INT_MAX - 2, INT_MAX},
        {INT_MAX, 3}, // past the largest counter: from 1 again
        {INT_MAX - 1, INT_MAX},
        {-5, 3}, // a negative counter counts from 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(zunel::live::nextRecordingNumber(folder, c.counter), c.number) << c.counter;
    EXPECT_EQ(zunel::live::recordingPath(folder, 42), folder + "/42.csv");
}

// Every row recordingRow writes is recognised, with its own separator only; rows of cycles are not.
TEST(RecordingRow, TheRecordingsOwnRowsAreRecognisedAndNoOthers) {
    const std::array<quint16, 9> extremes = {0, 65535, 9, 10, 99, 100, 6553, 1, 0};
    const QDateTime times[] = {QDateTime(QDate(2026, 3, 7), QTime(0, 0, 0)),
                               QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                               QDateTime(QDate(2100, 1, 1), QTime(12, 0, 0))};
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        const QChar other = separator == u',' ? u'.' : u',';
        for (const auto& channels : {kServed, extremes})
            for (const QDateTime& at : times) {
                const QByteArray row = zunel::live::recordingRow(channels, at, separator).toLatin1();
                EXPECT_TRUE(zunel::live::isRecordingRow(row, separator)) << row.constData();
                EXPECT_FALSE(zunel::live::isRecordingRow(row, other)) << row.constData();
                EXPECT_FALSE(zunel::live::isRecordingRow(row + ";0", separator));
                EXPECT_FALSE(zunel::live::isRecordingRow(row.chopped(2), separator));
                EXPECT_FALSE(zunel::live::isRecordingRow(row + "\r", separator));
                QByteArray withSetPoint = row;
                QList<QByteArray> f = withSetPoint.split(';');
                f[zunel::cycle::fields::SetPoint] = "180";
                EXPECT_FALSE(zunel::live::isRecordingRow(f.join(';'), separator));
            }
    }
    QFile gas(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    ASSERT_TRUE(gas.open(QIODevice::ReadOnly));
    for (const QByteArray& line : gas.readAll().split('\n'))
        EXPECT_FALSE(zunel::live::isRecordingRow(line.chopped(line.endsWith('\r') ? 1 : 0), u','));
}
