// zunel-sim against zunel-cli poll: an oven the poller reads, and each fault it can be told to
// make shows as the status text the window would show.
#include "live/peer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

using zunel::test::ModbusPeer;

namespace {

QList<QJsonObject> poll(const QString& port, const QStringList& options) {
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), QStringList{"poll", port} + options);
    EXPECT_TRUE(p.waitForFinished(30000)) << "zunel-cli poll did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QList<QJsonObject> lines;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    return lines;
}

} // namespace

TEST(Simulator, ServesAnOvenThatHeatsWithTheSensorsApart) {
    // Ten oven minutes a second: the oven is well on its way up by the second reading.
    ModbusPeer sim({"sim", "--speed", "600"});
    ASSERT_TRUE(sim.start());
    const QList<QJsonObject> lines = poll(sim.port(), {"--count", "6", "--interval", "300", "--stats"});
    ASSERT_EQ(lines.size(), 7);
    QList<int> first, last;
    for (int i = 0; i < 6; ++i) {
        const QJsonArray readings = lines[i].value("readings").toArray();
        ASSERT_EQ(readings.size(), 9) << QJsonDocument(lines[i]).toJson().constData();
        QList<int> values;
        for (const QJsonValue& v : readings) {
            // A curing oven: between a cold room and a little over the set point of 200 °C.
            EXPECT_GE(v.toInt(), 100);
            EXPECT_LE(v.toInt(), 2150);
            values.append(v.toInt());
        }
        if (i == 0) first = values;
        last = values;
    }
    // Heating: every sensor is warmer at the end; the one nearest the burner leads the farthest.
    for (int k = 0; k < 9; ++k)
        EXPECT_GT(last[k], first[k]) << "T" << k + 1;
    EXPECT_GT(last[0], last[8] + 100);
    const QJsonObject stats = lines[6].value("stats").toObject();
    EXPECT_EQ(stats.value("requests").toInt(), 6);
    EXPECT_EQ(stats.value("goodReplies").toInt(), 6);
}

TEST(Simulator, EachFaultGivesItsStatusText) {
    struct Case {
        QStringList faults;
        QString status;
        const char* counter;
    } cases[] = {
        {{"--drop-every", "1"}, "COM: Timed out (no reply)", "timeouts"},
        {{"--bad-crc-every", "1"}, "COM: Timed out (reply frame is corrupted)", "crcErrors"},
        {{"--exception", "2"},
         "COM: Failed (server returned exception reply): Illegal data address",
         "exceptions"},
        {{"--exception", "6"}, "COM: Failed (server returned exception reply): Server is busy", "exceptions"},
        {{"--stall", "2"}, "COM: Timed out (no reply)", "timeouts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.join(u' ').toStdString());
        ModbusPeer sim(QStringList{"sim"} + c.faults);
        ASSERT_TRUE(sim.start());
        const QList<QJsonObject> lines = poll(sim.port(), {"--count", "2", "--interval", "20", "--timeout",
                                                           "300", "--retries", "0", "--stats"});
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].value("status").toString(), c.status);
        EXPECT_EQ(lines[1].value("status").toString(), c.status);
        EXPECT_EQ(lines[2].value("stats").toObject().value(c.counter).toInt(), 2);
    }

    // Every second reply spoiled: the good ones in between still come through.
    ModbusPeer sim({"sim", "--bad-crc-every", "2"});
    ASSERT_TRUE(sim.start());
    const QList<QJsonObject> lines =
        poll(sim.port(), {"--count", "4", "--interval", "20", "--timeout", "300", "--retries", "0"});
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].value("readings").toArray().size(), 9);
    EXPECT_EQ(lines[1].value("status").toString(), "COM: Timed out (reply frame is corrupted)");
    EXPECT_EQ(lines[2].value("readings").toArray().size(), 9);
}

TEST(Simulator, AServerAtAnotherAddressIsReachedOnceTheAddressIsSet) {
    ModbusPeer sim({"sim", "--server", "5"});
    ASSERT_TRUE(sim.start());
    const QStringList quick = {"--count", "2", "--interval", "20", "--timeout", "300", "--retries", "0"};
    // Server 1 is not on the line: nothing answers.
    QList<QJsonObject> lines = poll(sim.port(), quick);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("status").toString(), "COM: Timed out (no reply)");
    lines = poll(sim.port(), QStringList{"--address", "5"} + quick);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("readings").toArray().size(), 9);
    EXPECT_EQ(lines[1].value("readings").toArray().size(), 9);

    // Outside 1..247 is refused before the port is touched.
    for (const char* address : {"0", "248", "x"}) {
        QProcess p;
        p.start(QStringLiteral(ZUNEL_CLI), {"poll", sim.port(), "--address", address});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1) << address;
    }
}

TEST(Simulator, StopsWithAWordWhenItsPortGoesAway) {
    ModbusPeer sim({"sim"});
    ASSERT_TRUE(sim.start());
    sim.pullLink();
    EXPECT_EQ(sim.waitForPeerExit(10000), 2);
    EXPECT_TRUE(sim.peerErrors().contains("went away")) << sim.peerErrors().constData();
}

TEST(Simulator, PollPrintsAnAlarmLineWhenAChannelFirstGoesAbove) {
    ModbusPeer sim({"sim", "--speed", "600"});
    ASSERT_TRUE(sim.start());
    const QList<QJsonObject> lines =
        poll(sim.port(), {"--count", "6", "--interval", "300", "--alarm-above", "30"});
    QStringList alarmed;
    int readings = 0;
    for (const QJsonObject& line : lines) {
        if (line.contains("readings")) {
            ++readings;
            EXPECT_EQ(line.value("celsius").toArray().size(), 9);
        }
        if (line.contains("alarm")) {
            alarmed << line.value("channel").toString();
            EXPECT_TRUE(line.value("alarm").toString().contains("above the limit of 30 °C"));
            EXPECT_GT(line.value("celsius").toDouble(), 30);
        }
    }
    EXPECT_EQ(readings, 6);
    // Each channel once, however long it stays above.
    EXPECT_FALSE(alarmed.isEmpty());
    EXPECT_EQ(QSet<QString>(alarmed.begin(), alarmed.end()).size(), alarmed.size());
}
