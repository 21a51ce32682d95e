// The window as a person sees it: these tests grab the widgets' pictures and compare a few robust
// facts (differs, equals, where the ink lies), not golden images that a font change would break.
#include "chartview/chartview.h"
#include "cycle/filters.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "ui/mainwindow.h"
#include "ui/richlist.h"
#include "ui/timeline.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

const QString kFixture = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");

// The picture a person would see now: queued replots and layouts run first.
QImage picture(QWidget* w) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels two pictures of the same size differ in.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// The smallest rectangle holding every pixel that is not the background colour.
QRect inkBox(const QImage& image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

// A Polish program folder with one gas oven holding the fixture cycle twice.
class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeGasOvenFolder(dir, platform);
        form = std::make_unique<MainWindow>(platform, test::noPort());
        form->resize(1117, 830);
        form->show();
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    // The fixture on the chart with every series it has ticked.
    void loadAllTicked() {
        form->openFile(kFixture);
        test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click();
    }
    void chooseOven() { test::chooseOven(*form, "piec02gaz"); }
    QImage chart() { return picture(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))); }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

TEST_F(WindowPictures, EveryZoomIsDrawnAndResetRestoresThePicture) {
    loadAllTicked();
    const QImage fitted = chart();
    ASSERT_FALSE(fitted.isNull());

    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton2"))->click(); // "+"
    const QImage zoomed = chart();
    EXPECT_GT(differingPixels(zoomed, fitted), 1000);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton3"))
        ->click(); // "-": 0.99 of the span, still a new picture
    EXPECT_GT(differingPixels(chart(), zoomed), 1000);
    test::control<QPushButton>(*form, QStringLiteral("ZoomGrid/AdvSmoothButton1"))->click(); // "X"
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("AdvSmoothLabel5"))->text(), "100%");
    EXPECT_EQ(differingPixels(chart(), fitted), 0);

    // The wheel zooms like "+", and loading the cycle again draws it fitted.
    QWheelEvent wheel(
        QPointF(300, 300),
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->mapToGlobal(QPointF(300, 300)),
        QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), &wheel);
    EXPECT_EQ(form->chartPage().zoomLevel(), 105);
    EXPECT_GT(differingPixels(chart(), fitted), 1000);
    form->openFile(kFixture);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))
        ->click(); // a load clears the ticks of the part probes
    EXPECT_EQ(differingPixels(chart(), fitted), 0);

    // The zoom panel works while another centre page is in front: the chart is zoomed when the
    // user comes back to it.
    test::control<QTabWidget>(*form, QStringLiteral("GlownySrodekPager"))
        ->setCurrentWidget(test::control<QWidget>(*form, QStringLiteral("AdvSmoothTabPager23")));
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton2"))->click();
    EXPECT_EQ(form->chartPage().zoomLevel(), 105);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("AdvSmoothLabel5"))->text(), "105%");
    test::control<QTabWidget>(*form, QStringLiteral("GlownySrodekPager"))
        ->setCurrentWidget(test::control<QWidget>(*form, QStringLiteral("AdvSmoothTabPager21")));
    EXPECT_GT(differingPixels(chart(), fitted), 1000);
}

TEST_F(WindowPictures, ResizeKeepsTheChartFillingItsPage) {
    loadAllTicked();
    for (const QSize size : {QSize(1000, 700), QSize(1400, 880), QSize(1117, 830)}) {
        form->resize(size);
        const QImage image = chart();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        // The page's layout owns the chart: it covers the page exactly, wherever the page is.
        EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->geometry(),
                  test::control<QWidget>(*form, QStringLiteral("AdvSmoothTabPager21"))->rect());
        EXPECT_TRUE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))
                        ->rect()
                        .contains(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))
                                      ->axisRect()
                                      ->outerRect()));
        // The time axis' labels are drawn inside the widget, down near its bottom edge.
        const QRect ink = inkBox(image, image.pixel(image.width() - 1, image.height() - 1));
        EXPECT_GT(ink.bottom(),
                  test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->axisRect()->bottom() +
                      10);
        EXPECT_LT(ink.bottom(), image.height());
        // The left and right columns keep about 16 % of the width each.
        const double left = form->findChild<QWidget*>("GridLewyNew")->width();
        EXPECT_NEAR(left / test::control<QWidget>(*form, QStringLiteral("GridPanel1"))->width(), 0.16, 0.03);
    }
}

