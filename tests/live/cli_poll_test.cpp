// `zunel-cli poll` against the same real peer as the poller.
#include "live/peer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zunel::test::ModbusPeer;

namespace {

// Holds the outcome of one finished `zunel-cli poll` run: its exit code, its standard output cut
// into lines, and its standard error as it came.
struct CliRun {
    int exitCode;
    // The output split on '\n' with the trailing empty piece dropped, so "a\nb\n" gives two
    // entries and no output gives none.
    QList<QByteArray> lines;
    QByteArray err;
};

// Prepends "poll" to args and allows 30 s. A run that does not finish records a failure, but
// whatever was read is still returned.
CliRun poll(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), QStringList{"poll"} + args);
    EXPECT_TRUE(p.waitForFinished(30000)) << "zunel-cli poll did not finish";
    QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    // Output that ends in '\n' leaves an empty last element after the split, which would otherwise
    // count as a line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return {p.exitCode(), lines, p.readAllStandardError()};
}

} // namespace

// Each case starts its own peer, polls it with the case's options, and expects exactly --count
// lines, each equal to the case's object once "time" is removed.
TEST(CliPoll, PrintsOneLinePerCompletedRequest) {
    struct Case {
        QStringList mode, options;
        QByteArray line; // every line
        // The hex prefix expected at the start of the peer's first logged request; empty skips the
        // request checks.
        QString firstFrame;
    } cases[] = {
        {{"serve"},
         {"--count", "3", "--interval", "20", "--timeout", "300"},
         R"j({"readings":[1853,1801,1799,2000,0,65535,1,1234,1500],"celsius":[185.3,180.1,179.9,200,0,6553.5,0.1,123.4,150]})j",
         {}},
        {{"crafted", "exception2"},
         {"--start=300", "--count", "2", "--interval", "50", "--baud", "9600", "--parity", "even",
          "--data-bits", "8", "--stop-bits", "1", "--retries", "0"},
         R"j({"status":"COM: Failed (server returned exception reply): Illegal data address"})j",
         "0103012c000d"},
        {{"crafted", "silent"},
         {"--count", "2", "--interval", "20", "--timeout", "100", "--retries", "0"},
         R"j({"status":"COM: Timed out (no reply)"})j",
         "010300c8000d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.join(u' ').toStdString());
        ModbusPeer peer(c.mode);
        ASSERT_TRUE(peer.start());
        // Takes the value after "--count", so every case must list that option.
        const int count = c.options.at(c.options.indexOf(QStringLiteral("--count")) + 1).toInt();
        const CliRun r = poll(QStringList{peer.port()} + c.options);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // A wrong count stops the whole test, including the remaining cases.
        ASSERT_EQ(r.lines.size(), count);
        // Each line also carries its ISO time, with the milliseconds and the offset from UTC.
        static const QRegularExpression iso(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)$)");
        for (const QByteArray& line : r.lines) {
            QJsonObject o = QJsonDocument::fromJson(line).object();
            // take() removes "time", so the comparison below ignores the changing timestamp.
            EXPECT_TRUE(iso.match(o.take("time").toString()).hasMatch()) << line.constData();
            EXPECT_EQ(o, QJsonDocument::fromJson(c.line).object()) << line.constData();
        }
        if (!c.firstFrame.isEmpty()) {
            // Ticks faster than the timeout still send one request per completion.
            EXPECT_EQ(peer.requests().size(), count);
            // value(0) gives an empty string when nothing was logged, so this check fails instead
            // of reading out of range.
            EXPECT_TRUE(peer.requests().value(0).startsWith(c.firstFrame));
        }
    }
}

