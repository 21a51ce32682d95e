// The poller against a real Modbus RTU peer on a pty: the pymodbus server for good replies, the
// crafted peer for every way a request can fail.
#include "live/peer.h"
#include "live/poller.h"
#include "shell/error.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <vector>

using zunel::live::ConnectionSettings;
using zunel::live::ModbusPoller;
using zunel::live::PollOutcome;
using zunel::live::ReplyKind;
using zunel::test::ModbusPeer;

namespace {

// Short timeouts keep the suite quick; the peer answers within a few milliseconds.
ConnectionSettings settingsFor(const ModbusPeer& peer, int retries = 0) {
    ConnectionSettings s;
    s.port = peer.port();
    s.receiveTimeoutMs = 300;
    s.maxRetries = retries;
    return s;
}

constexpr int kWaitMs = 10000;

// Completions come from the event loop, never inside requestTick(): wait for the next one.
PollOutcome nextOutcome(QSignalSpy& spy) {
    if (!spy.wait(kWaitMs)) {
        ADD_FAILURE() << "no request completed";
        return {};
    }
    return spy.last().at(0).value<PollOutcome>();
}

// The error text a call throws, or "(no error)".
template <typename F> QString errorOf(F&& f) {
    try {
        f();
    } catch (const zunel::Error& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

const QList<quint16> kServedRegisters = {1853, 1801, 1799, 2000, 0, 65535, 1, 1234, 1500, 9, 10, 11, 12};

} // namespace

TEST(PollerAgainstServer, ANormalReplyCarriesTheThirteenRegistersUnsigned) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    ModbusPoller poller;
    poller.setSettings(settingsFor(peer));
    poller.open();
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);

    ASSERT_TRUE(poller.requestTick(QStringLiteral("200")));
    const PollOutcome good = nextOutcome(finished);
    EXPECT_EQ(good.reply, ReplyKind::NormalReply);
    EXPECT_EQ(good.startAddress, 200);
    EXPECT_EQ(good.registers, kServedRegisters);
    const std::array<quint16, 9> channels = {1853, 1801, 1799, 2000, 0, 65535, 1, 1234, 1500};
    EXPECT_EQ(good.channels(), channels);
    EXPECT_TRUE(zunel::live::statusText(good).isEmpty());

    // The server holds nothing at 100: a real exception reply, and polling goes on after it.
    ASSERT_TRUE(poller.requestTick(QStringLiteral("100")));
    EXPECT_EQ(zunel::live::statusText(nextOutcome(finished)),
              "COM: Failed (server returned exception reply): Illegal data address");
    ASSERT_TRUE(poller.requestTick(200));
    EXPECT_EQ(nextOutcome(finished).reply, ReplyKind::NormalReply);
    EXPECT_EQ(finished.count(), 3);
}

