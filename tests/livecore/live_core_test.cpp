/*
 * Checks the live view's core pieces without a port or window: the cure index that counts ticks
 * between two temperatures, the ranking that colours the nine chamber points, the connection
 * file's text form, the one-line link status, and the alarm monitor. Each test builds its input by
 * hand and compares the outputs with worked figures. Tests that switch the decimal separator to a
 * comma switch it back to a point before they end, so the tests that follow see the point.
 */
#include "live/diagram.h"
#include "live/linksetup.h"
#include "live/linkstate.h"
#include "live/livecure.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zunel;
using namespace zunel::live;

namespace {
// Nine readings of one value, for a chamber where every sensor reads the same.
std::array<int, 9> all(int v) {
    std::array<int, 9> a;
    a.fill(v);
    return a;
}
// Identity selection: point i shows channel i.
const std::array<int, 9> kDefaultSelectors = {0, 1, 2, 3, 4, 5, 6, 7, 8};
} // namespace

TEST(LiveCure, RatesBetweenTheTwoTemperatures) {
    // 180 for 15 min, 200 for 10 min: span 20, 0.1111 .. 0.1667 percent a second.
    const double rateMin = 100.0 / 900, rateTop = 100.0 / 600;
    // The expected figures fit rateMin + (rateTop − rateMin) × excess / (span − 1): an excess of 1
    // is 1/19 of the way, 0.11111 + 0.05556 / 19 ≈ 0.11403, and 19 reaches the top rate.
    EXPECT_NEAR(LiveCureIndex::rate(1, 20, rateMin, rateTop), 0.1140, 1e-4);
    EXPECT_NEAR(LiveCureIndex::rate(19, 20, rateMin, rateTop), 0.1667, 1e-4);
    // An excess at or below zero, or at or above the span, earns no rate.
    for (int excess : {-5, 0, 20, 25})
        EXPECT_EQ(LiveCureIndex::rate(excess, 20, rateMin, rateTop), 0) << excess;
    // A span of 1 has nothing strictly between; a span over 101 still interpolates.
    EXPECT_EQ(LiveCureIndex::rate(1, 1, rateMin, rateTop), 0);
    // 150 of 300 is 150/299 of the way, within 1e-3 of the middle of the two rates.
    EXPECT_NEAR(LiveCureIndex::rate(150, 300, rateMin, rateTop), (rateMin + rateTop) / 2, 1e-3);
}

TEST(LiveCure, CountsTicksAboveEachTemperatureAndShowsTheCountBefore) {
    // Set to a comma so the note below must show its number as 6,96.
    num::setDecimalSeparator(u',');
    LiveCureIndex cure;
    // The default window has to be the 180 °C / 15 min and 200 °C / 10 min of the rate test, since
    // the expected indexes use those rates.
    const analysis::CureWindow w;
    // Covers just above the lower temperature, just below the upper one, each temperature exactly,
    // above both, zero, 300, a value in between and one below the lower.
    std::array<int, 9> readings = {181, 199, 180, 200, 201, 0, 300, 190, 150};
    // 61 updates give 1 min 1 s, so each update counts as one second.
    for (int tick = 0; tick < 61; ++tick)
        ASSERT_TRUE(cure.update(readings, w));
    EXPECT_EQ(cure.minMinutes(0), 1);
    EXPECT_EQ(cure.minSeconds(0), 1);
    EXPECT_EQ(cure.topSeconds(0), 0);
    // 181 is an excess of 1, worth about 0.11403 a second.
    EXPECT_NEAR(cure.index(0), 61 * 0.11403, 1e-2);
    // 199 is an excess of 19, worth the full top rate of 100/600.
    EXPECT_NEAR(cure.index(1), 61 * 100.0 / 600, 1e-9);
    EXPECT_EQ(cure.index(2), 0);      // at the lower temperature: nothing
    EXPECT_EQ(cure.index(3), 0);      // at the upper temperature: nothing...
    EXPECT_EQ(cure.minSeconds(3), 1); // ...but it counts towards the lower time
    EXPECT_EQ(cure.topSeconds(3), 0);
    EXPECT_EQ(cure.topMinutes(4), 1); // 201 counts towards both
    // The index is the 61-tick figure (61 × 0.11403 ≈ 6,96), but the times are those from before
    // the last tick: 60 s shows as 1min 0s.
    EXPECT_EQ(cure.notes(0), "<font face=\"Calibri\" color=\"red\"><b>Zunel Index: [6,96]</b></font><b><br>"
                             "180C: 1min 0s 200C: 0min 0s</b><br><br>");
    num::setDecimalSeparator(u'.');
}

