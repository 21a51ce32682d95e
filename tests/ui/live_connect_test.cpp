// The window against a real Modbus peer: Connect turns it into the live view and each second's
// reply lands on the chart, the strip and the diagram; failures go to the status bar.
#include "../live/peer.h"
#include "chartview/chartview.h"
#include "controls.h"
#include "programfolder.h"
#include "ui/alarmbanner.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

std::unique_ptr<MainWindow> windowOn(FixedPlatform& platform, QTemporaryDir& dir, const QString& port,
                                     const QByteArray& settings = "PL\r\n0\r\n") {
    test::makeProgramFolder(dir, platform, settings);
    auto form = std::make_unique<MainWindow>(platform, test::noPort());
    live::ConnectionSettings s = form->liveSession().poller().settings();
    s.port = port;
    s.parity = live::Parity::None;
    s.receiveTimeoutMs = 300;
    form->liveSession().poller().setSettings(s);
    return form;
}

} // namespace

// One Connect click opens the port, builds the live page, relabels the button Disconnect and
// disables AdvSmoothButton8 while polling. The peer's first reading then shows as 185.3 in four
// places: series 0 of the chart, the T1 label (with a dot, as this platform keeps the default
// separator) and point 1 of the diagram.
TEST(LiveConnect, ConnectPollsThePeerAndPlotsEachReply) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    // The spy is attached before the click, so the first requestFinished cannot slip past the wait
    // below.
    QSignalSpy replies(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Disconnect");
    EXPECT_TRUE(form->livePage().built());
    EXPECT_FALSE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton8"))->isEnabled());
    // Waits up to 5 s for one finished request; at that moment series 0 holds exactly one point.
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(form->document().chart().pointCount(0), 1);
    EXPECT_DOUBLE_EQ(form->document().chart().yValue(0, 0), 185.3);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("T%1Label").arg((0) + 1))->text(), "185.3°C");
    EXPECT_EQ(test::pointFigure(*form, 0)->text(), "185.3");
    ASSERT_TRUE(replies.wait(5000)); // the next tick counts the reading into the Cure Index
    EXPECT_GT(form->liveSession().liveCureIndex().index(0), 0);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
        ->click(); // Disconnect stops polling, keeps the table
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    // The count is taken after Disconnect. A 1.5 s wait that sees no requestFinished, followed by
    // an unchanged count, shows that the timer stopped while the plotted points stayed in the
    // table.
    const int points = form->document().chart().pointCount(0);
    EXPECT_FALSE(replies.wait(1500));
    EXPECT_EQ(form->document().chart().pointCount(0), points);
}

// An address edit that cannot be parsed fails before any request goes out. The ticks are called
// directly rather than waiting for the poll timer. The first tick stops polling and puts the
// failure, quoting the entered text, in the Link panel. The second tick finds polling already
// stopped, so no error box is raised for either tick.
TEST(LiveConnect, ASettingThatFailsEveryTickStopsPollingOnce) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(form->liveSession().polling());
    test::control<QLineEdit>(*form, QStringLiteral("PierwszyAdresModbusEdit"))->setText("2x0");
    form->liveSession().tick();
    form->liveSession().tick();
    // No box a second: one line in the status bar, and polling stopped until Connect.
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_FALSE(form->liveSession().polling());
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .contains("'2x0'"))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
               ->panelText(StatusBar::Panel::Link)
               .toStdString();
}

// The peer is started to refuse each request with an exception reply. The window turns that reply
// into a translated line in the Link panel, leaves the Version panel free of it, and plots no
// point for a refused request.
TEST(LiveConnect, FailuresShowInTheStatusBar) {
    test::ModbusPeer peer({"crafted", "exception2"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    QSignalSpy replies(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(replies.wait(5000));
    // In the window's language, in the link's own panel beside the version.
    EXPECT_EQ(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Link),
              "COM: Błąd (urządzenie odmówiło): Niedozwolony adres danych");
    EXPECT_FALSE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                     ->panelText(StatusBar::Panel::Version)
                     .contains("COM"));
    EXPECT_EQ(form->document().chart().pointCount(0), 0);
}

// The port path lies inside the empty temporary folder, so opening fails at once. Exactly one
// error box names the path, and the window stays as it was before Connect: button text, polling
// off, no live page.
TEST(LiveConnect, NoPortMeansNoConnect) {
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, dir.filePath("no-such-port"));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    // The window runs in Polish: the box is in Polish and names the port.
    EXPECT_EQ(platform.errors, QStringList{"Nie można otworzyć portu szeregowego " +
                                           dir.filePath("no-such-port") + ": nie ma takiego urządzenia"});
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_FALSE(form->liveSession().polling());
    EXPECT_FALSE(form->livePage().built());
}