// Every way a request fails, with one retry allowed: silence, a corrupted frame and a foreign
// server are sent again; an exception or a reply of the wrong size ends the request at once.
TEST(PollerAgainstCraftedPeer, EachFailureGivesItsStatusText) {
    using Counter = qint64 zunel::live::LinkStats::*;
    using zunel::live::LinkStats;
    struct Case {
        const char* behaviour;
        ReplyKind reply;
        QString status;
        int framesSent;
        Counter counted; // the one outcome counter the request lands in
    } cases[] = {
        {"exception2", ReplyKind::ExceptionReply,
         "COM: Failed (server returned exception reply): Illegal data address", 1, &LinkStats::exceptions},
        {"exception9", ReplyKind::ExceptionReply,
         "COM: Failed (server returned exception reply): Unknown exception code", 1, &LinkStats::exceptions},
        {"badcrc", ReplyKind::InvalidFrame, "COM: Timed out (reply frame is corrupted)", 2,
         &LinkStats::crcErrors},
        {"server2", ReplyKind::UnexpectedReply, "COM: Timed out (reply from unexpected server)", 2,
         &LinkStats::otherFailures},
        {"short12", ReplyKind::UnmatchedReply, "COM: Failed (reply does not match request)", 1,
         &LinkStats::otherFailures},
        {"silent", ReplyKind::None, "COM: Timed out (no reply)", 2, &LinkStats::timeouts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        ModbusPeer peer({"crafted", c.behaviour});
        ASSERT_TRUE(peer.start());
        ModbusPoller poller;
        poller.setSettings(settingsFor(peer, 1));
        poller.open();
        QSignalSpy finished(&poller, &ModbusPoller::requestFinished);

        ASSERT_TRUE(poller.requestTick(QStringLiteral("200")));
        const PollOutcome outcome = nextOutcome(finished);
        EXPECT_EQ(outcome.reply, c.reply);
        EXPECT_TRUE(outcome.registers.isEmpty());
        EXPECT_EQ(zunel::live::statusText(outcome), c.status);
        EXPECT_EQ(finished.count(), 1);
        // One request; each frame sent for it counted under its outcome, so the retry's failure
        // shows too, and nowhere else.
        LinkStats expected;
        expected.requests = 1;
        expected.retries = c.framesSent - 1;
        expected.*c.counted = c.framesSent;
        EXPECT_EQ(poller.stats(), expected);
        // Server 1, function 3, start 200, 13 registers, then the checksum.
        const QStringList frames = peer.requests();
        EXPECT_EQ(frames.size(), c.framesSent);
        for (const QString& frame : frames)
            EXPECT_EQ(frame, QStringLiteral("010300c8000d05f1"));
    }
}

TEST(PollerAgainstCraftedPeer, AtMostOneRequestIsOutstanding) {
    ModbusPeer peer({"crafted", "silent"});
    ASSERT_TRUE(peer.start());
    ModbusPoller poller;
    poller.setSettings(settingsFor(peer));
    poller.open();
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);

    // Ticks far faster than the timeout: the first sends, the rest find it pending.
    EXPECT_TRUE(poller.requestTick(200));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(poller.requestTick(200));
    EXPECT_TRUE(poller.isRequestPending());
    EXPECT_EQ(nextOutcome(finished).reply, ReplyKind::None);
    EXPECT_FALSE(poller.isRequestPending());

    // The next tick sends again; a queue of skipped ticks would have produced more frames and
    // completions by the time this one ends.
    EXPECT_TRUE(poller.requestTick(200));
    EXPECT_EQ(nextOutcome(finished).reply, ReplyKind::None);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST(PollerAgainstCraftedPeer, StartAddressIsCheckedAndSentAsSixteenBits) {
    ModbusPeer peer({"crafted", "exception2"}); // answers at once, showing what went out
    ASSERT_TRUE(peer.start());
    ModbusPoller poller;
    poller.setSettings(settingsFor(peer));

    EXPECT_EQ(errorOf([&] { poller.requestTick(QStringLiteral("200")); }), "There is no active connection");
    poller.open();
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);

    struct Refused {
        QString text, error;
    } refused[] = {
        {"x", "'x' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"20 0", "'20 0' is not a valid integer value"},
        {"200.5", "'200.5' is not a valid integer value"},
        {"65524", "Starting register index is invalid (65524)"},
        {"-1", "Starting register index is invalid (65535)"},
        {"131071", "Starting register index is invalid (65535)"},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(errorOf([&] { poller.requestTick(r.text); }), r.error) << r.text.toStdString();
    EXPECT_FALSE(poller.isRequestPending());

    struct Sent {
        QString text;
        quint16 start;
        QString frame; // without the checksum
    } sent[] = {
        {"300", 300, "0103012c000d"},
        {"+0", 0, "01030000000d"},
        {"65523", 65523, "0103fff3000d"}, // the block ends exactly at register 65535
        {"70000", 4464, "01031170000d"},  // only the low 16 bits are sent
    };
    for (const Sent& s : sent) {
        SCOPED_TRACE(s.text.toStdString());
        ASSERT_TRUE(poller.requestTick(s.text));
        EXPECT_EQ(nextOutcome(finished).startAddress, s.start);
        EXPECT_TRUE(peer.requests().last().startsWith(s.frame)) << peer.requests().last().toStdString();
    }
    EXPECT_EQ(peer.requests().size(), 4);
}

TEST(PollerAgainstCraftedPeer, OpenCloseAndChangedSettings) {
    ModbusPeer silent({"crafted", "silent"}), refusing({"crafted", "exception9"});
    ASSERT_TRUE(silent.start());
    ASSERT_TRUE(refusing.start());
    ModbusPoller poller;
    ConnectionSettings s = settingsFor(silent);
    s.port = QStringLiteral("/nonexistent/ttyUSB7");
    poller.setSettings(s);
    EXPECT_EQ(errorOf([&] { poller.open(); }),
              "Could not open serial port /nonexistent/ttyUSB7: no such device");
    EXPECT_FALSE(poller.isOpen());

    poller.setSettings(settingsFor(silent));
    poller.open();
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);
    ASSERT_TRUE(poller.requestTick(200));
    // Opening an open port changes nothing: the request stays pending.
    poller.open();
    EXPECT_TRUE(poller.isRequestPending());
    // Closing drops it without a completion, and a new request may go out after reopening.
    poller.close();
    EXPECT_FALSE(poller.isOpen());
    EXPECT_FALSE(poller.isRequestPending());
    EXPECT_FALSE(finished.wait(600));
    EXPECT_EQ(errorOf([&] { poller.requestTick(200); }), "There is no active connection");

    // A new port name while open: closed and opened on the new port.
    poller.open();
    poller.setSettings(settingsFor(refusing));
    EXPECT_TRUE(poller.isOpen());
    ASSERT_TRUE(poller.requestTick(200));
    EXPECT_EQ(nextOutcome(finished).exceptionCode, 9);
    ASSERT_EQ(finished.count(), 1);

    // A port that cannot be opened leaves the poller closed.
    s.port = QStringLiteral("/nonexistent/ttyUSB7");
    EXPECT_EQ(errorOf([&] { poller.setSettings(s); }),
              "Could not open serial port /nonexistent/ttyUSB7: no such device");
    EXPECT_FALSE(poller.isOpen());
}

TEST(PollerAgainstServer, APortPulledAwayIsClosedReportedAndOpenedAgain) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    ModbusPoller poller;
    poller.setSettings(settingsFor(peer));
    poller.open();
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);
    QSignalSpy failed(&poller, &ModbusPoller::portFailed);

    // Polling as the window does, on a timer; errors of a tick are what the window would report.
    QStringList tickErrors;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &poller, [&] {
        try {
            poller.requestTick(200);
        } catch (const zunel::Error& e) {
            tickErrors.append(e.text());
        }
    });
    timer.start();
    const auto waitForGoodReplies = [&](int n) {
        int good = 0;
        while (good < n && finished.wait(kWaitMs))
            if (finished.last().at(0).value<PollOutcome>().reply == ReplyKind::NormalReply) ++good;
        return good == n;
    };
    ASSERT_TRUE(waitForGoodReplies(3));
    EXPECT_TRUE(tickErrors.isEmpty());

    peer.pullLink();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_FALSE(poller.isOpen());
    EXPECT_TRUE(failed.first().at(0).toString().startsWith("COM: Connection lost ("))
        << failed.first().at(0).toString().toStdString();
    // Ticks go on meeting a closed port, each with the error the window reports.
    while (tickErrors.size() < 3)
        ASSERT_TRUE(QSignalSpy(&timer, &QTimer::timeout).wait(kWaitMs));
    EXPECT_EQ(tickErrors.first(), "There is no active connection");
    EXPECT_EQ(tickErrors.count("There is no active connection"), tickErrors.size());

    // The port is back: Connect opens it and polling resumes.
    peer.stop();
    ASSERT_TRUE(peer.start());
    poller.open();
    finished.clear();
    ASSERT_TRUE(waitForGoodReplies(3));
    EXPECT_EQ(finished.last().at(0).value<PollOutcome>().registers, kServedRegisters);
    EXPECT_EQ(failed.count(), 1);
}