// Each bad call must exit with 1, print nothing on stdout, and begin stderr with the given text.
// The port path does not exist, so no peer is needed.
TEST(CliPoll, ErrorsGoToStderrWithExitCodeOne) {
    struct Case {
        QStringList args;
        QByteArray error;
    } cases[] = {
        {{"/nonexistent/ttyUSB7", "--count", "1"},
         "Could not open serial port /nonexistent/ttyUSB7: no such device"},
        {{"/nonexistent/ttyUSB7", "--start", "x"}, "'x' is not a valid integer value"},
        {{"/nonexistent/ttyUSB7", "--parity", "mark"}, "'mark' is not a valid value for --parity"},
        {{"/nonexistent/ttyUSB7", "--data-bits", "6"}, "'6' is not a valid value for --data-bits"},
        {{"/nonexistent/ttyUSB7", "--colour", "red"}, "unknown option --colour"},
        {{"/nonexistent/ttyUSB7", "--count"}, "Missing value after '--count'."},
        {{"--count", "1"}, "usage: zunel-cli poll PORT"},
    };
    for (const Case& c : cases) {
        const CliRun r = poll(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
        // startsWith leaves room for whatever the CLI prints after the message.
        EXPECT_TRUE(r.err.startsWith(c.error)) << r.err.constData();
    }
}

// Start 65524 is refused before any frame goes out, so the silent peer logs no request and stderr
// holds only the message and a newline.
TEST(CliPoll, AStartAddressPastTheLastRegisterStopsAtTheFirstTick) {
    ModbusPeer peer({"crafted", "silent"});
    ASSERT_TRUE(peer.start());
    const CliRun r = poll({peer.port(), "--start", "65524"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Starting register index is invalid (65524)\n");
    EXPECT_TRUE(peer.requests().isEmpty());
}

// Headless as in the window: a pulled link is reported, reopened by itself, and polling goes on
// into the same recording; the counter at the end says so.
TEST(CliPoll, APulledLinkIsReopenedAndTheRecordingGoesOn) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    const QString record = dir.filePath("oven.csv");
    QProcess p;
    // --decimal-separator comes before "poll"; with "." the record holds values such as 185.3,
    // which the check at the end counts.
    p.start(QStringLiteral(ZUNEL_CLI),
            {"--decimal-separator", ".", "poll", peer.port(), "--count", "6", "--interval", "20", "--timeout",
             "300", "--parity", "none", "--record", record, "--stats"});
    QByteArray out;
    // Adds stdout to out until text shows up, and gives false after 15 s without new data. out
    // keeps everything for the parsing below.
    const auto waitFor = [&](const QByteArray& text) {
        while (!out.contains(text)) {
            if (!p.waitForReadyRead(15000)) return false;
            out += p.readAllStandardOutput();
        }
        return true;
    };
    // Waits for a first reading so the link is pulled in the middle of a recording.
    ASSERT_TRUE(waitFor("\"readings\""));
    // Only socat is ended; the peer process keeps running.
    peer.pullLink();
    ASSERT_TRUE(waitFor("(attempt 1)\"")) << out.constData();
    // A fresh socat and peer on the same port path let the CLI's reconnect succeed.
    peer.stop();
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    QList<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    // At least a reading, the loss, the reconnect line and the stats line.
    ASSERT_GE(lines.size(), 4);
    int readings = 0, lostAt = -1, lastReading = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString status = lines[i].value("status").toString();
        // The comma operator both counts the reading and remembers where the last one was.
        if (lines[i].contains("readings")) ++readings, lastReading = i;
        if (status.startsWith("COM: Connection lost (" + peer.port())) lostAt = i;
    }
    EXPECT_GE(lostAt, 1);
    EXPECT_GT(lastReading, lostAt); // readings again after the loss
    // The line right after the loss must be the first reconnect attempt.
    EXPECT_EQ(lines[lostAt + 1].value("status").toString(),
              "COM: Reconnecting " + peer.port() + " (attempt 1)");
    // --stats puts its counters on the final line.
    const QJsonObject stats = lines.last().value("stats").toObject();
    EXPECT_EQ(stats.value("reconnects").toInt(), 1);
    EXPECT_EQ(stats.value("goodReplies").toInt(), readings);

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each reading must add one record row that follows a CRLF line end and starts with the served
    // values, so rows equal readings.
    EXPECT_EQ(file.readAll().count("\r\n1;185.3;180.1;"), readings);
}

// A logger started before the controller's adapter is there waits for it with --wait, and the
// open error names its reason.
TEST(CliPoll, AMissingPortIsWaitedForWithWait) {
    // The simulator is not started yet, so its port path does not exist when the CLI first opens
    // it.
    ModbusPeer sim({"sim", "--parity", "none"}); // its port appears only when it starts
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), {"poll", sim.port(), "--wait", "--count", "2", "--interval", "20",
                                        "--timeout", "300", "--parity", "none"});
    QByteArray out;
    // Waits for the first reconnect attempt. If 15 s pass without it, the failure shows both
    // stdout and stderr.
    while (!out.contains("(attempt 1)")) {
        ASSERT_TRUE(p.waitForReadyRead(15000)) << out.constData() << p.readAllStandardError().constData();
        out += p.readAllStandardOutput();
    }
    const QJsonObject first = QJsonDocument::fromJson(out.split('\n').first()).object();
    EXPECT_EQ(first.value("status").toString(),
              "COM: Could not open serial port " + sim.port() + ": no such device");
    ASSERT_TRUE(sim.start());
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // Once the port appears, --count 2 must give exactly two readings.
    EXPECT_EQ(out.count("\"readings\""), 2) << out.constData();

    // Without --wait the same start is an error.
    const CliRun r = poll({QStringLiteral("/nonexistent/ttyUSB7"), "--count", "1"});
    EXPECT_EQ(r.exitCode, 1);
}
