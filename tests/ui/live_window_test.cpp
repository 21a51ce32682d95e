/*
 * Drives the window's live view without a serial link: tests hand PollOutcome values straight to
 * the live session's replyArrived, or plain values to testReadingsArrived, and then check the
 * chart, labels, channel list, diagram, Cure Index, status bar and recordings. The LiveWindow
 * fixture builds a program folder whose counter line is 41 and a platform whose decimal separator
 * is a comma, so shown numbers read like 185,3, and TearDown sets the shared separator back to a
 * dot. Most tests call startView first, which replaces the archive browser with the channel list;
 * ChannelEntriesTakeDescriptions also checks an edit made before it.
 */
#include "chartview/chartview.h"
#include "controls.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

using test::noPort;

// A good reply carrying these nine channel registers (tenths of a degree).
live::PollOutcome reply(const std::array<quint16, 9>& channels) {
    // Pads the nine channel registers with four zeros, giving the 13 registers the hand-built
    // replies in other tests also carry.
    live::PollOutcome outcome;
    outcome.reply = live::ReplyKind::NormalReply;
    outcome.registers = QList<quint16>(channels.begin(), channels.end()) + QList<quint16>{0, 0, 0, 0};
    return outcome;
}

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeProgramFolder(dir, platform, "PL\r\n41\r\n");
        platform.separator = u',';
        form = std::make_unique<MainWindow>(platform, noPort());
    }
    // The separator is process-wide state, so it is reset here to keep later tests reading numbers
    // with a dot.
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

TEST_F(LiveWindow, BuildingTheLiveTableTurnsTheListIntoChannels) {
    form->livePage().startView();
    EXPECT_TRUE(form->livePage().built());
    // The archive browser gives its place to the channel list.
    EXPECT_FALSE(test::control<QComboBox>(*form, QStringLiteral("ComboPiec"))->isVisibleTo(form.get()));
    EXPECT_FALSE(test::control<QPushButton>(*form, QStringLiteral("DataButton"))->isVisibleTo(form.get()));
    EXPECT_TRUE(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->isVisibleTo(form.get()));
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->headerText(), "Kanały");
    // Nine entries, one per channel, and entry 2's info is T3. The first entry starts with an
    // empty progress bar out of 100.
    ASSERT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->count(), 9);
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(2).info, "T3");
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(0).caption,
              "<b><font face=\"Calibri\" color=\"red\">Channel info</b></font><br>");
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(0).progress, 0);
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->progressMaximum(0), 100);
    // Each listed filter item becomes visible and checked; item 24 is captioned T9.
    for (int item : {1, 2, 6, 9, 12, 15, 18, 21, 24}) {
        EXPECT_TRUE(form->document().filters().item(item).visible) << item;
        EXPECT_TRUE(form->document().filters().item(item).checked) << item;
    }
    EXPECT_EQ(form->document().filters().item(24).caption, "T9");
    // The Cure Index settings are locked now.
    test::control<QPushButton>(*form, QStringLiteral("OknoWypalaniaButton"))->click();
    EXPECT_EQ(platform.messages.last(), "Settings already not available after creating the table.");
    EXPECT_TRUE(test::control<QGroupBox>(*form, QStringLiteral("ExpanderUstawieniaZunel"))->isHidden());
}

TEST_F(LiveWindow, RepliesPlotAndFeedTheCureIndexOnce) {
    form->livePage().startView();
    // Registers are tenths of a degree. 1853 gives 185.3 and 2000 gives 200. 65535 gives 6553.5,
    // because it is read unsigned; read as signed it would be -1, giving -0.1.
    form->liveSession().replyArrived(reply({1853, 2000, 1900, 1810, 1800, 0, 65535, 1000, 1950}));
    const auto& chart = form->document().chart();
    EXPECT_DOUBLE_EQ(chart.yValue(0, 0), 185.3);
    EXPECT_DOUBLE_EQ(chart.yValue(1, 0), 200);
    EXPECT_DOUBLE_EQ(chart.yValue(12, 0), 6553.5); // unsigned
    // The x values count replies: 0 for the first reply and 1 for the second.
    EXPECT_EQ(chart.series(0).xs.at(0), 0);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("T%1Label").arg((0) + 1))->text(), "185,3°C");
    form->liveSession().replyArrived(reply({1853, 2000, 1900, 1810, 1800, 0, 65535, 1000, 1950}));
    EXPECT_EQ(chart.series(0).xs.at(1), 1);

    // The latest reply, in whole degrees, feeds one second; a tick without a fresh reply adds nothing.
    form->liveSession().updateLiveCureIndex();
    const double once = form->liveSession().liveCureIndex().index(0);
    EXPECT_GT(once, 0.11);
    form->liveSession().updateLiveCureIndex();
    EXPECT_EQ(form->liveSession().liveCureIndex().index(0), once);
    EXPECT_EQ(form->liveSession().liveCureIndex().index(1), 0); // 200 is the upper temperature
    EXPECT_TRUE(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))
                    ->entry(0)
                    .notes.contains("Zunel Index: [0,13]"));
}