TEST(LiveCure, BarMaximumGrowsPastTheValue) {
    LiveCureIndex cure;
    // One update at 190 (an excess of 10, about 0.1404 a second) carries the index from 229.9 past
    // 230.
    cure.setIndex(0, 229.9);
    ASSERT_TRUE(cure.update(all(190), analysis::CureWindow{}));
    EXPECT_GT(cure.index(0), 230);
    // The bar then reads 330 for that channel; an untouched channel keeps 200.
    EXPECT_EQ(cure.progressMaximum(0), 330);
    EXPECT_EQ(cure.progressMaximum(1), 200);
}

// A zero time or a missing temperature or time makes update return false and count nothing.
TEST(LiveCure, UnusableWindowsChangeNothingAndNeverDivideByZero) {
    struct Case {
        analysis::CureWindow w;
    } cases[] = {
        {{180, 0, 200, 10}},
        {{180, 15, 200, 0}},
        {{std::nullopt, 15, 200, 10}},
        {{180, 15, 200, std::nullopt}},
    };
    for (const auto& c : cases) {
        LiveCureIndex cure;
        EXPECT_FALSE(cure.update(all(190), c.w));
        EXPECT_EQ(cure.index(0), 0);
        EXPECT_EQ(cure.minSeconds(0), 0);
    }
    LiveCureIndex narrow;
    // A span of 1 is still accepted, but no excess lies strictly inside it, so the index stays 0.
    EXPECT_TRUE(narrow.update(all(181), {180, 15, 181, 10})); // span 1
    EXPECT_EQ(narrow.index(0), 0);
}