TEST_F(WindowPictures, TheTitleNamesTheCycleOnTheChart) {
    chooseOven();
    ASSERT_EQ(test::control<RichListBox>(*form, QStringLiteral("ListBox1"))->count(), 2);
    test::control<RichListBox>(*form, QStringLiteral("ListBox1"))->select(0);
    form->archive().clickEntry(0);
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->title(),
              "Komora robocza [p0002]");

    // Arrow keys move the selection and load the entry they land on.
    QTest::keyClick(test::control<RichListBox>(*form, QStringLiteral("ListBox1"))->list(), Qt::Key_Down);
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ListBox1"))->selectedIndex(), 1);
    test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->refresh();
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->title(),
              "Komora robocza [P0010]");

    // A bar of the timeline opens its cycle too.
    ASSERT_EQ(test::control<TimeLineWidget>(*form, QStringLiteral("TimeLine"))->sections().size(), 2);
    form->archive().clickTimelineSection(0);
    EXPECT_EQ(test::control<RichListBox>(*form, QStringLiteral("ListBox1"))->selectedIndex(), 0);
    test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->refresh();
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->title(),
              "Komora robocza [p0002]");

    // A file from the dialog is named by its own name, not by the list's first entry.
    form->openFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv"));
    test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->refresh();
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->title(),
              "Komora robocza [gas-cycle-raw]");
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('|').toStdString();
}

TEST_F(WindowPictures, FloatingPanelsAreOpaqueLaidOutAndClose) {
    form->resize(form->minimumSizeHint().expandedTo(QSize(800, 600)));
    test::control<QPushButton>(*form, QStringLiteral("OknoWypalaniaButton"))->click();
    QGroupBox* panel = test::control<QGroupBox>(*form, QStringLiteral("ExpanderUstawieniaZunel"));
    ASSERT_FALSE(panel->isHidden());
    const QRect area = panel->geometry();
    EXPECT_TRUE(form->rect().contains(area));
    const QImage overEmpty = picture(form.get()).copy(area);

    // What lies under the panel must not show through it.
    loadAllTicked();
    ASSERT_FALSE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->isHidden());
    const QImage overChart = picture(form.get()).copy(area);
    EXPECT_LT(differingPixels(overEmpty, overChart), 40); // at most a blinking text cursor

    // No two of its controls overlap.
    const auto controls = panel->findChildren<QWidget*>();
    for (QWidget* a : controls)
        for (QWidget* b : controls)
            if (a < b && a->isVisible() && b->isVisible() && a->parentWidget() == panel &&
                b->parentWidget() == panel) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
            }

    // Esc from any of its fields puts it away; so does its close control.
    QTest::keyClick(test::control<QLineEdit>(*form, QStringLiteral("MaxOknoZunelTempEdit")), Qt::Key_Escape);
    EXPECT_TRUE(panel->isHidden());
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton4"))->click();
    QGroupBox* analysis = test::control<QGroupBox>(*form, QStringLiteral("AnalizaPanel"));
    ASSERT_FALSE(analysis->isHidden());
    EXPECT_FALSE(analysis->findChild<QPushButton*>("AdvSmoothButton5")->text().isEmpty());
    analysis->findChild<QToolButton*>("AnalizaPanelClose")->click();
    EXPECT_TRUE(analysis->isHidden());
}

TEST_F(WindowPictures, CuringRuleWaitsUntilAValueIsFinished) {
    test::control<QPushButton>(*form, QStringLiteral("OknoWypalaniaButton"))->click();
    QLineEdit* maxTemperature = test::control<QLineEdit>(*form, QStringLiteral("MaxOknoZunelTempEdit"));
    maxTemperature->selectAll();
    QTest::keyClicks(maxTemperature, "200");
    EXPECT_EQ(maxTemperature->text(), "200");
    QTest::keyClick(maxTemperature, Qt::Key_Return);
    EXPECT_EQ(maxTemperature->text(), "200");

    QLineEdit* maxMinutes = test::control<QLineEdit>(*form, QStringLiteral("MaxOknoZunelCzasEdit"));
    maxMinutes->selectAll();
    QTest::keyClicks(maxMinutes, "15");
    EXPECT_EQ(test::control<QLineEdit>(*form, QStringLiteral("MinOknoZunelCzasEdit"))->text(),
              "15"); // not yet
    QTest::keyClick(maxMinutes, Qt::Key_Return);
    EXPECT_EQ(test::control<QLineEdit>(*form, QStringLiteral("MinOknoZunelCzasEdit"))->text(), "16");
}

