// The live session without a window: Connect against zunel-sim brings the readings out as
// signals, each in the recording before it is shown, and Disconnect ends the recording.
#include "live/peer.h"
#include "live/session.h"
#include "shell/platform.h"
#include "shell/settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zunel;
using zunel::test::ModbusPeer;

TEST(Session, ConnectRecordsEachReadingAndDisconnectEndsTheRecording) {
    ModbusPeer sim({"sim", "--parity", "none"});
    ASSERT_TRUE(sim.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    platform.folder = dir.path() + u'/';
    SettingsFile settings(dir.filePath("Data.dat"));
    live::LiveSession session(platform, settings);
    session.setProgramFolder(platform.folder);
    live::LinkSetup setup = session.linkSetup();
    setup.settings.port = sim.port();
    setup.settings.parity = live::Parity::None;
    session.applyLinkSetup(setup);

    QSignalSpy readings(&session, &live::LiveSession::readingArrived);
    QSignalSpy started(&session, &live::LiveSession::recordingStarted);
    QSignalSpy stopped(&session, &live::LiveSession::recordingStopped);
    QSignalSpy polling(&session, &live::LiveSession::pollingChanged);
    QList<qint64> rowsWhenShown;
    QObject::connect(&session, &live::LiveSession::readingArrived, &session,
                     [&] { rowsWhenShown.append(session.recording().rows()); });

    ASSERT_TRUE(session.start());
    ASSERT_EQ(started.size(), 1);
    const QString recording = dir.filePath("Data/Temp/1.csv");
    EXPECT_EQ(started[0][0].toString(), recording);
    EXPECT_EQ(started[0][1].toInt(), 1);
    while (readings.size() < 3)
        ASSERT_TRUE(readings.wait(10000));
    session.stop();

    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join(u'|').toStdString();
    EXPECT_EQ(polling, (QList<QList<QVariant>>{{true}, {false}}));
    EXPECT_EQ(rowsWhenShown, (QList<qint64>{1, 2, 3}));
    for (const QList<QVariant>& call : std::as_const(readings)) {
        const auto reading = call.at(0).value<live::LiveReading>();
        ASSERT_TRUE(reading.registers);
        EXPECT_FALSE(reading.testReadings);
        EXPECT_EQ(reading.at, platform.clock);
        // The oven starts near room temperature, in tenths of a degree.
        for (quint16 r : *reading.registers) {
            EXPECT_GE(r, 100);
            EXPECT_LE(r, 2150);
        }
        EXPECT_TRUE(reading.diagram.channelTexts[0].endsWith(u"°C"));
    }

    // The recording is closed whole, its number kept in the settings file and the link in the
    // connection file.
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0][0].toLongLong(), 3);
    EXPECT_EQ(stopped[0][2].toString(), QString());
    EXPECT_FALSE(session.recording().isOpen());
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\r\n1;"), 3);
    SettingsFile kept(dir.filePath("Data.dat"));
    ASSERT_TRUE(kept.load());
    EXPECT_EQ(kept.recordingCounter(), 1);
    EXPECT_EQ(live::readLinkSetup(dir.filePath("Connection.ini")).setup.settings.port, sim.port());
}