TEST_F(LiveWindow, FilterClicksLeaveTheLiveCureIndexAlone) {
    form->livePage().startView();
    form->liveSession().replyArrived(reply({1853, 1853, 1853, 1853, 1853, 1853, 1853, 1853, 1853}));
    form->liveSession().updateLiveCureIndex();
    const double index = form->liveSession().liveCureIndex().index(0);
    ASSERT_GT(index, 0);
    // A click on item 1 of ListBoxPrawy and the filter buttons AdvSmoothButton9 and 10 change what
    // the chart shows. The index on channels 0 and 8 must stay where the reading put it.
    test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"))->click(1);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click();
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton10"))->click();
    EXPECT_EQ(form->liveSession().liveCureIndex().index(0), index);
    EXPECT_EQ(form->liveSession().liveCureIndex().index(8), index);
}

TEST_F(LiveWindow, AGoodReplyClearsALinkFailure) {
    form->livePage().startView();
    const QString version =
        test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version);
    // ReplyKind::None is written into the Link panel as a timeout; the Version panel is checked
    // before and after so the failure never overwrites it.
    live::PollOutcome failed;
    failed.reply = live::ReplyKind::None;
    form->liveSession().replyArrived(failed);
    EXPECT_EQ(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Link),
              "COM: Brak odpowiedzi (minął limit czasu)");
    EXPECT_EQ(
        test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version),
        version);
    live::PollOutcome good;
    good.reply = live::ReplyKind::NormalReply;
    for (int i = 0; i < 13; ++i)
        good.registers.append(1800);
    // A good reply with 13 registers replaces the failure text in the Link panel, and the Version
    // panel is untouched once more.
    form->liveSession().replyArrived(good);
    EXPECT_EQ(
        test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Version),
        version);
    EXPECT_EQ(test::control<StatusBar>(*form, QStringLiteral("DolnyBar"))->panelText(StatusBar::Panel::Link),
              "COM: Rozłączono");
}