TEST_F(WindowPictures, FiltersShowTheirColoursAndTheStripNamesItsValues) {
    loadAllTicked();
    const cycle::Series& t1 = form->document().chart().series(0);
    EXPECT_EQ(test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"))->swatch(1),
              QColor(QRgb(t1.outline ? t1.outline : t1.color)));
    EXPECT_FALSE(test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"))->swatch(1) ==
                 test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"))->swatch(2));
    EXPECT_FALSE(test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"))
                     ->swatch(0)
                     .isValid()); // a header has no series
    EXPECT_EQ(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->leftAxisTitle(),
              "Temperatura [°C]");
    EXPECT_TRUE(test::control<QLabel>(*form, QStringLiteral("T%1Name").arg((0) + 1))->isVisible());
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("T%1Name").arg((0) + 1))->text(), "T1");
    // The time and the first value never touch.
    EXPECT_LT(
        test::control<QLabel>(*form, QStringLiteral("CzasLabel"))
            ->mapTo(form.get(), QPoint(test::control<QLabel>(*form, QStringLiteral("CzasLabel"))->width(), 0))
            .x(),
        test::control<QLabel>(*form, QStringLiteral("T%1Name").arg((0) + 1))
            ->mapTo(form.get(), QPoint(0, 0))
            .x());
}

TEST_F(WindowPictures, MonthTimelineThinsItsLabelsAndKeepsBarsInside) {
    // Thirty-one days in 600 pixels leave too little room for a label a day.
    EXPECT_EQ(TimeLineWidget::labelStepDays(600.0 / 31, 50), 3);
    EXPECT_EQ(TimeLineWidget::labelStepDays(200, 50), 1);
    EXPECT_EQ(TimeLineWidget::labelStepDays(0, 50), 1);

    TimeLineWidget line;
    line.resize(700, 60);
    line.setRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    // A cycle that runs past the range's end is cut at the edge of the drawing.
    line.setSections({{QDateTime(QDate(2026, 3, 31), QTime(20, 0)), QDateTime(QDate(2026, 4, 3), QTime(8, 0)),
                       "late", "late.csv"}});
    const QImage image = line.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb bar = QColor(0x4A, 0x90, 0xE2).rgb();
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == bar) rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 0);
    EXPECT_LE(rightmost, line.width() - 50);
    EXPECT_EQ(line.hintAt(QPoint(line.width() - 48, 33)), QString());
}