namespace {

// Ticks the poller as the window's timer does and counts good replies as they come.
struct TickingPoller {
    ModbusPoller poller;
    QTimer timer;
    QStringList tickErrors;
    QSignalSpy finished{&poller, &ModbusPoller::requestFinished};

    explicit TickingPoller(const ConnectionSettings& s) {
        poller.setSettings(s);
        poller.setAutoReconnect(true);
        poller.open();
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, &poller, [this] {
            try {
                poller.requestTick(200);
            } catch (const zunel::Error& e) {
                tickErrors.append(e.text());
            }
        });
        timer.start();
    }

    bool waitForGoodReplies(int n) {
        int good = 0;
        while (good < n && finished.wait(kWaitMs))
            if (finished.last().at(0).value<PollOutcome>().reply == ReplyKind::NormalReply) ++good;
        return good == n;
    }
};

} // namespace

TEST(PollerReconnect, ALostPortIsOpenedAgainByItselfAndPollingGoesOn) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    TickingPoller t(settingsFor(peer));
    QSignalSpy failed(&t.poller, &ModbusPoller::portFailed);
    QSignalSpy attempts(&t.poller, &ModbusPoller::reconnecting);
    QSignalSpy reconnected(&t.poller, &ModbusPoller::reconnected);
    ASSERT_TRUE(t.waitForGoodReplies(3));

    peer.pullLink();
    ASSERT_TRUE(failed.wait(kWaitMs));
    EXPECT_TRUE(t.poller.isReconnecting());
    // The first attempt meets no port; the ticks meanwhile send nothing and raise nothing.
    ASSERT_TRUE(attempts.wait(kWaitMs));
    EXPECT_EQ(attempts.at(0).at(0).toInt(), 1);
    EXPECT_EQ(attempts.at(0).at(1).toString(), "COM: Reconnecting " + peer.port() + " (attempt 1)");
    EXPECT_FALSE(t.poller.isOpen());

    // The link is back: a later attempt opens it and the readings go on.
    peer.stop();
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(reconnected.wait(kWaitMs));
    EXPECT_GE(reconnected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(reconnected.at(0).at(0).toInt(), attempts.count());
    EXPECT_FALSE(t.poller.isReconnecting());
    t.finished.clear();
    ASSERT_TRUE(t.waitForGoodReplies(3));
    EXPECT_EQ(t.finished.last().at(0).value<PollOutcome>().registers, kServedRegisters);
    EXPECT_TRUE(t.tickErrors.isEmpty()) << t.tickErrors.join('|').toStdString();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(t.poller.stats().reconnects, 1);
    EXPECT_GE(t.poller.stats().goodReplies, 6);
}

