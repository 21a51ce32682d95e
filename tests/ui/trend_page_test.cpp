// The trend page as a quality engineer uses it: a drifting oven's points over the month, the
// limits of its first days, the hot cycle marked red; a click on it opens the cycle; a search
// lists cycles across ovens and opens them like list entries. The index works on a worker, so
// the tests wait for the page to finish as a person would.
#include "analysis/cureschedule.h"
#include "chartview/qcp.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "plantindex/settings.h"
#include "programfolder.h"
#include "report/exportcycle.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "ui/cycledocument.h"
#include "ui/mainwindow.h"
#include "ui/trendpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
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
        // A live recording: listed in the archive, yet no oven of a trend.
        write(QStringLiteral("Temp"), 30, 4, 180);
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

    // Until the page's work on the index is done (the bar gone), as a person waits for it.
    void waitIdle() {
        QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), 60000);
        EXPECT_FALSE(control<QProgressBar>("TrendProgress")->isVisible());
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
    waitIdle();
    // The oven's cycles, the live recording none of them.
    EXPECT_TRUE(control<QLabel>("TrendSummary")->text().startsWith(QStringLiteral("Indeks cykli: 9 cykli")))
        << control<QLabel>("TrendSummary")->text().toStdString();
    chooseRange();
    control<QPushButton>("TrendShowButton")->click();
    waitIdle();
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
    waitIdle();
    chooseRange();
    // No oven ticked: every oven, which the live recordings are not.
    control<QListWidget>("TrendOvens")->item(0)->setCheckState(Qt::Unchecked);
    control<QPushButton>("SearchButton")->click();
    waitIdle();
    auto* results = control<QTreeWidget>("SearchResults");
    EXPECT_EQ(results->topLevelItemCount(), 9)
        << control<QLabel>("TrendSummary")->text().toStdString() << " | " << platform.errors.join('|').toStdString();
    control<QLineEdit>("SearchText")->setText(QStringLiteral("p0020"));
    control<QPushButton>("SearchButton")->click();
    waitIdle();
    ASSERT_EQ(results->topLevelItemCount(), 1);
    EXPECT_EQ(results->topLevelItem(0)->text(0), QStringLiteral("pieca02x"));
    // The verdict in the chooser's words, not the index's.
    const QString verdict = results->topLevelItem(0)->text(3);
    EXPECT_GT(control<QComboBox>("SearchVerdict")->findText(verdict), 0) << verdict.toStdString();
    Q_EMIT results->itemActivated(results->topLevelItem(0), 0);
    EXPECT_EQ(QFileInfo(form->document().path()).fileName(), QStringLiteral("P0020.csv"));
}

// A workstation whose database cannot be reached says so in the status bar, the reason as its tip.
TEST_F(TrendWindow, AnUnreachableIndexIsNamedInTheStatusBar) {
    text::writeLinesAtomic(dir.filePath(plantindex::settingsFileName()),
                           {"engine=postgresql", "host=127.0.0.1", "port=1", "database=zunel", "user=zunel"});
    form->trendPage().setProgramFolder(dir.path() + u'/');
    page->refreshIndex();
    waitIdle();
    auto* panel = control<QLabel>("DolnyBarPanel3");
    EXPECT_EQ(panel->text(), QStringLiteral("Brak indeksu: 127.0.0.1:1/zunel"));
    EXPECT_FALSE(panel->toolTip().isEmpty());
    EXPECT_TRUE(
        control<QLabel>("TrendSummary")->text().startsWith(QStringLiteral("Indeks cykli jest nieosiągalny")));
}