TEST(Diagram, RanksColoursAndSpread) {
    num::setDecimalSeparator(u',');
    double deltaMax = 0;
    // Values are in tenths of a degree: 185.3 against seven at 182.0 and one at 180.1.
    int values[9] = {1853, 1801, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    DiagramView v = rankChamber(values, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.channelTexts[0], "185,3°C");
    EXPECT_EQ(v.pointTexts[0], "185,3");
    // The hottest point is red and the coolest takes the other end colour.
    EXPECT_EQ(v.pointColours[0], 0xFF0000u);
    EXPECT_EQ(v.pointColours[1], 0x0E01FEu);
    // 185.3 − 180.1 is printed with every digit the double carries, hence 5,20000000000002.
    EXPECT_EQ(v.spreadText, "Δ5,20000000000002 Δmax 5,20000000000002");
    EXPECT_EQ(v.spreadColour, 0x008000u);
    // Of equal figures the higher point number ranks hotter.
    EXPECT_EQ(v.placeOfPoint[8], 2);
    // Places count from 1 at the hottest: T1 is 1, T9 wins the tie for 2, T3 gets 8, and 180.1 is
    // last.
    EXPECT_EQ(v.placeOfPoint[2], 8);

    int equal[9] = {1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800};
    // deltaMax is passed by reference and kept, so Δmax still shows 5,2 when this spread is 0.
    v = rankChamber(equal, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.pointColours[8], 0xFF0000u);
    EXPECT_EQ(v.pointColours[0], 0x0E01FEu);
    EXPECT_EQ(v.spreadText, "Δ0 Δmax 5,20000000000002");

    // T1 of 0: no ranking, the fixed order stands.
    int coldFirst[9] = {0, 100, 2000, 300, 400, 500, 600, 700, 800};
    v = rankChamber(coldFirst, 9, kDefaultSelectors, deltaMax);
    // With no ranking T9 is red, and T3 keeps the colour of its fixed place although 200,0 is the
    // hottest.
    EXPECT_EQ(v.pointColours[8], 0xFF0000u);
    EXPECT_EQ(v.pointColours[2], kPlaceColours[6]);

    int wide[9] = {2100, 1900, 1950, 2000, 2000, 2000, 2000, 2000, 2000};
    // Reset so this case starts with no earlier spread; 210.0 − 190.0 gives a delta of 20, shown
    // red.
    deltaMax = 0;
    v = rankChamber(wide, 9, kDefaultSelectors, deltaMax);
    EXPECT_EQ(v.delta, 20);
    EXPECT_EQ(v.spreadColour, 0xFF0000u);

    // A point may show another channel; test readings (whole degrees) are still divided by 10.
    std::array<int, 9> selectors = kDefaultSelectors;
    selectors[0] = 4;
    int test[10] = {185, 190, 195, 170, 175, 180, 160, 150, 140, 100};
    // Point 1 shows channel 5, whose 175 comes out as 17,5.
    v = rankChamber(test, 10, selectors, deltaMax);
    EXPECT_EQ(v.pointTexts[0], "17,5");
    num::setDecimalSeparator(u'.');
}

TEST(LinkSetupFile, KeepsEverySettingAndSaysWhatItCouldNotRead) {
    LinkSetup setup;
    setup.settings.port = QStringLiteral("/dev/serial/by-id/usb-oven 1");
    setup.settings.baudRate = ConnectionSettings::kCustomBaudRate;
    setup.settings.customBaudRate = 31250;
    setup.settings.dataBits = 7;
    setup.settings.parity = Parity::Odd;
    setup.settings.stopBits = 2;
    setup.settings.receiveTimeoutMs = setup.settings.sendTimeoutMs = 750;
    setup.settings.maxRetries = 3;
    setup.serverAddress = 247;
    setup.hideOpenErrorAtStart = true;
    // Writes every setting out as lines and reads them back; equality means nothing was lost.
    const LinkSetupRead back = parseLinkSetup(linkSetupLines(setup));
    EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
    EXPECT_EQ(back.setup, setup);
    // A standard rate comes back as itself, not as "custom".
    setup.settings.baudRate = setup.settings.customBaudRate = 9600;
    // With the custom field also at 9600, the parser gives back the plain rate.
    EXPECT_EQ(parseLinkSetup(linkSetupLines(setup)).setup.settings.baudRate, 9600);

    // Each bad line keeps its default and is named; the good ones around it are taken.
    struct Damaged {
        QStringList lines;
        QString badLines;
    } damaged[] = {
        {{"server_address=0"}, "1"},
        {{"server_address=248", "parity=odd"}, "1"},
        {{"parity=odd", "server_address= 5x"}, "2"},
        {{"baud_rate=-9600", "data_bits=9", "stop_bits=3"}, "1, 2, 3"},
        {{"timeout_ms=", "retries=many", "port="}, "1, 2, 3"},
        {{"hide_port_error_at_start=yes"}, "1"},
        {{"\x01\x02garbage", "baud_rate 9600", "servr_address=5"}, "1, 2, 3"},
    };
    // Bad lines are numbered from 1 in the problem text; address 1, 8 data bits, 19200 baud, the
    // default port, even parity and a shown open error are the defaults they fall back to.
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.lines.join('|').toStdString());
        const LinkSetupRead read = parseLinkSetup(d.lines);
        EXPECT_TRUE(read.problem.startsWith("Lines " + d.badLines + " could")) << read.problem.toStdString();
        EXPECT_EQ(read.setup.serverAddress, 1);
        EXPECT_EQ(read.setup.settings.dataBits, 8);
        EXPECT_EQ(read.setup.settings.baudRate, 19200);
        EXPECT_EQ(read.setup.settings.port, ConnectionSettings::defaultPortName());
        EXPECT_FALSE(read.setup.hideOpenErrorAtStart);
        // parity=odd is taken whenever its own line is sound, even next to a bad one.
        EXPECT_EQ(read.setup.settings.parity, d.lines.contains("parity=odd") ? Parity::Odd : Parity::Even);
    }
}