TEST(PollerReconnect, StoppingDuringTheWaitEndsTheAttempts) {
    ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    TickingPoller t(settingsFor(peer));
    QSignalSpy failed(&t.poller, &ModbusPoller::portFailed);
    QSignalSpy attempts(&t.poller, &ModbusPoller::reconnecting);
    ASSERT_TRUE(t.waitForGoodReplies(1));

    peer.pullLink();
    ASSERT_TRUE(failed.wait(kWaitMs));
    t.poller.stopReconnecting();
    EXPECT_FALSE(t.poller.isReconnecting());
    // The port comes back, yet no attempt is made in twice the first wait: it stays closed, and
    // ticks report the closed port as before.
    peer.stop();
    ASSERT_TRUE(peer.start());
    EXPECT_FALSE(attempts.wait(2 * zunel::live::reconnectDelayMs(1)));
    EXPECT_FALSE(t.poller.isOpen());
    EXPECT_TRUE(t.tickErrors.contains("There is no active connection"));
}

TEST(PollerReconnect, WaitsGrowFromOneSecondToTen) {
    const std::pair<int, int> waits[] = {{1, 1000},  {2, 2000},  {3, 5000},
                                         {4, 10000}, {5, 10000}, {100, 10000}};
    for (const auto& [attempt, ms] : waits)
        EXPECT_EQ(zunel::live::reconnectDelayMs(attempt), ms) << "attempt " << attempt;
}