namespace {

// Counts the spy's recorded requestFinished calls whose first argument, a PollOutcome, is a
// NormalReply; timeouts and refusals recorded by the same spy are skipped.
int goodReplies(const QSignalSpy& spy) {
    int n = 0;
    for (const QList<QVariant>& call : spy)
        if (call.at(0).value<live::PollOutcome>().reply == live::ReplyKind::NormalReply) ++n;
    return n;
}

// Each spy.wait adds at least one more recorded call or times out after 10 s, so this returns
// false only when no further signal arrives. It counts from the spy's last clear(), which is why
// tests clear it before each phase.
bool waitForGoodReplies(QSignalSpy& spy, int n) {
    while (goodReplies(spy) < n)
        if (!spy.wait(10000)) return false;
    return true;
}

// Returns the file's lines that begin with "1;", the form of the data rows seen in the recordings;
// a file that cannot be opened gives an empty list rather than failing.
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
    // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a peer
    // that did not start. The spies are made after the window, because they must watch this
    // window's poller.
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        form = windowOn(platform, dir, peer.port());
        replies =
            std::make_unique<QSignalSpy>(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);
        lost = std::make_unique<QSignalSpy>(&form->liveSession().poller(), &live::ModbusPoller::portFailed);
        attempts =
            std::make_unique<QSignalSpy>(&form->liveSession().poller(), &live::ModbusPoller::reconnecting);
        back = std::make_unique<QSignalSpy>(&form->liveSession().poller(), &live::ModbusPoller::reconnected);
    }

    // The peer is constructed as a member but only started in SetUp.
    test::ModbusPeer peer{{"serve"}};
    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
    // Spies on requestFinished, portFailed, reconnecting and reconnected, in that order.
    std::unique_ptr<QSignalSpy> replies, lost, attempts, back;
};

} // namespace

// AdvSmoothButton13 is hidden until a session is connected, and then starts a new recording.
TEST_F(LiveSession, EachConnectRecordsItsRepliesIntoANewFile) {
    EXPECT_TRUE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->isHidden());

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_FALSE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->isHidden());
    // Data.dat's counter line is 0, so the first Connect opens recording number 1.
    const QString first = dir.filePath("Data/Temp/1.csv");
    EXPECT_EQ(form->liveSession().recording().path(), first);
    ASSERT_TRUE(waitForGoodReplies(*replies, 3));
    // Each reply is in the file by the time it is on the chart.
    EXPECT_EQ(form->liveSession().recording().rows(), 3);
    EXPECT_EQ(dataRowsOf(first).size(), 3);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
        ->click(); // Disconnect ends the recording, its entry says how long
    EXPECT_FALSE(form->liveSession().recording().isOpen());
    const QList<QByteArray> rows = dataRowsOf(first);
    // After Disconnect, the file's data rows equal the points on series 0, so every plotted
    // reading was written exactly once.
    EXPECT_EQ(rows.size(), form->document().chart().pointCount(0));
    // The first row carries the readings in the order the chart shows them: 185.3 for the first
    // channel, then 180.1.
    EXPECT_TRUE(rows.first().startsWith("1;185.3;180.1;")) << rows.first().constData();
    // The channel list is headed in the window's language.
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->headerText(), "Kanały");
    // Entries 0 to 8 are the nine channels, so entry 9 is the first recording added to the list.
    // Its info names the file, and its notes end with the row count.
    const RichEntry entry = test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(9);
    EXPECT_EQ(entry.info, "1.csv");
    EXPECT_TRUE(entry.notes.endsWith("Wiersze: " + QString::number(rows.size())))
        << entry.notes.toStdString();

    // Connect again: a new file; the button starts yet another while polling goes on.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    // The counter moves on from 1, so the second Connect opens 2.csv rather than reopening 1.csv.
    EXPECT_EQ(form->liveSession().recording().path(), dir.filePath("Data/Temp/2.csv"));
    // Cleared so that the wait below counts only replies that arrive after 2.csv was opened.
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    // The button closes 2.csv and opens 3.csv without stopping the poller; the counter then stands
    // at 3.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton13"))->click();
    EXPECT_EQ(form->liveSession().recording().path(), dir.filePath("Data/Temp/3.csv"));
    EXPECT_EQ(form->liveSession().recordingCounter(), 3);
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    // 2.csv must have taken at least the one reply waited for; 3.csv must match its own live row
    // count exactly.
    EXPECT_GE(dataRowsOf(dir.filePath("Data/Temp/2.csv")).size(), 1);
    EXPECT_EQ(dataRowsOf(dir.filePath("Data/Temp/3.csv")).size(), form->liveSession().recording().rows());
    EXPECT_EQ(dataRowsOf(first).size(), rows.size()); // a closed recording gets nothing more
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
}