// The live session's readings are saved like a cycle: its recording stands behind the chart.
TEST_F(LiveWindow, ALiveSessionIsSavedLikeACycle) {
    form->livePage().startView();
    // The recording is opened before the replies, so all five readings are written to it.
    form->liveSession().newRecording();
    live::PollOutcome good;
    good.reply = live::ReplyKind::NormalReply;
    for (int i = 0; i < 13; ++i)
        good.registers.append(static_cast<quint16>(1800 + 10 * i));
    for (int i = 0; i < 5; ++i)
        form->liveSession().replyArrived(good);
    QTemporaryDir out;
    platform.errors.clear();
    form->exporter().save(out.filePath("live"), 5);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    QFile csv(out.filePath("live.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("180"));
}

TEST_F(LiveWindow, TestReadingsAlsoDrawTheCuringLines) {
    form->livePage().startView();
    // Ten plain values are plotted as given, with no division. The first value lands on series 0
    // and the tenth, 100, on series 15. Series 74 and 75 carry 200 and 180.
    form->liveSession().testReadingsArrived({185, 190, 195, 170, 175, 180, 160, 150, 140, 100});
    const auto& chart = form->document().chart();
    EXPECT_DOUBLE_EQ(chart.yValue(0, 0), 185);
    EXPECT_DOUBLE_EQ(chart.yValue(15, 0), 100);
    EXPECT_DOUBLE_EQ(chart.yValue(74, 0), 200);
    EXPECT_DOUBLE_EQ(chart.yValue(75, 0), 180);
    EXPECT_EQ(test::pointFigure(*form, 0)->text(), "18,5"); // the diagram still divides by ten
}

TEST_F(LiveWindow, DiagramFollowsTheSelectorsAndKeepsTheLargestSpread) {
    // T1 reads 185.3 and T2 reads 180.1, the lowest value, so the spread is 185.3 − 180.1 = 5.2.
    // It is shown with its floating-point remainder as 5,20000000000002, and Δmax takes the same
    // value. Point 1 is red.
    const std::array<quint16, 9> first = {1853, 1801, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    form->liveSession().replyArrived(reply(first));
    EXPECT_EQ(test::pointFigure(*form, 0)->text(), "185,3");
    EXPECT_EQ(test::pointFigure(*form, 0)->palette().color(QPalette::WindowText), QColor(0xFF0000));
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("Label22"))->text(),
              "Δ5,20000000000002 Δmax 5,20000000000002");
    test::control<QComboBox>(*form, QStringLiteral("X11%1").arg(0))
        ->setCurrentIndex(4); // point 1 shows T5 from the next readings on
    form->liveSession().replyArrived(reply(first));
    // After the selector change, point 1 shows T5, whose register 1820 gives 182.
    EXPECT_EQ(test::pointFigure(*form, 0)->text(), "182");
    test::control<QComboBox>(*form, QStringLiteral("X11%1").arg(0))->setCurrentIndex(0);
    // Point 1 goes back to T1, and AdvSmoothButton15 resets Δmax. The narrow reply spans 183.0 −
    // 180.0 = 3, so both figures read 3 and the label turns green.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton15"))->click();
    const std::array<quint16, 9> narrow = {1830, 1800, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    form->liveSession().replyArrived(reply(narrow));
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("Label22"))->text(), "Δ3 Δmax 3");
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("Label22"))->palette().color(QPalette::WindowText),
              QColor(0x008000));
}

TEST_F(LiveWindow, ChannelEntriesTakeDescriptions) {
    // Before startView there is no channel list to edit, so the panel stays hidden.
    form->livePage().editChannel(0); // before the live table: nothing
    EXPECT_TRUE(test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))->isHidden());
    form->livePage().startView();
    form->livePage().editChannel(2);
    EXPECT_FALSE(test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))->isHidden());
    auto* edit = test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))
                     ->findChild<QLineEdit*>("EditPanelEdit");
    EXPECT_EQ(edit->text(), "T3");
    // The description edit starts with the channel's info and accepts at most 30 characters.
    EXPECT_EQ(edit->maxLength(), 30);
    edit->setText("Piec A");
    test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))
        ->findChild<QPushButton*>("EditOK")
        ->click();
    EXPECT_TRUE(test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))->isHidden());
    // OK hides the panel. The description becomes the caption while the info keeps T3, and
    // selecting the entry and applying filters puts the description in the chart title.
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(2).caption,
              "<b><font face=\"Calibri\" color=\"red\">Piec A</b></font><br>");
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(2).info, "T3");
    test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->select(2);
    form->document().applyFilters();
    EXPECT_EQ(form->document().chart().chartTitle(), "Komora robocza [Piec A]");
    // A description is a name, not a path: only an extension would be cut from it.
    form->livePage().editChannel(3);
    edit->setText("Strefa 1/2");
    test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))
        ->findChild<QPushButton*>("EditOK")
        ->click();
    test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->select(3);
    form->document().applyFilters();
    EXPECT_EQ(form->document().chart().chartTitle(), "Komora robocza [Strefa 1/2]");
    // What the user typed is shown as typed, never read as markup.
    form->livePage().editChannel(4);
    edit->setText("<i>B&amp;</i>");
    test::control<QGroupBox>(*form, QStringLiteral("EdycjaPanel"))
        ->findChild<QPushButton*>("EditOK")
        ->click();
    // <, > and & are replaced by entities, so the caption shows the typed characters instead of
    // italics or an ampersand.
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->entry(4).caption,
              "<b><font face=\"Calibri\" color=\"red\">&lt;i&gt;B&amp;amp;&lt;/i&gt;</b></font><br>");
}