TEST(TestReadings, EachReadingIsDrawnFromItsOwnRangeBothBoundsIncluded) {
    // In the order the live chart takes them (T1, T2, W1..W8); whole degrees.
    struct Range {
        const char* reading;
        int low, high;
        const char* why;
    } ranges[] = {
        {"T1", 180, 209, "never 0: the oven picture ranks its points only while T1 reads above 0"},
        {"T2", 150, 209, "hot, yet may read below T1, so the two chamber lines part"},
        {"W1", 150, 209, "a working point as hot as T2"},
        {"W2", 140, 209, "may read cooler than W1, from 140"},
        {"W3", 140, 209, "as W2"},
        {"W4", 140, 209, "as W2"},
        {"W5", 150, 209, "as W1"},
        {"W6", 0, 209, "may read 0, so the picture ranks a cold point below hot ones"},
        {"W7", 0, 209, "as W6"},
        {"W8", 0, 199, "the tenth value: charted, left out of the live Cure Index"},
    };
    constexpr size_t kReadings = std::size(ranges);

    // Each draw is asked once, in order, with its own bounds, and its answer lands in its slot:
    // a draw that answers with its call number shows a swapped or repeated slot.
    std::vector<std::pair<int, int>> asked;
    const auto numbered = zunel::live::makeTestReadings([&](int low, int high) {
        asked.emplace_back(low, high);
        return int(asked.size());
    });
    ASSERT_EQ(asked.size(), kReadings);
    for (size_t i = 0; i < kReadings; ++i) {
        SCOPED_TRACE(ranges[i].reading);
        EXPECT_EQ(asked[i], std::make_pair(ranges[i].low, ranges[i].high)) << ranges[i].why;
        EXPECT_EQ(numbered[i], int(i) + 1);
    }

    // The process's own generator reaches both ends of every range and never leaves it: 5000
    // draws over at most 210 values miss a given end with a chance of (209/210)^5000, about 4e-11.
    std::array<int, kReadings> lowest, highest;
    lowest.fill(1000);
    highest.fill(-1);
    for (int draw = 0; draw < 5000; ++draw) {
        const auto r = zunel::live::makeTestReadings();
        for (size_t i = 0; i < kReadings; ++i) {
            lowest[i] = std::min(lowest[i], r[i]);
            highest[i] = std::max(highest[i], r[i]);
        }
    }
    for (size_t i = 0; i < kReadings; ++i) {
        SCOPED_TRACE(ranges[i].reading);
        EXPECT_EQ(lowest[i], ranges[i].low);
        EXPECT_EQ(highest[i], ranges[i].high);
    }
}

TEST(ConnectionSettings, EverySettingSaysWhetherItIsHonoured) {
    // Listed once each in the order of the enumeration, which the single look-up relies on; what
    // cannot be honoured says why, for the dialog's tooltip.
    const auto support = zunel::live::settingSupport();
    ASSERT_EQ(support.size(), static_cast<int>(zunel::live::Setting::OutputBufferSize) + 1);
    for (int i = 0; i < support.size(); ++i) {
        const auto setting = static_cast<zunel::live::Setting>(i);
        EXPECT_EQ(support[i].setting, setting);
        EXPECT_EQ(support[i].honoured, support[i].reason.isEmpty()) << i;
        EXPECT_EQ(zunel::live::settingSupport(setting).honoured, support[i].honoured) << i;
    }
}