// A bar's hint holds a cycle's file name, which may hold anything: the tooltip shows it as the
// text it is, markup and all, and never as formatting or a picture.
TEST_F(WindowPictures, TimelineTooltipShowsTheFileNameAsPlainText) {
    TimeLineWidget line;
    line.resize(700, 60);
    line.setRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    const QString hint = "(nr <b>7</b><img src=\"/etc/passwd\">&amp;) 6:5 - 9:30";
    line.setSections({{QDateTime(QDate(2026, 3, 1), QTime(6, 5)), QDateTime(QDate(2026, 3, 1), QTime(9, 30)),
                       hint, "P<b>7</b>.csv"}});
    line.show();
    const QPoint onBar(50 + 600 * 8 / 24, 33); // 8:00, past the 50-pixel margin
    ASSERT_EQ(line.hintAt(onBar), hint);
    QHelpEvent help(QEvent::ToolTip, onBar, line.mapToGlobal(onBar));
    QApplication::sendEvent(&line, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    // The markup stays text; the times are shown zero-padded.
    EXPECT_EQ(shown.toPlainText(), "(nr <b>7</b><img src=\"/etc/passwd\">&amp;) 06:05 - 09:30");
    QToolTip::hideText();
}

namespace {

// A click on the chart at sample x, halfway up the plot.
QPoint chartPoint(chartview::ChartView* chart, double x) {
    return QPoint(qRound(chart->xAxis->coordToPixel(x)), chart->axisRect()->center().y());
}

QStringList tableRow(const QTableWidget* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells.append(table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

} // namespace

// The fixture's samples 2 and 10 are 22:58:10 and 22:58:50; T1 goes 20.3 -> 29.5 over
// 20.3 20.8 21.6 22.2 23.4 25.0 26.4 27.7 29.5, T2 20.0 -> 28.5.
TEST_F(WindowPictures, CursorsMeasureAndFollowZoomFiltersAndLoads) {
    loadAllTicked();
    const QImage fitted = chart();
    QTest::mouseClick(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), Qt::LeftButton,
                      {},
                      chartPoint(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), 2));
    QTest::mouseClick(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), Qt::RightButton,
                      {},
                      chartPoint(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), 10));
    ASSERT_TRUE(test::control<QGroupBox>(*form, QStringLiteral("CursorPanel"))->isVisible());
    const QString times = "A: 22:58:10   B: 22:58:50   Δt: 00:40";
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("CursorTimes"))->text(), times);
    const QStringList t1 = tableRow(test::control<QTableWidget>(*form, QStringLiteral("CursorTable")), 0),
                      t2 = tableRow(test::control<QTableWidget>(*form, QStringLiteral("CursorTable")), 1);
    EXPECT_EQ(t1.mid(1), (QStringList{"20,30", "29,50", "9,20", "24,10", "20,30", "29,50"}));
    EXPECT_EQ(t2.mid(1, 3), (QStringList{"20,00", "28,50", "8,50"}));
    const QImage withCursors = chart();
    EXPECT_GT(differingPixels(withCursors, fitted), 100);

    // A drag scrolls and places nothing.
    QTest::mousePress(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), Qt::LeftButton,
                      {},
                      chartPoint(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), 5));
    QTest::mouseRelease(
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), Qt::LeftButton, {},
        chartPoint(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), 5) + QPoint(40, 0));
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("CursorTimes"))->text(), times);
    test::control<QPushButton>(*form, QStringLiteral("ZoomGrid/AdvSmoothButton1"))->click(); // back to the fitted view

    // Zoomed, the lines stay on their samples and the read-out stays.
    const double pixelBefore =
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->coordToPixel(2);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton2"))->click();
    chart();
    EXPECT_NE(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->xAxis->coordToPixel(2),
              pixelBefore);
    EXPECT_NEAR(
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->chartCursor(0).value_or(-1), 2,
        0.1);
    EXPECT_NEAR(
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->chartCursor(1).value_or(-1), 10,
        0.1);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("CursorTimes"))->text(), times);
    test::control<QPushButton>(*form, QStringLiteral("ZoomGrid/AdvSmoothButton1"))->click();

    // Filters change which series are read, not where the cursors are.
    const int rows = test::control<QTableWidget>(*form, QStringLiteral("CursorTable"))->rowCount();
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton10"))->click(); // untick all
    EXPECT_LT(test::control<QTableWidget>(*form, QStringLiteral("CursorTable"))->rowCount(), rows);
    EXPECT_EQ(test::control<QLabel>(*form, QStringLiteral("CursorTimes"))->text(), times);
    test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click(); // tick all
    EXPECT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CursorTable"))->rowCount(), rows);
    EXPECT_EQ(tableRow(test::control<QTableWidget>(*form, QStringLiteral("CursorTable")), 0), t1);
    EXPECT_EQ(differingPixels(chart(), withCursors), 0);

    // Clearing restores the picture exactly; so does a new load, which also closes the read-out.
    test::control<QPushButton>(*form, QStringLiteral("CursorClearButton"))->click();
    EXPECT_EQ(differingPixels(chart(), fitted), 0);
    EXPECT_FALSE(test::control<QGroupBox>(*form, QStringLiteral("CursorPanel"))->isVisible());
    QTest::mouseClick(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), Qt::LeftButton,
                      {},
                      chartPoint(test::control<chartview::ChartView>(*form, QStringLiteral("Chart1")), 2));
    EXPECT_TRUE(
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->chartCursor(0).has_value());
    loadAllTicked();
    EXPECT_FALSE(
        test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"))->chartCursor(0).has_value());
    EXPECT_FALSE(test::control<QGroupBox>(*form, QStringLiteral("CursorPanel"))->isVisible());
    EXPECT_EQ(differingPixels(chart(), fitted), 0);
}

