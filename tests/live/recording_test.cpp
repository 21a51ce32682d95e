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

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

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
