// The window against a real Modbus peer: Connect turns it into the live view and each second's
// reply lands on the chart, the strip and the diagram; failures go to the status bar.
#include "../live/peer.h"
#include "chartview/chartview.h"
#include "controls.h"
#include "programfolder.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

std::unique_ptr<MainWindow> windowOn(FixedPlatform& platform, QTemporaryDir& dir, const QString& port,
                                     const QByteArray& settings = "PL\r\n0\r\n") {
    test::makeProgramFolder(dir, platform, settings);
    auto form = std::make_unique<MainWindow>(platform, test::noPort());
    live::ConnectionSettings s = (&form->livePage().poller())->settings();
    s.port = port;
    s.parity = live::Parity::None;
    s.receiveTimeoutMs = 300;
    (&form->livePage().poller())->setSettings(s);
    return form;
}

} // namespace

TEST(LiveConnect, ConnectPollsThePeerAndPlotsEachReply) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    QSignalSpy replies((&form->livePage().poller()), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Disconnect");
    EXPECT_TRUE(form->livePage().built());
    EXPECT_FALSE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton8"))->isEnabled());
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(form->document().chart().pointCount(0), 1);
    EXPECT_DOUBLE_EQ(form->document().chart().yValue(0, 0), 185.3);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("T%1Label").arg((0) + 1))->text(), "185.3°C");
    EXPECT_EQ(test::pointFigure(*form, 0)->text(), "185.3");
    ASSERT_TRUE(replies.wait(5000)); // the next tick counts the reading into the Cure Index
    EXPECT_GT(form->livePage().liveCureIndex().index(0), 0);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
        ->click(); // Disconnect stops polling, keeps the table
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    const int points = form->document().chart().pointCount(0);
    EXPECT_FALSE(replies.wait(1500));
    EXPECT_EQ(form->document().chart().pointCount(0), points);
}

TEST(LiveConnect, ASettingThatFailsEveryTickStopsPollingOnce) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(form->livePage().polling());
    test::control<QLineEdit>(*form, QStringLiteral("PierwszyAdresModbusEdit"))->setText("2x0");
    form->livePage().tick();
    form->livePage().tick();
    // No box a second: one line in the status bar, and polling stopped until Connect.
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_FALSE(form->livePage().polling());
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1).contains("'2x0'"))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1).toStdString();
}

TEST(LiveConnect, FailuresShowInTheStatusBar) {
    test::ModbusPeer peer({"crafted", "exception2"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    QSignalSpy replies((&form->livePage().poller()), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1),
              "COM: Failed (server returned exception reply): Illegal data address");
    EXPECT_EQ(form->document().chart().pointCount(0), 0);
}

TEST(LiveConnect, NoPortMeansNoConnect) {
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, dir.filePath("no-such-port"));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    // The window runs in Polish: the box is in Polish and names the port.
    EXPECT_EQ(platform.errors,
              QStringList{"Nie można otworzyć portu szeregowego " + dir.filePath("no-such-port")});
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_FALSE(form->livePage().polling());
    EXPECT_FALSE(form->livePage().built());
}

namespace {

int goodReplies(const QSignalSpy& spy) {
    int n = 0;
    for (const QList<QVariant>& call : spy)
        if (call.at(0).value<live::PollOutcome>().reply == live::ReplyKind::NormalReply) ++n;
    return n;
}

bool waitForGoodReplies(QSignalSpy& spy, int n) {
    while (goodReplies(spy) < n)
        if (!spy.wait(10000)) return false;
    return true;
}

QList<QByteArray> dataRowsOf(const QString& path) {
    QFile f(path);
    QList<QByteArray> rows;
    if (!f.open(QIODevice::ReadOnly)) return rows;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("1;")) rows.append(line);
    return rows;
}

// A window on the served controller with the link's signals watched.
class LiveSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        form = windowOn(platform, dir, peer.port());
        replies =
            std::make_unique<QSignalSpy>((&form->livePage().poller()), &live::ModbusPoller::requestFinished);
        lost = std::make_unique<QSignalSpy>((&form->livePage().poller()), &live::ModbusPoller::portFailed);
        attempts =
            std::make_unique<QSignalSpy>((&form->livePage().poller()), &live::ModbusPoller::reconnecting);
        back = std::make_unique<QSignalSpy>((&form->livePage().poller()), &live::ModbusPoller::reconnected);
    }

    test::ModbusPeer peer{{"serve"}};
    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QSignalSpy> replies, lost, attempts, back;
};

} // namespace

