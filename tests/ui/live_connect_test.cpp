// The window against a real Modbus peer: Connect turns it into the live view and each second's
// reply lands on the chart, the strip and the diagram; failures go to the status bar.
#include "../live/peer.h"
#include "chartview/chartview.h"
#include "programfolder.h"
#include "ui/richlist.h"
#include "ui/tform2.h"
#include "ui/widgets.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

std::unique_ptr<TForm2> windowOn(FixedPlatform& platform, QTemporaryDir& dir, const QString& port) {
    test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
    auto form = std::make_unique<TForm2>(platform, test::noPort());
    live::ConnectionSettings s = form->ModbusClient1->settings();
    s.port = port;
    s.parity = live::Parity::None;
    s.receiveTimeoutMs = 300;
    form->ModbusClient1->setSettings(s);
    return form;
}

} // namespace

TEST(LiveConnect, ConnectPollsThePeerAndPlotsEachReply) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    QSignalSpy replies(form->ModbusClient1, &live::ModbusPoller::requestFinished);
    form->AdvSmoothButton12->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_EQ(form->AdvSmoothButton12->text(), "Disconnect");
    EXPECT_TRUE(form->liveTableBuilt());
    EXPECT_FALSE(form->AdvSmoothButton8->isEnabled());
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(form->chartModel().pointCount(0), 1);
    EXPECT_DOUBLE_EQ(form->chartModel().yValue(0, 0), 185.3);
    EXPECT_EQ(form->TLabels[0]->text(), "185.3°C");
    EXPECT_EQ(form->PiecLabels[0]->text(), "185.3");
    ASSERT_TRUE(replies.wait(5000)); // the next tick counts the reading into the Cure Index
    EXPECT_GT(form->liveCureIndex().index(0), 0);

    form->AdvSmoothButton12->click(); // Disconnect stops polling, keeps the table
    EXPECT_EQ(form->AdvSmoothButton12->text(), "Connect");
    const int points = form->chartModel().pointCount(0);
    EXPECT_FALSE(replies.wait(1500));
    EXPECT_EQ(form->chartModel().pointCount(0), points);
}

TEST(LiveConnect, ASettingThatFailsEveryTickStopsPollingOnce) {
    test::ModbusPeer peer({"serve"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    form->AdvSmoothButton12->click();
    ASSERT_TRUE(form->livePolling());
    form->PierwszyAdresModbusEdit->setText("2x0");
    form->Timer1Timer();
    form->Timer1Timer();
    // No box a second: one line in the status bar, and polling stopped until Connect.
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    EXPECT_FALSE(form->livePolling());
    EXPECT_EQ(form->AdvSmoothButton12->text(), "Connect");
    EXPECT_TRUE(form->DolnyBar->panelText(1).contains("'2x0'")) << form->DolnyBar->panelText(1).toStdString();
}

TEST(LiveConnect, FailuresShowInTheStatusBar) {
    test::ModbusPeer peer({"crafted", "exception2"});
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, peer.port());
    QSignalSpy replies(form->ModbusClient1, &live::ModbusPoller::requestFinished);
    form->AdvSmoothButton12->click();
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(form->DolnyBar->panelText(1),
              "COM: Failed (server returned exception reply): Illegal data address");
    EXPECT_EQ(form->chartModel().pointCount(0), 0);
}

TEST(LiveConnect, NoPortMeansNoConnect) {
    QTemporaryDir dir;
    FixedPlatform platform;
    auto form = windowOn(platform, dir, dir.filePath("no-such-port"));
    form->AdvSmoothButton12->click();
    // The window runs in Polish: the box is in Polish and names the port.
    EXPECT_EQ(platform.errors,
              QStringList{"Nie można otworzyć portu szeregowego " + dir.filePath("no-such-port")});
    EXPECT_EQ(form->AdvSmoothButton12->text(), "Connect");
    EXPECT_FALSE(form->livePolling());
    EXPECT_FALSE(form->liveTableBuilt());
}