// Pulling the link raises portFailed, but the session still counts as polling, and the button
// still says Disconnect. Reconnect attempts are announced in the Link panel. Once the peer is
// back, readings resume into the same recording. One NaN point on each channel series marks the
// outage on the chart, and the button's tooltip counts the reconnection.
TEST_F(LiveSession, APulledLinkComesBackByItselfWithAGapOnTheChart) {
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(waitForGoodReplies(*replies, 2));

    peer.pullLink();
    // Waits up to 10 s for portFailed, after which the Link panel holds the lost-connection text.
    ASSERT_TRUE(lost->wait(10000));
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .startsWith("COM: Utracono połączenie ("))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
               ->panelText(StatusBar::Panel::Link)
               .toStdString();
    // Still connected as far as the user is concerned: no box, the button still disconnects.
    EXPECT_TRUE(form->liveSession().polling());
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Disconnect");
    // The first reconnecting signal carries attempt 1; the panel text names the peer's port and
    // the attempt number.
    ASSERT_TRUE(attempts->wait(10000));
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .startsWith("COM: Ponowne łączenie z " + peer.port() + " (próba 1) – odczyt "))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
               ->panelText(StatusBar::Panel::Link)
               .toStdString();

    // Stopping and restarting the peer is what makes the port usable again for the poller's next
    // attempt.
    peer.stop();
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(back->wait(15000));
    // Taken when reconnected fires. The gap point is appended after that, so index `before` is
    // NaN, `before - 1` is the last reading before the outage and `before + 1` is the first one
    // after. Two good replies plus the gap need at least before + 3 points.
    const int before = form->document().chart().pointCount(0);
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 2));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Version)
                    .startsWith("v."))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
               ->panelText(StatusBar::Panel::Version)
               .toStdString();
    EXPECT_TRUE(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
                    ->panelText(StatusBar::Panel::Link)
                    .startsWith("COM: Połączono – odczyt "))
        << test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))
               ->panelText(StatusBar::Panel::Link)
               .toStdString();

    // One point without a value between the readings before and after, on every channel.
    const cycle::ChartModel& chart = form->document().chart();
    // The nine series are the ones the chart uses for the channels, as live_window_test also lists
    // them.
    for (int s : {0, 1, 8, 9, 10, 11, 12, 13, 14}) {
        ASSERT_GE(chart.pointCount(s), before + 3) << s;
        // For series 0 the reading before the outage must be 185.3. For the other series it must
        // equal the reading after, as the serving peer's values stay the same.
        EXPECT_DOUBLE_EQ(chart.yValue(s, before - 1), s == 0 ? 185.3 : chart.yValue(s, before + 1)) << s;
        EXPECT_TRUE(std::isnan(chart.yValue(s, before))) << s;
        EXPECT_FALSE(std::isnan(chart.yValue(s, before + 1))) << s;
    }
    // The same recording goes on; the gap is no row of it.
    EXPECT_EQ(form->liveSession().recording().path(), dir.filePath("Data/Temp/1.csv"));
    // One fewer row than points: the NaN gap is on the chart but is never written to the
    // recording.
    EXPECT_EQ(form->liveSession().recording().rows(), chart.pointCount(0) - 1);
    // The button's tooltip keeps count of reconnections; one outage gives 1.
    EXPECT_TRUE(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))
                    ->toolTip()
                    .contains("Ponowne połączenia: 1"))
        << test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->toolTip().toStdString();
}

