#include "chartview/chartview.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/richlist.h"
#include "ui/tform2.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

using test::noPort;

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeProgramFolder(dir, platform, "PL\r\n41\r\n");
        platform.separator = u',';
        form = std::make_unique<TForm2>(platform, noPort());
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<TForm2> form;
};

} // namespace

TEST_F(LiveWindow, BuildingTheLiveTableTurnsTheListIntoChannels) {
    form->StworzInfrastruktureDoZunel();
    EXPECT_TRUE(form->liveTableBuilt());
    EXPECT_TRUE(form->ComboPiec->isHidden());
    EXPECT_TRUE(form->DataButton->isHidden());
    EXPECT_EQ(form->ListBox1->headerText(), "Channels");
    ASSERT_EQ(form->ListBox1->count(), 9);
    EXPECT_EQ(form->ListBox1->entry(2).info, "T3");
    EXPECT_EQ(form->ListBox1->entry(0).caption,
              "<b><font face=\"Calibri\" color=\"red\">Channel info</b></font><br>");
    EXPECT_EQ(form->ListBox1->entry(0).progress, 0);
    EXPECT_EQ(form->ListBox1->progressMaximum(0), 200);
    for (int item : {1, 2, 6, 9, 12, 15, 18, 21, 24}) {
        EXPECT_TRUE(form->filters().item(item).visible) << item;
        EXPECT_TRUE(form->filters().item(item).checked) << item;
    }
    EXPECT_EQ(form->filters().item(24).caption, "T9");
    // The Cure Index settings are locked now.
    form->OknoWypalaniaButton->click();
    EXPECT_EQ(platform.messages.last(), "Settings already not available after creating the table.");
    EXPECT_TRUE(form->ExpanderUstawieniaZunel->isHidden());
}

TEST_F(LiveWindow, RepliesPlotAndFeedTheCureIndexOnce) {
    form->StworzInfrastruktureDoZunel();
    form->plotReply({1853, 2000, 1900, 1810, 1800, 0, 65535, 1000, 1950});
    const auto& chart = form->chartModel();
    EXPECT_DOUBLE_EQ(chart.yValue(0, 0), 185.3);
    EXPECT_DOUBLE_EQ(chart.yValue(1, 0), 200);
    EXPECT_DOUBLE_EQ(chart.yValue(12, 0), 6553.5); // unsigned
    EXPECT_EQ(chart.series(0).xs.at(0), 0);
    EXPECT_EQ(form->TLabels[0]->text(), "185,3°C");
    form->plotReply({1853, 2000, 1900, 1810, 1800, 0, 65535, 1000, 1950});
    EXPECT_EQ(chart.series(0).xs.at(1), 1);

    // The latest reply, in whole degrees, feeds one second; a tick without a fresh reply adds nothing.
    form->updateLiveCureIndex();
    const double once = form->liveCureIndex().index(0);
    EXPECT_GT(once, 0.11);
    form->updateLiveCureIndex();
    EXPECT_EQ(form->liveCureIndex().index(0), once);
    EXPECT_EQ(form->liveCureIndex().index(1), 0); // 200 is the upper temperature
    EXPECT_TRUE(form->ListBox1->entry(0).notes.contains("Zunel Index: [0,13]"));
}

TEST_F(LiveWindow, FilterClicksLeaveTheLiveCureIndexAlone) {
    form->StworzInfrastruktureDoZunel();
    form->plotReply({1853, 1853, 1853, 1853, 1853, 1853, 1853, 1853, 1853});
    form->updateLiveCureIndex();
    const double index = form->liveCureIndex().index(0);
    ASSERT_GT(index, 0);
    form->ListBoxPrawy->click(1);
    form->AdvSmoothButton9->click();
    form->AdvSmoothButton10->click();
    EXPECT_EQ(form->liveCureIndex().index(0), index);
    EXPECT_EQ(form->liveCureIndex().index(8), index);
}

TEST_F(LiveWindow, AGoodReplyClearsALinkFailure) {
    form->StworzInfrastruktureDoZunel();
    const QString version = form->DolnyBar->panelText(1);
    live::PollOutcome failed;
    failed.reply = live::ReplyKind::None;
    form->ModbusClient1HoldingRegistersRead(failed);
    EXPECT_EQ(form->DolnyBar->panelText(1), live::statusText(failed));
    live::PollOutcome good;
    good.reply = live::ReplyKind::NormalReply;
    for (int i = 0; i < 13; ++i)
        good.registers.append(1800);
    form->ModbusClient1HoldingRegistersRead(good);
    EXPECT_EQ(form->DolnyBar->panelText(1), version);
}