// A server that takes the connection and never answers holds the index's opening for the
// client's whole timeout. The window answers all along: the page says it is at work, another
// page can be chosen and shows, and the page says the index cannot be reached once the client
// gives up.
TEST_F(TrendWindow, TheWindowAnswersWhileASlowIndexIsBeingOpened) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    text::writeLinesAtomic(dir.filePath(plantindex::settingsFileName()),
                           {"engine=postgresql", "host=127.0.0.1",
                            QStringLiteral("port=%1").arg(silent.serverPort()), "database=zunel",
                            "user=zunel"});
    page->setProgramFolder(dir.path() + u'/');
    chooseRange();
    control<QPushButton>("TrendShowButton")->click();
    auto* summary = control<QLabel>("TrendSummary");
    const QString unreachable = QStringLiteral("Indeks cykli jest nieosiągalny");
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(summary->text().startsWith(unreachable));
    EXPECT_TRUE(control<QProgressBar>("TrendProgress")->isVisible());

    auto* pager = control<QTabWidget>("GlownySrodekPager");
    const QImage before = form->grab().toImage();
    QTabBar* tabs = pager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_NE(form->grab().toImage(), before);
    EXPECT_TRUE(page->busy()) << "the click waited for the index";

    pager->setCurrentWidget(page);
    QTRY_VERIFY_WITH_TIMEOUT(summary->text().startsWith(unreachable), 30000);
    // The status bar names the index it cannot reach.
    EXPECT_TRUE(control<QLabel>("DolnyBarPanel3")->text().startsWith(QStringLiteral("Brak indeksu: 127.0.0.1:")))
        << control<QLabel>("DolnyBarPanel3")->text().toStdString();
    EXPECT_FALSE(control<QProgressBar>("TrendProgress")->isVisible());
}

namespace {

// Rows of the picture that are mostly dark: an axis line drawn across a chart.
int darkRows(const QImage& picture) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 90;
        rows += dark > picture.width() * 6 / 10;
    }
    return rows;
}

// Pixels within `tolerance` of colour in the picture's area.
int pixelsOf(const QImage& picture, const QRect& area, const QColor& colour, int tolerance = 40) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 tolerance;
        }
    return n;
}

} // namespace

// Before a trend, the chart's place says what to do instead of an empty chart on an axis of
// 1970; the page lists the ovens the index holds, not the live recordings' folder (which the
// archive's oven box keeps). A trend of two ovens has a key naming each in its colour and the lines.
TEST_F(TrendWindow, AKeyNamesTheOvensInTheirColoursAndNoAxisShowsBeforeATrend) {
    waitIdle(); // shown, the page opened the index and brought it in line with the files
    auto* ovens = control<QListWidget>("TrendOvens");
    ASSERT_EQ(ovens->count(), 2);
    EXPECT_EQ(ovens->item(0)->text(), QStringLiteral("pieca01x"));
    EXPECT_EQ(ovens->item(1)->text(), QStringLiteral("pieca02x"));
    EXPECT_GE(control<QComboBox>("ComboPiec")->findText(QStringLiteral("Temp")), 0);

    auto* stack = control<QWidget>("TrendChartStack");
    const QImage empty = stack->grab().toImage();
    EXPECT_EQ(darkRows(empty), 0);
    EXPECT_TRUE(control<QLabel>("TrendEmpty")->isVisible());
    EXPECT_FALSE(control<QPushButton>("TrendExportButton")->isEnabled());

    chooseRange();
    ovens->item(1)->setCheckState(Qt::Checked);
    control<QPushButton>("TrendShowButton")->click();
    waitIdle();
    ASSERT_EQ(page->trend().points.size(), 9);
    const QImage shown = stack->grab().toImage();
    EXPECT_GT(darkRows(shown), 0); // the time axis

    QCustomPlot* chart = page->chart();
    QStringList named;
    for (int i = 0; i < chart->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i)))
            named.append(item->plottable()->name());
    EXPECT_EQ(named, (QStringList{"pieca01x", "pieca02x", "Poza granicami", "Linia centralna",
                                  "Granice kontrolne (±3σ)"}));
    const qreal ratio = shown.devicePixelRatio();
    const QRect key =
        QRect(chart->legend->outerRect().topLeft() * ratio, chart->legend->outerRect().size() * ratio);
    EXPECT_GT(pixelsOf(shown, key, QColor(0, 90, 170)), 10);
    EXPECT_GT(pixelsOf(shown, key, QColor(0, 140, 70)), 10);
    EXPECT_GT(pixelsOf(shown, key, QColor(0, 150, 0), 30), 5); // the lines' sample
}