TEST_F(LiveWindow, RecordingMakesItsFolderAndAdvancesTheCounter) {
    // Counter 41 gives 42.csv. The folder is made and the header row is written on creation,
    // Data.dat now stores 42, and the list's last entry names the new file.
    form->liveSession().newRecording();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    QFile recording(dir.filePath("Data/Temp/42.csv"));
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recording.readAll().startsWith("m;1;2;3;4;5;l;7;"));
    QFile settings(dir.filePath("Data.dat"));
    settings.open(QIODevice::ReadOnly);
    EXPECT_EQ(settings.readAll(), "PL\r\n42\r\n");
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))
                  ->entry(test::control<RichListBox>(*form, QStringLiteral("ChannelList"))->count() - 1)
                  .info,
              "42.csv");
}

// What a person reads on a channel: the bar filled as far as its label says, and each channel's
// line in a colour of its own.
TEST_F(LiveWindow, TheCureIndexBarMatchesItsLabelAndEveryChannelHasItsColour) {
    form->livePage().startView();
    // Made tall enough for the grab below to include the entries being measured.
    auto* list = test::control<RichListBox>(*form, QStringLiteral("ChannelList"));
    list->resize(300, 900);
    // Sets the entry's progress and a maximum of at least 100, then grabs the list. For each pixel
    // row it counts the bar's green pixels and measures the span between the first and last grey
    // pixels. It keeps the row with the most green and returns green over span, or -1 when no row
    // qualifies.
    const auto filledShare = [&](int entry, int value) {
        RichEntry e = list->entry(entry);
        e.progress = value;
        list->setEntry(entry, e);
        list->setProgressMaximum(entry, std::max(100, value));
        const QImage picture = list->grab().toImage();
        // The bar's green on the entry's row: its share of the bar's width.
        int bestGreen = 0, bestWidth = 0;
        for (int y = 0; y < picture.height(); ++y) {
            int green = 0, first = -1, last = -1;
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c == QColor(0x2E, 0xA0, 0x43)) ++green;
                if (c == QColor(0x90, 0x90, 0x90)) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            if (green > bestGreen && last > first) bestGreen = green, bestWidth = last - first;
        }
        return bestWidth ? double(bestGreen) / bestWidth : -1;
    };
    for (int value : {32, 75, 100}) {
        SCOPED_TRACE(value);
        // For 32 the green must cover 0.32 of the bar, within 0.03.
        EXPECT_NEAR(filledShare(0, value), value / 100.0, 0.03);
    }
    // Here the maximum follows the value up to 230, so the expected share is 1.0.
    EXPECT_NEAR(filledShare(0, 230), 1.0, 0.03); // beyond 100% the bar is full; the label says how far

    const int channelSeries[9] = {0, 1, 8, 9, 10, 11, 12, 13, 14};
    QSet<cycle::Rgb> colours;
    for (int s : channelSeries)
        colours.insert(form->document().chart().series(s).color);
    // A set of nine distinct colours means no two channel series share one.
    EXPECT_EQ(colours.size(), 9);
}

TEST_F(LiveWindow, TheLiveChartShowsTheLastHalfHourOrTheWholeSession) {
    form->livePage().startView();
    // 40 minutes of readings: cold for the first ten, then hot.
    for (int i = 0; i < 2400; ++i) {
        // 200 tenths is 20.0 and 1800 tenths is 180.0; the x values run from 0 to 2399.
        const quint16 v = i < 500 ? 200 : 1800;
        form->liveSession().replyArrived(reply({v, v, v, v, v, v, v, v, v}));
    }
    auto* chart = form->chartPage().chart();
    auto* toggle = test::control<QPushButton>(*form, QStringLiteral("LastMinutesButton"));
    EXPECT_EQ(toggle->text(), "Ostatnie 30 min");
    // The last 30 min is 1800 x units ending at 2399, so the axis starts at 599, past the 500 cold
    // readings, and the y axis no longer reaches down to 20.
    toggle->click();
    chart->refresh();
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 2399);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().size(), 1800);
    EXPECT_GT(chart->yAxis->range().lower, 100); // the cold start is out of sight
    // New readings scroll in from the right.
    form->liveSession().replyArrived(reply({1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800}));
    chart->refresh();
    // One more reply moves the window's right end to 2400 while its width stays 1800.
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 2400);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().size(), 1800);

    toggle->click(); // the whole session
    chart->refresh();
    // The whole session again spans 0 to 2400, and the cold readings pull the y axis below 30.
    EXPECT_DOUBLE_EQ(chart->xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 2400);
    EXPECT_LT(chart->yAxis->range().lower, 30);
}