TEST(LinkSetupFile, AMissingOrUnreadableFileGivesTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Connection.ini"));
    // No file at all is not a problem: defaults and an empty message.
    LinkSetupRead read = readLinkSetup(path);
    EXPECT_TRUE(read.problem.isEmpty());
    EXPECT_EQ(read.setup, LinkSetup{});

    LinkSetup setup;
    setup.serverAddress = 5;
    writeLinkSetup(path, setup);
    EXPECT_EQ(readLinkSetup(path).setup, setup);
    EXPECT_TRUE(readLinkSetup(path).problem.isEmpty());

    // A folder or a FIFO where the file should be: the defaults and a message naming it.
    QFile::remove(path);
    // A folder where the file should be gives defaults and a message naming the path.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Connection.ini")));
    read = readLinkSetup(path);
    EXPECT_EQ(read.setup, LinkSetup{});
    EXPECT_TRUE(read.problem.contains(path)) << read.problem.toStdString();
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("Connection.ini")));
    // A FIFO in the file's place must also yield defaults and a message.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    read = readLinkSetup(path);
    EXPECT_EQ(read.setup, LinkSetup{});
    EXPECT_FALSE(read.problem.isEmpty());
}

TEST(LinkState, OneTextSaysTheLinkAndHowOldTheLastReadingIs) {
    struct Case {
        LinkState state;
        QString text;
        bool stale;
    } cases[] = {
        {{false, {}, {}, 1000}, "COM: Disconnected", false},
        {{false, "COM: Could not open serial port /dev/ttyUSB0", {}, 1000},
         "COM: Could not open serial port /dev/ttyUSB0",
         false},
        {{false, {}, 600000, 1000}, "COM: Disconnected", false}, // an old reading after Disconnect
        {{true, {}, {}, 1000}, "COM: Connected – no reading yet", false},
        {{true, {}, 2999, 1000}, "COM: Connected – reading 2 s ago", false},
        {{true, {}, 3000, 1000}, "COM: Connected – reading 3 s ago", false},
        {{true, {}, 3001, 1000}, "COM: Connected – reading 3 s ago", true},
        {{true, {}, 125000, 1000}, "COM: Connected – reading 2 min 5 s ago", true},
        {{true, {}, 125000, 60000}, "COM: Connected – reading 2 min 5 s ago", false},
        {{true, {}, 7500000, 1000}, "COM: Connected – reading 2 h 5 min ago", true},
        {{true, "COM: Timed out (no reply)", 2000, 1000},
         "COM: Timed out (no reply) – reading 2 s ago",
         false},
        {{true, "COM: Reconnecting /dev/ttyUSB0 (attempt 2)", 30000, 1000},
         "COM: Reconnecting /dev/ttyUSB0 (attempt 2) – reading 30 s ago",
         true},
        {{true, "COM: Timed out (no reply)", {}, 1000}, "COM: Timed out (no reply)", false},
    };
    // A reading counts as stale once its age exceeds three times the fourth field: 3000 with 1000
    // is not, 3001 is, 125000 with 60000 is not. A disconnected link is never stale.
    for (const Case& c : cases) {
        const LinkView v = describeLink(c.state);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.stale, c.stale) << c.text.toStdString();
        // Whatever is combined, the text holds exactly one COM: prefix.
        EXPECT_EQ(v.text.count(QStringLiteral("COM:")), 1) << v.text.toStdString();
    }
}