namespace {

// How far apart two colours look: the distance in CIE L*a*b* (1976), where about 2 is the least a
// trained eye tells apart and lines on a chart want well over 10.
double colourDistance(QRgb a, QRgb b) {
    auto lab = [](QRgb c) {
        auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double r = linear(qRed(c)), g = linear(qGreen(c)), bl = linear(qBlue(c));
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

} // namespace

TEST_F(WindowPictures, EverySeriesOfADemoCycleHasAColourOfItsOwnAndEveryRowASwatch) {
    struct Oven {
        int index;
        const char* kind;
    };
    for (const Oven oven : {Oven{1, "gas"}, Oven{2, "electric"}}) {
        SCOPED_TRACE(oven.kind);
        const QString path = dir.filePath(QStringLiteral("%1.csv").arg(QLatin1String(oven.kind)));
        gen::writeCycleFile(path, gen::demoCycle(QDate(2026, 3, 5), 7, oven.index, 3, u','));
        form->openFile(path);
        ASSERT_TRUE(form->document().hasCycle());
        test::control<QPushButton>(*form, QStringLiteral("AdvSmoothButton9"))->click(); // tick every row

        // Every series drawn in a colour differs clearly from every other one shown with it.
        const cycle::ChartModel& chart = form->document().chart();
        QVector<int> shown;
        for (int s = 0; s < chart.seriesCount(); ++s)
            if (chart.isActive(s) && chart.pointCount(s) > 0 &&
                chart.series(s).kind != cycle::SeriesKind::Bubble)
                shown.append(s);
        EXPECT_GE(shown.size(), 6) << "the demo cycle shows the series of its oven";
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_GE(colourDistance(chart.series(shown[i]).drawnColour(),
                                         chart.series(shown[j]).drawnColour()),
                          20)
                    << cycle::seriesName(chart, shown[i]).toStdString() << " / "
                    << cycle::seriesName(chart, shown[j]).toStdString();

        // Every row that stands for a line, a bar or the events shows its colour or picture.
        const auto* rows = test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"));
        const cycle::SeriesFilters& filters = form->document().filters();
        for (int item = 0; item < filters.count(); ++item) {
            if (!filters.item(item).visible || filters.item(item).kind == cycle::FilterKind::Header)
                continue;
            EXPECT_TRUE(rows->hasSwatch(item)) << filters.item(item).caption.toStdString();
        }
    }
}

TEST_F(WindowPictures, TheOutputsAreDrawnInLanesOfTheirOwnNotOnTheTemperaturePlot) {
    const QString path = dir.filePath(QStringLiteral("electric.csv"));
    gen::writeCycleFile(path, gen::demoCycle(QDate(2026, 3, 5), 7, 2, 3, u','));
    form->openFile(path);
    ASSERT_TRUE(form->document().hasCycle());
    auto* view = test::control<chartview::ChartView>(*form, QStringLiteral("Chart1"));
    auto* rows = test::control<FilterListBox>(*form, QStringLiteral("ListBoxPrawy"));
    const cycle::SeriesFilters& filters = form->document().filters();
    auto rowOf = [&filters](int series) {
        for (int item = 0; item < filters.count(); ++item)
            if (cycle::SeriesFilters::seriesOfItem(item) == series) return item;
        return -1;
    };
    const int heaters = rowOf(cycle::series::Heaters), fan = rowOf(cycle::series::Fan);
    ASSERT_TRUE(filters.item(heaters).visible && filters.item(fan).visible);
    ASSERT_GT(form->document().chart().pointCount(cycle::series::Fan), 0) << "the demo cycle runs its fan";
    if (!rows->isChecked(heaters)) rows->click(heaters);
    if (rows->isChecked(fan)) rows->click(fan);
    auto plotArea = [view] { return picture(view).copy(view->axisRect()->rect()); };
    const QImage withoutFan = plotArea();
    const QCPRange degrees = view->yAxis->range();
    rows->click(fan);
    ASSERT_TRUE(form->document().chart().isActive(cycle::series::Fan));
    // The fan's bars land in its lane under the plot: the °C plot is the same picture, its axis
    // the same range, and the lanes show more ink than before.
    EXPECT_EQ(differingPixels(plotArea(), withoutFan), 0);
    EXPECT_EQ(view->yAxis->range(), degrees);
    ASSERT_TRUE(view->lanesShown());
    EXPECT_NE(view->seriesGraph(cycle::series::Fan)->valueAxis()->axisRect(), view->axisRect());
    const QRect lanes = view->laneAxis()->axisRect()->rect();
    EXPECT_GE(lanes.top(), view->axisRect()->rect().bottom());
    rows->click(fan);
    const QImage lanesWithoutFan = picture(view).copy(lanes);
    rows->click(fan);
    EXPECT_GT(differingPixels(picture(view).copy(lanes), lanesWithoutFan), 20);
}