namespace {

// Ticks the poller every 20 ms against zunel-sim until `readings` requests have completed.
struct SimRun {
    QList<PollOutcome> outcomes;
    QList<qint64> framesSentAt; // frames sent so far when each outcome came
    zunel::live::LinkStats stats;
};

SimRun pollSim(ModbusPeer& sim, int readings, int timeoutMs, int retries) {
    SimRun run;
    ModbusPoller poller;
    ConnectionSettings s;
    s.port = sim.port();
    s.receiveTimeoutMs = timeoutMs;
    s.maxRetries = retries;
    poller.setSettings(s);
    poller.open();
    QTimer timer;
    QObject::connect(&poller, &ModbusPoller::requestFinished, &poller, [&](const PollOutcome& o) {
        run.outcomes.append(o);
        run.framesSentAt.append(poller.stats().requests + poller.stats().retries);
        if (run.outcomes.size() == readings) { // nothing more goes out: the counter is final
            timer.stop();
            run.stats = poller.stats();
        }
    });
    QSignalSpy finished(&poller, &ModbusPoller::requestFinished);
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &poller, [&] { poller.requestTick(200); });
    timer.start();
    while (run.outcomes.size() < readings)
        if (!finished.wait(kWaitMs)) {
            ADD_FAILURE() << "no request completed";
            break;
        }
    return run;
}

} // namespace

// The simulator's last register counts the frames it heard: a reading answers the frame just
// sent only if it carries the count of frames sent so far.
TEST(PollerAgainstSimulator, ALateReplyIsThrownAwayNotTakenForTheNextRequest) {
    struct Case {
        QStringList faults;
        int timeoutMs;
        bool someGood;
    } cases[] = {
        {{"--stall", "0.5"}, 300, false},                       // every reply late
        {{"--stall", "0.5", "--stall-every", "3"}, 300, true},  // every third late
        {{"--stall", "0.45", "--stall-every", "2"}, 300, true}, // every second late
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.join(u' ').toStdString());
        ModbusPeer sim(QStringList{"sim"} + c.faults);
        ASSERT_TRUE(sim.start());
        const SimRun run = pollSim(sim, 8, c.timeoutMs, 1);
        int good = 0;
        for (int i = 0; i < run.outcomes.size(); ++i) {
            const PollOutcome& o = run.outcomes[i];
            if (o.reply != ReplyKind::NormalReply) {
                EXPECT_EQ(o.reply, ReplyKind::None);
                continue;
            }
            ++good;
            ASSERT_EQ(o.registers.size(), 13);
            EXPECT_EQ(o.registers[12], run.framesSentAt[i]) << "reading " << i << " answers an older frame";
        }
        EXPECT_EQ(good > 0, c.someGood);
        EXPECT_EQ(run.stats.goodReplies, good);
        EXPECT_GT(run.stats.lateReplies, 0);
        EXPECT_EQ(run.stats.timeouts + run.stats.goodReplies, run.stats.requests + run.stats.retries);
    }
}

TEST(PollerAgainstSimulator, FaultsTheRetriesMendAreCounted) {
    struct Case {
        QStringList faults;
        qint64 zunel::live::LinkStats::*counter;
    } cases[] = {
        {{"--bad-crc-every", "3"}, &zunel::live::LinkStats::crcErrors},
        {{"--drop-every", "3"}, &zunel::live::LinkStats::timeouts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.join(u' ').toStdString());
        ModbusPeer sim(QStringList{"sim"} + c.faults);
        ASSERT_TRUE(sim.start());
        const SimRun run = pollSim(sim, 9, 300, 1);
        // Every reading came, a third of them only with a retry, and each spoiled or missing
        // frame is in the counter though no reading was lost to it.
        EXPECT_EQ(run.stats.requests, 9);
        EXPECT_EQ(run.stats.goodReplies, 9);
        EXPECT_GE(run.stats.*c.counter, 3);
        EXPECT_EQ(run.stats.retries, run.stats.*c.counter);
        EXPECT_EQ(run.stats.recovered, run.stats.*c.counter);
        for (int i = 0; i < run.outcomes.size(); ++i)
            EXPECT_EQ(run.outcomes[i].registers.value(12), run.framesSentAt[i]) << "reading " << i;
    }
}