// Clicking Disconnect while the poller is waiting to reconnect shows no box. It closes the
// recording and ends the attempts. The port remains closed even after the peer returns, until
// Connect is clicked again.
TEST_F(LiveSession, DisconnectWhileWaitingEndsTheAttempts) {
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));

    peer.pullLink();
    ASSERT_TRUE(lost->wait(10000));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->text(), "Connect");
    EXPECT_FALSE(form->liveSession().poller().isReconnecting());
    EXPECT_FALSE(form->liveSession().recording().isOpen());
    peer.stop();
    ASSERT_TRUE(peer.start());
    // Waits twice the first retry delay. No reconnecting signal in that time shows the attempts
    // were cancelled, not merely delayed.
    EXPECT_FALSE(attempts->wait(2 * live::reconnectDelayMs(1)));
    EXPECT_FALSE(form->liveSession().poller().isOpen());

    // Connect opens the port that is back, and polling starts again.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    replies->clear();
    // Cleared before the wait so that only replies after this Connect are counted.
    EXPECT_TRUE(waitForGoodReplies(*replies, 1));
}

// A counter at the largest value it holds starts again at 1, and a number whose file is no
// recording (an archived cycle copied into Temp) is passed over: it is never written into.
TEST_F(LiveSession, ConnectPassesOverAFileThatIsNoRecordingAndACounterAtItsEnd) {
    // ZUNEL_SOURCE_DIR is a compile-time string macro, joined to the literal so the fixture is
    // found in the source tree wherever the test runs.
    const QString fixture = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    // The copy goes into Data/Temp before the window is built, so the recording numbering meets it
    // as an existing 1.csv.
    QDir(dir.path()).mkpath("Data/Temp");
    ASSERT_TRUE(QFile::copy(fixture, dir.filePath("Data/Temp/1.csv")));
    // Replaces SetUp's window with one whose counter is 2147483647, the largest value a 32-bit int
    // holds.
    form = windowOn(platform, dir, peer.port(), "PL\r\n2147483647\r\n");
    ASSERT_EQ(form->liveSession().recordingCounter(), 2147483647);
    // Re-created so that it watches the new window's poller rather than the one SetUp built.
    replies =
        std::make_unique<QSignalSpy>(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    // The counter wraps to 1, and 1.csv holds the archived fixture rather than a recording, so
    // Connect moves on to 2.csv.
    EXPECT_EQ(form->liveSession().recording().path(), dir.filePath("Data/Temp/2.csv"));
    ASSERT_TRUE(waitForGoodReplies(*replies, 1));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();

    QFile original(fixture), kept(dir.filePath("Data/Temp/1.csv"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Byte-for-byte equal: the passed-over file was neither written into nor truncated.
    EXPECT_EQ(kept.readAll(), original.readAll());
    EXPECT_GE(dataRowsOf(dir.filePath("Data/Temp/2.csv")).size(), 1);
    QFile settings(dir.filePath("Data.dat"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The counter stored back in Data.dat is the number actually used, 2.
    EXPECT_EQ(settings.readAll(), QByteArray("PL\r\n2\r\n"));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
}

namespace {

// Opens "Modbus Connection Settings" with the gear button, lets `fill` set its fields, and OK.
void editConnection(MainWindow& form, const std::function<void(QDialog&)>& fill) {
    bool seen = false;
    // The zero-delay timer is queued before the click, so it fires from the event loop that runs
    // while the dialog is open. It looks among the top-level widgets for the visible dialog with
    // that object name, lets `fill` set its fields and accepts it; `seen` records whether the
    // dialog was found.
    QTimer::singleShot(0, &form, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w);
                dialog && dialog->objectName() == "ModbusConnectionSettings" && dialog->isVisible()) {
                seen = true;
                fill(*dialog);
                dialog->accept();
            }
    });
    // AdvSmoothButton14 is the gear button that opens the connection dialog.
    test::control<QPushButton>(form, QStringLiteral("AdvSmoothButton14"))->click();
    EXPECT_TRUE(seen) << "the settings dialog did not open";
}

} // namespace

// The controller at address 5: set in the dialog, reached, and kept for the next start.
TEST(LiveConnect, TheServerAddressIsSetInTheDialogAndKeptForTheNextStart) {
    // A simulated controller that answers only at server address 5, with no parity.
    test::ModbusPeer sim({"sim", "--server", "5", "--parity", "none"});
    ASSERT_TRUE(sim.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
    auto form = std::make_unique<MainWindow>(platform, test::noPort());
    // Before the dialog is used, the poller targets address 1, so a request at this point would
    // not reach the simulator.
    EXPECT_EQ(form->liveSession().poller().serverAddress(), 1);
    editConnection(*form, [&](QDialog& d) {
        test::control<QComboBox>(d, "SerialPortEdit")->setCurrentText(sim.port());
        test::control<QSpinBox>(d, "ServerAddressEdit")->setValue(5);
    });
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(form->liveSession().poller().serverAddress(), 5);
    QSignalSpy replies(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(replies.last().at(0).value<live::PollOutcome>().reply, live::ReplyKind::NormalReply);
    EXPECT_GT(form->document().chart().pointCount(0), 0);
    // Destroying the window leaves the next one nothing but the folder to learn the link from.
    form.reset();

    // A new start on the same folder: the link is the one set, Data.dat as it was.
    form = std::make_unique<MainWindow>(platform, test::noPort());
    EXPECT_EQ(form->liveSession().poller().serverAddress(), 5);
    EXPECT_EQ(form->liveSession().poller().settings().port, sim.port());
    // The dialog left parity alone, so the reloaded value is the default Even, the same default a
    // damaged file falls back to.
    EXPECT_EQ(form->liveSession().poller().settings().parity, live::Parity::Even);
    QFile data(dir.filePath("Data.dat"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // Saving the connection leaves Data.dat as makeProgramFolder wrote it, and startup raises no
    // message.
    EXPECT_TRUE(data.readAll().startsWith("PL\r\n"));
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
}

TEST(LiveConnect, ADamagedConnectionFileGivesTheDefaultsAndAMessage) {
    QTemporaryDir dir;
    FixedPlatform platform;
    test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
    QFile file(dir.filePath("Connection.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three lines: a valid address, a line of raw bytes that is no setting, and a parity value
    // that matches none of the known ones.
    file.write("server_address=9\r\n\xff\xfe\x00\x01garbage\r\nparity=sometimes\r\n");
    file.close();
    MainWindow form(platform, test::noPort());
    // The valid line still applies, and the bad parity leaves the default Even. The whole file
    // gets a single message naming Connection.ini, not one message per bad line.
    EXPECT_EQ(form.liveSession().poller().serverAddress(), 9);
    EXPECT_EQ(form.liveSession().poller().settings().parity, live::Parity::Even);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("Connection.ini")) << platform.messages[0].toStdString();
}

// A missed reading breaks the live line at once, a recovered one does not; and an outage of the
// link is a break in the recording when it is opened later.
TEST(LiveConnect, EveryTickWithoutAReadingBreaksTheLiveLine) {
    // The simulator drops frames, and with no retries each dropped frame becomes a missed reading
    // for its tick.
    test::ModbusPeer sim({"sim", "--drop-every", "3", "--parity", "none"});
    ASSERT_TRUE(sim.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, sim.port());
    live::ConnectionSettings s = form->liveSession().poller().settings();
    s.maxRetries = 0; // every dropped frame is a missed reading
    form->liveSession().poller().setSettings(s);
    QSignalSpy replies(&form->liveSession().poller(), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    // Two missed readings, each followed by a good one.
    const auto missed = [&] {
        int n = 0;
        for (const QList<QVariant>& call : replies)
            n += call.at(0).value<live::PollOutcome>().reply != live::ReplyKind::NormalReply;
        return n;
    };
    // Keeps waiting until two readings are missed and the latest one is good, so each gap has a
    // reading on both sides to check.
    while (missed() < 2 ||
           replies.last().at(0).value<live::PollOutcome>().reply != live::ReplyKind::NormalReply)
        ASSERT_TRUE(replies.wait(10000));
    const cycle::ChartModel& chart = form->document().chart();
    int gaps = 0;
    // Every NaN on series 0 must sit between two real readings, never at either end of the line.
    for (int p = 0; p < chart.pointCount(0); ++p)
        if (std::isnan(chart.yValue(0, p))) {
            ++gaps;
            ASSERT_GT(p, 0);
            ASSERT_LT(p + 1, chart.pointCount(0));
            EXPECT_FALSE(std::isnan(chart.yValue(0, p - 1)));
            EXPECT_FALSE(std::isnan(chart.yValue(0, p + 1)));
        }
    // Exactly one NaN point for each missed reading.
    EXPECT_EQ(gaps, 2);
    // Missed readings write no row, so the recording holds only the good replies.
    EXPECT_EQ(form->liveSession().recording().rows(), goodReplies(replies));
}

TEST_F(LiveSession, AnOutageIsABreakInTheRecordingOpenedLater) {
    // The window's clock moves a second a reading, and 82 s while the link is away.
    QObject::connect(&form->liveSession().poller(), &live::ModbusPoller::requestFinished, form.get(),
                     [&] { platform.clock = platform.clock.addSecs(1); });
    QObject::connect(&form->liveSession().poller(), &live::ModbusPoller::portFailed, form.get(),
                     [&] { platform.clock = platform.clock.addSecs(82); });
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(waitForGoodReplies(*replies, 3));
    peer.pullLink();
    ASSERT_TRUE(lost->wait(10000));
    peer.stop();
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(back->wait(15000));
    replies->clear();
    ASSERT_TRUE(waitForGoodReplies(*replies, 3));
    // The path is read before Disconnect closes the recording.
    const QString recording = form->liveSession().recording().path();
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton12"))->click(); // Disconnect

    // Opening the finished recording as a file rebuilds the chart from its rows and their times
    // alone.
    form->openFile(recording);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    const cycle::ChartModel& chart = form->document().chart();
    // The single 82 s jump yields exactly one line break. Its position is the x of the first row
    // after the outage, which comes after at least the three readings before it.
    ASSERT_EQ(chart.lineBreaks().size(), 1);
    // Every row is a point; the line is drawn with a hole before the first row after the outage.
    const double after = chart.lineBreaks().first();
    EXPECT_GE(after, 3);
    const QCPGraph* graph = form->chartPage().chart()->seriesGraph(0);
    int holes = 0;
    // Walks the QCustomPlot graph data for series 0. The one NaN must lie strictly between the
    // last row before the outage and `after`, so no row is lost to make the hole.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        if (std::isnan(it->value)) {
            ++holes;
            EXPECT_LT(it->key, after);
            EXPECT_GT(it->key, after - 1);
        }
    EXPECT_EQ(holes, 1);
}

// A limit from the connection file: the alarm shows on a red banner over the chart with the
// channel, the value and the time, goes beside the recording as an event, and stays until the
// operator acknowledges it.
TEST(LiveConnect, AnAlarmIsShownRecordedAndAcknowledged) {
    // The simulator is started with a heating speed, and the ini written next sets a T1 limit of
    // 30 °C, so the limit is crossed within the first few readings.
    test::ModbusPeer sim({"sim", "--speed", "600", "--parity", "none"}); // heats from 20 °C at once
    ASSERT_TRUE(sim.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
    QFile ini(dir.filePath("Connection.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Written before the window is built, so the port, the parity and the T1 limit are all read at
    // startup.
    ini.write(("port=" + sim.port() + "\r\nparity=none\r\nalarm_above_T1=30\r\n").toUtf8());
    ini.close();
    MainWindow form(platform, test::noPort());
    form.resize(1200, 800);
    // Shown so that isVisible reflects the banner itself and grab renders real pixels.
    form.show();
    QSignalSpy replies(&form.liveSession().poller(), &live::ModbusPoller::requestFinished);
    test::control<QPushButton>(form, QStringLiteral("AdvSmoothButton12"))->click();
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    // Waits reply by reply until the session holds an unacknowledged alarm.
    while (form.liveSession().unacknowledgedAlarms().isEmpty())
        ASSERT_TRUE(replies.wait(10000));
    auto* banner = test::control<QFrame>(form, QStringLiteral("AlarmBanner"));
    EXPECT_TRUE(banner->isVisible());
    const QString text = test::control<QLabel>(form, QStringLiteral("AlarmText"))->text();
    EXPECT_TRUE(text.startsWith("ALARM  T1: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" powyżej granicy 30 °C o 12:00:00")) << text.toStdString();
    // Red as the operator sees it, over the chart.
    const QImage picture = banner->grab().toImage();
    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 150);
    EXPECT_LT(corner.green(), 60);
    EXPECT_EQ(banner->parentWidget(), form.chartPage().chart());

    // More readings above the limit add no second alarm; the banner stays until acknowledged.
    const int before = replies.count();
    while (replies.count() < before + 2)
        ASSERT_TRUE(replies.wait(10000));
    EXPECT_EQ(form.liveSession().unacknowledgedAlarms().size(), 1);
    // The events file path is derived from the recording path, and is taken before the alarm is
    // acknowledged.
    const QString events = live::eventsPath(form.liveSession().recording().path());
    test::control<QPushButton>(form, QStringLiteral("AlarmAckButton"))->click();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(form.liveSession().unacknowledgedAlarms().isEmpty());
    QFile log(events);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << events.toStdString();
    // The log splits on CRLF into exactly two entries: the alarm, then its acknowledgement, both
    // stamped with the platform clock's time.
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("2026-03-05T12:00:00;ALARM;T1: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("2026-03-05T12:00:00;ACK;T1: ")) << lines[1].toStdString();
    EXPECT_EQ(events, dir.filePath("Data/Temp/1.events.txt"));
}
