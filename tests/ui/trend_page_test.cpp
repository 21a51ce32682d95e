// The trend page as a quality engineer uses it: a drifting oven's points over the month, the
// limits of its first days, the hot cycle marked red; a click on it opens the cycle; a search
// lists cycles across ovens and opens them like list entries.
#include "analysis/cureschedule.h"
#include "chartview/qcp.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "plantindex/settings.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "ui/cycledocument.h"
#include "ui/mainwindow.h"
#include "ui/trendpage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

class TrendWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
        platform.separator = u',';
        platform.clock = QDateTime(QDate(2024, 6, 30), QTime(12, 0));
        text::writeLinesAtomic(dir.filePath(analysis::scheduleFileName()),
                               {"Polyester = 160:25, 180:15, 200:10"});
        // Oven 1 holds 180 °C for a week, then one cycle runs 25 °C hot; oven 2 runs alongside.
        const double setPoints[] = {180, 182, 178, 181, 179, 180, 205, 180};
        for (int i = 0; i < 8; ++i)
            write(QStringLiteral("pieca01x"), i + 1, i + 1, setPoints[i]);
        write(QStringLiteral("pieca02x"), 20, 3, 170);
        form = std::make_unique<MainWindow>(platform, test::noPort());
        form->resize(1117, 830);
        form->show();
        page = &form->trendPage();
        test::control<QTabWidget>(*form, QStringLiteral("GlownySrodekPager"))->setCurrentWidget(page);
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    void write(const QString& oven, int number, int day, double setPoint) {
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(number);
        plan.setPoint = setPoint;
        plan.intervalSeconds = 60;
        plan.heatUpSeconds = 20 * 60;
        plan.holdSeconds = 30 * 60;
        plan.coolDownSeconds = 10 * 60;
        plan.decimalSeparator = u',';
        plan.start = QDateTime(QDate(2024, 6, day), QTime(8, 0));
        QDir(dir.path()).mkpath(QStringLiteral("Data/") + oven);
        gen::writeCycleFile(
            dir.filePath(QStringLiteral("Data/%1/P%2.csv").arg(oven).arg(number, 4, 10, QLatin1Char('0'))),
            gen::generateCycle(plan));
    }

    template <class W> W* control(const char* name) {
        return test::control<W>(*form, QString::fromLatin1(name));
    }

    void chooseRange() {
        control<QDateEdit>("TrendFrom")->setDate(QDate(2024, 6, 1));
        control<QDateEdit>("TrendTo")->setDate(QDate(2024, 6, 30));
        control<QDateEdit>("TrendBaselineFrom")->setDate(QDate(2024, 6, 1));
        control<QDateEdit>("TrendBaselineTo")->setDate(QDate(2024, 6, 6));
        auto* measure = control<QComboBox>("TrendMeasure");
        measure->setCurrentIndex(measure->findData(QStringLiteral("maxT1")));
    }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
    TrendPage* page = nullptr;
};

} // namespace

TEST_F(TrendWindow, MarksTheDriftingCycleRedAndOpensItOnAClick) {
    page->refreshIndex();
    EXPECT_TRUE(control<QLabel>("TrendSummary")->text().contains(QStringLiteral("9")));
    chooseRange();
    control<QPushButton>("TrendShowButton")->click();
    const plantindex::Trend& t = page->trend();
    ASSERT_EQ(t.points.size(), 8); // only the ticked first oven
    ASSERT_EQ(t.flagged, QVector<int>{6});
    EXPECT_TRUE(control<QLabel>("TrendSummary")->text().contains(QStringLiteral("1")));

    // What a person sees: a red mark where the hot cycle lies, none where a normal one lies.
    QCustomPlot* chart = page->chart();
    chart->replot();
    const QImage picture = chart->grab().toImage();
    auto pixelOf = [&](int i) {
        const plantindex::TrendPoint& p = t.points.at(i);
        return QPoint(qRound(chart->xAxis->coordToPixel(static_cast<double>(p.start.toSecsSinceEpoch()))),
                      qRound(chart->yAxis->coordToPixel(p.value)));
    };
    auto redNear = [&](QPoint at) {
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor c = picture.pixelColor(at + QPoint(dx, dy) * picture.devicePixelRatio());
                if (c.red() > 180 && c.green() < 60 && c.blue() < 60) return true;
            }
        return false;
    };
    EXPECT_TRUE(redNear(pixelOf(6)));
    EXPECT_FALSE(redNear(pixelOf(2)));

    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, pixelOf(6));
    EXPECT_EQ(QFileInfo(form->document().path()).fileName(), QStringLiteral("P0007.csv"));
    EXPECT_EQ(control<QTabWidget>("GlownySrodekPager")->currentWidget()->objectName(),
              QStringLiteral("AdvSmoothTabPager21"));
}

TEST_F(TrendWindow, SearchesAcrossOvensAndOpensAResult) {
    page->refreshIndex();
    chooseRange();
    // No oven ticked: every oven.
    control<QListWidget>("TrendOvens")->item(0)->setCheckState(Qt::Unchecked);
    control<QPushButton>("SearchButton")->click();
    auto* results = control<QTreeWidget>("SearchResults");
    EXPECT_EQ(results->topLevelItemCount(), 9);
    control<QLineEdit>("SearchText")->setText(QStringLiteral("p0020"));
    control<QPushButton>("SearchButton")->click();
    ASSERT_EQ(results->topLevelItemCount(), 1);
    EXPECT_EQ(results->topLevelItem(0)->text(0), QStringLiteral("pieca02x"));
    Q_EMIT results->itemActivated(results->topLevelItem(0), 0);
    EXPECT_EQ(QFileInfo(form->document().path()).fileName(), QStringLiteral("P0020.csv"));
}

// A workstation whose database cannot be reached says so in the status bar, the reason as its tip.
TEST_F(TrendWindow, AnUnreachableIndexIsNamedInTheStatusBar) {
    text::writeLinesAtomic(dir.filePath(plantindex::settingsFileName()),
                           {"engine=postgresql", "host=127.0.0.1", "port=1", "database=zunel", "user=zunel"});
    form->trendPage().setProgramFolder(dir.path() + u'/');
    page->refreshIndex();
    auto* panel = control<QLabel>("DolnyBarPanel3");
    EXPECT_EQ(panel->text(), QStringLiteral("Brak indeksu: 127.0.0.1:1/zunel"));
    EXPECT_FALSE(panel->toolTip().isEmpty());
    EXPECT_TRUE(
        control<QLabel>("TrendSummary")->text().startsWith(QStringLiteral("Indeks cykli jest nieosiągalny")));
}