TEST_F(LiveSession, EachConnectRecordsItsRepliesIntoANewFile) {
    EXPECT_TRUE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->isHidden());

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_FALSE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->isHidden());
    const QString first = dir.filePath("Data/Temp/1.csv");
    EXPECT_EQ(form->livePage().recording().path(), first);
    ASSERT_TRUE(waitForGoodReplies(*replies, 3));
    // Each reply is in the file by the time it is on the chart.
    EXPECT_EQ(form->livePage().recording().rows(), 3);
    EXPECT_EQ(dataRowsOf(first).size(), 3);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
        ->click(); // Disconnect ends the recording, its entry says how long
    EXPECT_FALSE(form->livePage().recording().isOpen());
    const QList<QByteArray> rows = dataRowsOf(first);
    EXPECT_EQ(rows.size(), form->document().chart().pointCount(0));
    EXPECT_TRUE(rows.first().startsWith("1;185.3;180.1;")) << rows.first().constData();
    // The channel list is headed in the window's language.
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->headerText(), "Kanały");
    const RichEntry entry = test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(9);
    EXPECT_EQ(entry.info, "1.csv");
    EXPECT_TRUE(entry.notes.endsWith("Wiersze: " + QString::number(rows.size())))
        << entry.notes.toStdString();

    // Connect again: a new file; the button starts yet another while polling goes on.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_EQ(form->livePage().recording().path(), dir.filePath("Data/Temp/2.csv"));
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->click();
    EXPECT_EQ(form->livePage().recording().path(), dir.filePath("Data/Temp/3.csv"));
    EXPECT_EQ(form->livePage().recordingCounter(), 3);
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    EXPECT_GE(dataRowsOf(dir.filePath("Data/Temp/2.csv")).size(), 1);
    EXPECT_EQ(dataRowsOf(dir.filePath("Data/Temp/3.csv")).size(), form->livePage().recording().rows());
    EXPECT_EQ(dataRowsOf(first).size(), rows.size()); // a closed recording gets nothing more
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
}

TEST_F(LiveSession, APulledLinkComesBackByItselfWithAGapOnTheChart) {
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(waitForGoodReplies(*replies, 2));

    peer.pullLink();
    ASSERT_TRUE(lost->wait(10000));
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(1)
                    .startsWith("COM: Connection lost ("));
    // Still connected as far as the user is concerned: no box, the button still disconnects.
    EXPECT_TRUE(form->livePage().polling());
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Disconnect");
    ASSERT_TRUE(attempts->wait(10000));
    EXPECT_EQ(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1),
              "COM: Ponowne łączenie z " + peer.port() + " (próba 1)");

    peer.stop();
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(back->wait(15000));
    const int before = form->document().chart().pointCount(0);
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 2));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1).startsWith("v."))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(1).toStdString();

    // One point without a value between the readings before and after, on every channel.
    const cycle::ChartModel& chart = form->document().chart();
    for (int s : {0, 1, 8, 9, 10, 11, 12, 13, 14}) {
        ASSERT_GE(chart.pointCount(s), before + 3) << s;
        EXPECT_DOUBLE_EQ(chart.yValue(s, before - 1), s == 0 ? 185.3 : chart.yValue(s, before + 1)) << s;
        EXPECT_TRUE(std::isnan(chart.yValue(s, before))) << s;
        EXPECT_FALSE(std::isnan(chart.yValue(s, before + 1))) << s;
    }
    // The same recording goes on; the gap is no row of it.
    EXPECT_EQ(form->livePage().recording().path(), dir.filePath("Data/Temp/1.csv"));
    EXPECT_EQ(form->livePage().recording().rows(), chart.pointCount(0) - 1);
    EXPECT_TRUE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
                    ->toolTip()
                    .contains("Ponowne połączenia: 1"))
        << test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->toolTip().toStdString();
}

TEST_F(LiveSession, DisconnectWhileWaitingEndsTheAttempts) {
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));

    peer.pullLink();
    ASSERT_TRUE(lost->wait(10000));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_FALSE((&form->livePage().poller())->isReconnecting());
    EXPECT_FALSE(form->livePage().recording().isOpen());
    peer.stop();
    ASSERT_TRUE(peer.start());
    EXPECT_FALSE(attempts->wait(2 * live::reconnectDelayMs(1)));
    EXPECT_FALSE((&form->livePage().poller())->isOpen());

    // Connect opens the port that is back, and polling starts again.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    replies->clear();
    EXPECT_TRUE(waitForGoodReplies(*replies, 1));
}

// A counter at the largest value it holds starts again at 1, and a number whose file is no
// recording (an archived cycle copied into Temp) is passed over: it is never written into.
TEST_F(LiveSession, ConnectPassesOverAFileThatIsNoRecordingAndACounterAtItsEnd) {
    const QString fixture = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    QDir(dir.path()).mkpath("Data/Temp");
    ASSERT_TRUE(QFile::copy(fixture, dir.filePath("Data/Temp/1.csv")));
    form = windowOn(platform, dir, peer.port(), "PL\r\n2147483647\r\n");
    ASSERT_EQ(form->livePage().recordingCounter(), 2147483647);
    replies = std::make_unique<QSignalSpy>((&form->livePage().poller()), &live::ModbusPoller::requestFinished);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_EQ(form->livePage().recording().path(), dir.filePath("Data/Temp/2.csv"));
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();

    QFile original(fixture), kept(dir.filePath("Data/Temp/1.csv"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original.readAll());
    EXPECT_GE(dataRowsOf(dir.filePath("Data/Temp/2.csv")).size(), 1);
    QFile settings(dir.filePath("Data.dat"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), QByteArray("PL\r\n2\r\n"));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
}