TEST(Alarms, EachLimitRaisesOnceWhenFirstCrossed) {
    AlarmLimits limits;
    limits.above[0] = 200;
    limits.above[8] = 150.5;
    limits.spread = 30;
    limits.lostLinkSeconds = 60;
    AlarmMonitor m;
    m.setLimits(limits);
    const QDateTime at(QDate(2026, 3, 5), QTime(12, 34, 56));
    // Every call uses the same time, so alarm texts end with 12:34:56.
    const auto reading = [&](std::array<double, 9> c) { return m.reading(c, at); };
    std::array<double, 9> cool;
    cool.fill(140);
    EXPECT_TRUE(reading(cool).isEmpty());
    std::array<double, 9> hot = cool;
    hot[0] = 200.1; // above its limit, and 60.1 above the coldest
    hot[8] = 150.5; // at its limit: not above
    QList<Alarm> raised = reading(hot);
    ASSERT_EQ(raised.size(), 2);
    EXPECT_EQ(raised[0].kind, AlarmKind::Above);
    EXPECT_EQ(raised[0].channel, 0);
    EXPECT_EQ(raised[0].text(), "T1: 200.1 °C above the limit of 200 °C at 12:34:56");
    EXPECT_EQ(raised[1].kind, AlarmKind::Spread);
    EXPECT_NEAR(raised[1].value, 60.1, 1e-9);
    EXPECT_TRUE(reading(hot).isEmpty()); // still too hot: no second alarm
    EXPECT_TRUE(reading(cool).isEmpty());
    EXPECT_EQ(reading(hot).size(), 2); // back within, then over again: raised again

    // The lost-link alarm raises at the limit itself, 60000 ms, not before.
    EXPECT_TRUE(m.linkAge(59999, at).isEmpty());
    raised = m.linkAge(60000, at);
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0].text(), "No reading for 60 s at 12:34:56");
    // Raised once; only a new reading rearms it, as the later call shows.
    EXPECT_TRUE(m.linkAge(90000, at).isEmpty());
    reading(hot);
    EXPECT_EQ(m.linkAge(61000, at).size(), 1); // a reading came between

    // No limits, no alarms, whatever the readings.
    AlarmMonitor none;
    std::array<double, 9> wild = {6553.5, 0, 0, 0, 0, 0, 0, 0, 0};
    // 6553.5 in one channel and zeros elsewhere raise nothing with no limits set.
    EXPECT_TRUE(none.reading(wild, at).isEmpty());
    EXPECT_TRUE(none.linkAge(1e9, at).isEmpty());
}

TEST(LinkSetupFile, KeepsTheAlarmLimits) {
    LinkSetup setup;
    setup.alarms.above[2] = 210.5;
    setup.alarms.above[8] = -5;
    setup.alarms.spread = 25;
    setup.alarms.lostLinkSeconds = 120;
    const LinkSetupRead back = parseLinkSetup(linkSetupLines(setup));
    EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
    EXPECT_EQ(back.setup.alarms, setup.alarms);
    // A setup with no limits writes no alarm lines.
    EXPECT_FALSE(linkSetupLines(LinkSetup{}).join('\n').contains("alarm"));
    const LinkSetupRead bad =
        parseLinkSetup({"alarm_above_T0=5", "alarm_above_T10=5", "alarm_above_T3=hot", "alarm_spread=-1",
                        "alarm_no_reading_s=0", "alarm_above_T4=99"});
    EXPECT_TRUE(bad.problem.startsWith("Lines 1, 2, 3, 4, 5 could")) << bad.problem.toStdString();
    // Channel names count from 1 while the array counts from 0, so T4 lands in index 3.
    EXPECT_EQ(bad.setup.alarms.above[3], 99);
    // The refused spread leaves the limit unset.
    EXPECT_FALSE(bad.setup.alarms.spread);
}