TEST_F(LiveWindow, TestReadingsAlsoDrawTheCuringLines) {
    form->StworzInfrastruktureDoZunel();
    form->plotTestReadings({185, 190, 195, 170, 175, 180, 160, 150, 140, 100});
    const auto& chart = form->chartModel();
    EXPECT_DOUBLE_EQ(chart.yValue(0, 0), 185);
    EXPECT_DOUBLE_EQ(chart.yValue(15, 0), 100);
    EXPECT_DOUBLE_EQ(chart.yValue(74, 0), 200);
    EXPECT_DOUBLE_EQ(chart.yValue(75, 0), 180);
    EXPECT_EQ(form->PiecLabels[0]->text(), "18,5"); // the diagram still divides by ten
}

TEST_F(LiveWindow, DiagramFollowsTheSelectorsAndKeepsTheLargestSpread) {
    const int first[9] = {1853, 1801, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    form->RysujPiec(first, 9);
    EXPECT_EQ(form->PiecLabels[0]->text(), "185,3");
    EXPECT_EQ(form->PiecLabels[0]->palette().color(QPalette::WindowText), QColor(0xFF0000));
    EXPECT_EQ(form->Label22->text(), "Δ5,20000000000002 Δmax 5,20000000000002");
    form->XSelectors[0]->setCurrentIndex(4); // point 1 shows T5 from the next readings on
    form->RysujPiec(first, 9);
    EXPECT_EQ(form->PiecLabels[0]->text(), "182");
    form->XSelectors[0]->setCurrentIndex(0);
    form->AdvSmoothButton15->click();
    const int narrow[9] = {1830, 1800, 1820, 1820, 1820, 1820, 1820, 1820, 1820};
    form->RysujPiec(narrow, 9);
    EXPECT_EQ(form->Label22->text(), "Δ3 Δmax 3");
    EXPECT_EQ(form->Label22->palette().color(QPalette::WindowText), QColor(0x008000));
}

TEST_F(LiveWindow, ChannelEntriesTakeDescriptions) {
    form->ListBox1ItemDblClick(0); // before the live table: nothing
    EXPECT_TRUE(form->EdycjaPanel->isHidden());
    form->StworzInfrastruktureDoZunel();
    form->ListBox1ItemDblClick(2);
    EXPECT_FALSE(form->EdycjaPanel->isHidden());
    auto* edit = form->EdycjaPanel->findChild<QLineEdit*>("EditPanelEdit");
    EXPECT_EQ(edit->text(), "T3");
    EXPECT_EQ(edit->maxLength(), 30);
    edit->setText("Piec A");
    form->EdycjaPanel->findChild<QPushButton*>("EditOK")->click();
    EXPECT_TRUE(form->EdycjaPanel->isHidden());
    EXPECT_EQ(form->ListBox1->entry(2).caption,
              "<b><font face=\"Calibri\" color=\"red\">Piec A</b></font><br>");
    EXPECT_EQ(form->ListBox1->entry(2).info, "T3");
    form->ListBox1->select(2);
    form->OdswiezChartWgFiltrow();
    EXPECT_EQ(form->chartModel().chartTitle(), "Komora robocza [Piec A]");
    // A description is a name, not a path: only an extension would be cut from it.
    form->ListBox1ItemDblClick(3);
    edit->setText("Strefa 1/2");
    form->EdycjaPanel->findChild<QPushButton*>("EditOK")->click();
    form->ListBox1->select(3);
    form->OdswiezChartWgFiltrow();
    EXPECT_EQ(form->chartModel().chartTitle(), "Komora robocza [Strefa 1/2]");
}

TEST_F(LiveWindow, RecordingMakesItsFolderAndAdvancesTheCounter) {
    form->AdvSmoothButton13Click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
    QFile recording(dir.filePath("Data/Temp/42.csv"));
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recording.readAll().startsWith("m;1;2;3;4;5;l;7;"));
    QFile settings(dir.filePath("Data.dat"));
    settings.open(QIODevice::ReadOnly);
    EXPECT_EQ(settings.readAll(), "PL\r\n42\r\n");
    EXPECT_EQ(form->ListBox1->entry(form->ListBox1->count() - 1).info, "42.csv");
}
