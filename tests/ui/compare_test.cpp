// A cycle compared with a reference laid over it, as the operator sees the chart: the reference
// drawn in, lined up at the start or at the set point, and gone again without a trace.
#include "chartview/chartview.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/mainwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

// Gas ovens heating to 180 °C: the cycle on the chart reads every 5 s and takes 25 minutes to
// heat, the good cycle it is compared with reads every 10 s, takes 15 and holds longer: it runs
// past the end of the cycle on the chart.
gen::CyclePlan cycleShape(int interval, int heatUpMinutes, int holdMinutes, quint32 seed) {
    gen::CyclePlan shape;
    shape.seed = seed;
    shape.partProbes = 2;
    shape.intervalSeconds = interval;
    shape.heatUpSeconds = heatUpMinutes * 60;
    shape.holdSeconds = holdMinutes * 60;
    shape.coolDownSeconds = 15 * 60;
    shape.decimalSeparator = u',';
    return shape;
}

QImage picture(QWidget* w) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class Compare : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeGasOvenFolder(dir, platform);
        loaded = dir.filePath("Data/piec02gaz/p0100.csv");
        reference = dir.filePath("Data/piec02gaz/p0101.csv");
        gen::writeCycleFile(loaded, gen::generateCycle(cycleShape(5, 25, 30, 7)));
        gen::writeCycleFile(reference, gen::generateCycle(cycleShape(10, 15, 50, 8)));
        form = std::make_unique<MainWindow>(platform, test::noPort());
        form->resize(1117, 830);
        form->show();
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
    QString loaded, reference;
};

} // namespace

TEST_F(Compare, OverlayIsDrawnAlignedAndRemovedWithoutATrace) {
    form->openFile(loaded);
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    // No series shown, on the axes fitted to all of them.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click();
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton10"))->click();
    const QImage nothingShown = picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click(); // every series shown
    const QImage before = picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")));
    const QCPRange range =
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->range();
    const auto statistics = form->document().statistics();

    form->comparePanel().chooseFile(reference, num::decimalSeparator());
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    EXPECT_TRUE(
        test::control<QLabel>(*form, QStringLiteral("CompareInfo"))->text().contains(u"Porównanie z: p0101"));
    const QImage atStart = picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")));
    EXPECT_NE(atStart, before);
    // The axes and the statistics stay those of the loaded cycle.
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->range().lower,
              range.lower);
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->range().upper,
              range.upper);
    EXPECT_TRUE(form->document().statistics() == statistics);

    // Lined up where both reach the set point, the reference moves along the time axis.
    test::control<QComboBox>(*form, QStringLiteral("CompareAlignCombo"))->setCurrentIndex(1);
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    const QImage atSetPoint = picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")));
    EXPECT_NE(atSetPoint, atStart);
    EXPECT_NE(atSetPoint, before);

    // Each reference line is shown with its series: with none ticked, none of it is drawn.
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton10"))->click();
    EXPECT_EQ(picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))), nothingShown);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click();
    EXPECT_EQ(picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))), atSetPoint);
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->range().upper,
              range.upper);

    test::control<QPushButton>(*form, QStringLiteral("CompareRemoveButton"))->click();
    EXPECT_FALSE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
    EXPECT_EQ(picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))), before);
    EXPECT_TRUE(test::control<QLabel>(*form, QStringLiteral("CompareInfo"))
                    ->text()
                    .contains(u"Brak cyklu do porównania"));
}

TEST_F(Compare, ReferenceStaysOverTheNextCycleAndSaysWhenItCannotBeAligned) {
    form->openFile(loaded);
    form->comparePanel().chooseFile(reference, num::decimalSeparator());
    ASSERT_TRUE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
    // Another cycle loaded: the reference is laid over it in turn.
    form->openFile(reference);
    EXPECT_TRUE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();

    // A reference that never gets near its set point has nothing to line up by there: said, and
    // not drawn; lined up at the start it is.
    const QString cold = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    test::control<QComboBox>(*form, QStringLiteral("CompareAlignCombo"))->setCurrentIndex(1);
    form->comparePanel().chooseFile(cold, num::decimalSeparator());
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors.first().contains(u"Cykl do porównania nie osiąga temperatury zadanej"))
        << platform.errors.first().toStdString();
    EXPECT_FALSE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
    EXPECT_TRUE(test::control<QLabel>(*form, QStringLiteral("CompareInfo"))->text().contains(u"nie osiąga"))
        << test::control<QLabel>(*form, QStringLiteral("CompareInfo"))->text().toStdString();
    test::control<QComboBox>(*form, QStringLiteral("CompareAlignCombo"))->setCurrentIndex(0);
    EXPECT_TRUE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
    EXPECT_EQ(platform.errors.size(), 1);

    // A file that holds no cycle leaves the reference before it in place.
    form->comparePanel().chooseFile(dir.filePath("PL.dat"), num::decimalSeparator());
    EXPECT_EQ(platform.errors.size(), 2);
    EXPECT_TRUE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->hasOverlay());
}