// The trend shown leaves as CSV with its figures and a row per cycle, the drifting one marked;
// a file of the archive is never replaced by it.
TEST_F(TrendWindow, ExportsTheTrendShownAndNeverOverTheArchive) {
    page->refreshIndex();
    waitIdle();
    chooseRange();
    control<QPushButton>("TrendShowButton")->click();
    waitIdle();
    EXPECT_TRUE(control<QPushButton>("TrendExportButton")->isEnabled());
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    page->exportTrend(report::ExportKind::Csv, dir.filePath(QStringLiteral("out/trend")));
    const QString written = dir.filePath(QStringLiteral("out/trend.csv"));
    ASSERT_TRUE(QFile::exists(written)) << platform.errors.join(u'\n').toStdString();
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString()); // the last line ends as every other
    // The separator of a program writing decimal commas.
    const QStringList figures = lines.mid(0, 14);
    EXPECT_EQ(figures.at(0), QStringLiteral("Miara;Maksimum T1 [°C]"));
    EXPECT_TRUE(figures.at(7).startsWith(QStringLiteral("Linia centralna;"))) << figures.at(7).toStdString();
    EXPECT_TRUE(figures.at(8).contains(u',')) << "sigma with a decimal comma";
    EXPECT_EQ(figures.at(12), QStringLiteral("Cykle;8"));
    EXPECT_EQ(figures.at(13), QStringLiteral("Poza granicami;1"));
    EXPECT_TRUE(lines.at(14).startsWith(QStringLiteral("W serii;"))) << lines.at(14).toStdString();
    EXPECT_EQ(lines.at(15), QStringLiteral("Ppk;–")) << "no specification for the chamber air";
    EXPECT_EQ(lines.at(17), QStringLiteral("Piec;Plik;Początek;Maksimum T1 [°C];Poza granicami"));
    ASSERT_EQ(lines.size(), 18 + 8);
    for (int i = 0; i < 8; ++i) {
        const QStringList cells = lines.at(18 + i).split(u';');
        ASSERT_EQ(cells.size(), 5) << lines.at(18 + i).toStdString();
        EXPECT_EQ(cells.at(1), QStringLiteral("P%1.csv").arg(i + 1, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(cells.at(4), i == 6 ? QStringLiteral("tak") : QStringLiteral("nie"));
    }

    const QString archived = dir.filePath(QStringLiteral("Data/pieca01x/P0001.csv"));
    const QByteArray before = text::readRegularFile(archived);
    page->exportTrend(report::ExportKind::Csv, archived);
    EXPECT_EQ(text::readRegularFile(archived), before);
    EXPECT_FALSE(platform.errors.isEmpty());
}

// Every caption, title and button of the page is whole, at the screen size the plant's PCs have
// and in the smallest window: no control is squeezed below the width its text needs (a window
// too small for the page scrolls it).
TEST_F(TrendWindow, EveryControlsTextIsWholeAtFullSizeAndInTheSmallestWindow) {
    waitIdle();
    for (const QSize size : {QSize(1400, 900), form->minimumSizeHint()}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        QApplication::processEvents();
        int checked = 0;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            const bool text = qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QDateEdit*>(w) ||
                              (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->wordWrap());
            if (!text || !w->isVisibleTo(page)) continue;
            ++checked;
            EXPECT_GE(w->width(), w->sizeHint().width())
                << w->objectName().toStdString() << " " << w->property("text").toString().toStdString();
        }
        EXPECT_GE(checked, 16);
    }
}
