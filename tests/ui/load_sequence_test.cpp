// A window that loaded other cycles before must show a cycle exactly as a fresh window shows it:
// every way of loading, cycles of different lengths and heating types, loaded as A, B, C, B.
#include "chartview/chartview.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

enum class Way { ListClick, ArrowKey, TimelineBar, FileDialog, Recording, AfterLive };

const char* wayName(Way w) {
    switch (w) {
    case Way::ListClick:
        return "list click";
    case Way::ArrowKey:
        return "arrow key";
    case Way::TimelineBar:
        return "timeline bar";
    case Way::FileDialog:
        return "file dialog";
    case Way::Recording:
        return "recording from Temp";
    case Way::AfterLive:
        return "load after a live session";
    }
    return "";
}

// Three cycles of one day that differ in everything a load sets up: heating type, burners,
// probes, length (the electric one is big enough to load on the worker thread).
struct Cycle {
    QString name;
    gen::CyclePlan plan;
};

QVector<Cycle> cycles() {
    gen::CyclePlan gas;
    gas.heatingType = 1;
    gas.burnerCount = 2;
    gas.seed = 3;
    gas.start = QDateTime(QDate(2026, 3, 5), QTime(6, 0));
    gas.rowCount = 700;
    gas.decimalSeparator = u',';
    gen::CyclePlan oil = gas;
    oil.heatingType = 0;
    oil.burnerCount = 3;
    oil.secondChannel = true;
    oil.partProbes = 2;
    oil.seed = 4;
    oil.start = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
    oil.rowCount = 300;
    oil.setPoint = 200;
    gen::CyclePlan electric = gas;
    electric.heatingType = 3;
    electric.powerRegulation = true;
    electric.airing = true;
    electric.partProbes = 1;
    electric.seed = 5;
    electric.start = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    electric.intervalSeconds = 1;
    // The electric and oil plans start as copies of gas, so they keep its decimal separator, day
    // and any field not set again; the list's order gives the test its A, B and C as indices 0, 1
    // and 2.
    electric.rowCount = 20000; // over the size that loads beside the window
    return {{QStringLiteral("P0001.csv"), gas},
            {QStringLiteral("P0002.csv"), oil},
            {QStringLiteral("P0003.csv"), electric}};
}

// Everything a person sees of a loaded cycle, besides the picture.
struct Shown {
    QStringList texts;
    QImage chart;
};

class LoadSequence : public ::testing::TestWithParam<Way> {
protected:
    // One folder serves every parameter of the suite, and the platform's separator and clock are
    // set before any window is built from it; the decimal separator is process-wide, so the
    // teardown puts it back to '.'.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        test::makeProgramFolder(*dir, platform(), "PL\r\n0\r\n");
        platform().separator = u',';
        platform().clock = QDateTime(QDate(2026, 3, 5), QTime(23, 30));
        num::setDecimalSeparator(u',');
        // Both ovens get the same three files, so the Recording way, which picks Temp, finds the
        // same names as the ways that pick piec01.
        for (const QString& oven : {QStringLiteral("Data/piec01"), QStringLiteral("Data/Temp")}) {
            QDir(dir->path()).mkpath(oven);
            for (const Cycle& c : cycles())
                gen::writeCycleFile(dir->filePath(oven + u'/' + c.name), gen::generateCycle(c.plan));
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        num::setDecimalSeparator(u'.');
    }
    // A function-local static shared by every window of every test in the suite, so its errors
    // list gathers messages from all of them; waitForLoad expects that list to stay empty.
    static FixedPlatform& platform() {
        static FixedPlatform p;
        return p;
    }

    // Every window gets the same size, so chart grabs from different windows can be compared pixel
    // for pixel.
    std::unique_ptr<MainWindow> newWindow() {
        auto w = std::make_unique<MainWindow>(platform(), test::noPort());
        w->resize(1117, 830);
        w->show();
        const Way way = GetParam();
        if (way == Way::AfterLive) {
            // A live session: the live view with readings on its chart.
            w->livePage().startView();
            // Five readings whose first value goes 100 to 104 give the live chart something drawn
            // before a cycle replaces it.
            for (int i = 0; i < 5; ++i)
                w->liveSession().testReadingsArrived({100 + i, 110, 120, 130, 140, 150, 160, 170, 180, 190});
        }
        // The file-dialog and after-live ways load by path, so only the list and timeline ways
        // need an oven chosen first.
        if (way != Way::FileDialog && way != Way::AfterLive) {
            const QString oven = way == Way::Recording ? QStringLiteral("Temp") : QStringLiteral("piec01");
            test::chooseOven(*w, oven);
        }
        return w;
    }

    // A linear search by entry name that returns the first match, or -1 when the list has no such
    // entry; load asserts against the -1.
    int entryOf(MainWindow& w, const QString& name) {
        for (int i = 0; i < test::control<RichListBox>(w, QStringLiteral("ListBox1"))->count(); ++i)
            if (test::control<RichListBox>(w, QStringLiteral("ListBox1"))->entry(i).name == name) return i;
        return -1;
    }

    // Loads one cycle the way under test, waits for a load beside the window, and ticks every
    // series the cycle has.
    void load(MainWindow& w, const QString& name) {
        const QString path = dir->filePath(QStringLiteral("Data/piec01/") + name);
        switch (GetParam()) {
        case Way::ListClick:
        case Way::Recording: {
            // ListClick and Recording both select the entry and then click it; they differ only in
            // the oven that newWindow chose.
            const int i = entryOf(w, name);
            ASSERT_GE(i, 0) << name.toStdString();
            test::control<RichListBox>(w, QStringLiteral("ListBox1"))->select(i);
            w.archive().clickEntry(i);
            break;
        }
        case Way::ArrowKey: {
            const int target = entryOf(w, name);
            ASSERT_GE(target, 0);
            QListWidget* list = test::control<RichListBox>(w, QStringLiteral("ListBox1"))->list();
            // A current row of -1 means nothing is selected yet, so there is no row to step from
            // with the arrow keys.
            if (list->currentRow() < 0) {
                // The first load: a click, as a person would start.
                test::control<RichListBox>(w, QStringLiteral("ListBox1"))->select(target);
                w.archive().clickEntry(target);
                break;
            }
            // Steps one row per key press and waits after each, because every row the selection
            // lands on loads its cycle; from row 0 to row 2 that is Down, a load, Down, a load.
            while (list->currentRow() != target) {
                const int before = list->currentRow();
                QTest::keyClick(list, list->currentRow() < target ? Qt::Key_Down : Qt::Key_Up);
                // If a key press fails to move the selection, this assert stops the loop, which
                // would otherwise never reach the target.
                ASSERT_NE(list->currentRow(), before);
                waitForLoad(w);
            }
            break;
        }
        case Way::TimelineBar: {
            const auto& sections = test::control<TimeLineWidget>(w, QStringLiteral("TimeLine"))->sections();
            int section = -1;
            // No break, so if two sections share a name, the last one is used.
            for (int i = 0; i < sections.size(); ++i)
                if (sections[i].name == name) section = i;
            ASSERT_GE(section, 0);
            w.archive().clickTimelineSection(section);
            break;
        }
        case Way::FileDialog:
        case Way::AfterLive:
            // The path always points into piec01, because these two ways pick no oven and load the
            // file directly.
            w.openFile(path);
            break;
        }
        waitForLoad(w);
        // Ticking happens after the load, so both windows being compared end with the same ticks
        // whatever their earlier loads left.
        test::control<QPushButton>(w, QStringLiteral("AdvSmoothButton9"))->click();
    }

    // Polls the chart's LoadProgress child every 25 ms, up to 400 times (about 10 s). A missing
    // progress widget counts as a finished load. An ASSERT here leaves only this helper, so
    // callers check HasFatalFailure.
    void waitForLoad(MainWindow& w) {
        auto* progress = test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))
                             ->findChild<QWidget*>(QStringLiteral("LoadProgress"));
        for (int i = 0; i < 400 && progress && progress->isVisible(); ++i)
            QTest::qWait(25);
        ASSERT_TRUE(!progress || !progress->isVisible()) << "the load did not finish";
        EXPECT_TRUE(platform().errors.isEmpty()) << platform().errors.join('|').toStdString();
    }

    Shown shown(MainWindow& w) {
        // Two rounds of events let queued replots and layouts run before the chart is grabbed and
        // read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        Shown s;
        s.chart = test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))
                      ->grab()
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
        const chartview::ChartView& chart = *test::control<chartview::ChartView>(w, QStringLiteral("Chart1"));
        s.texts << "title " + chart.title() << "bottom " + chart.bottomAxisTitle()
                << QStringLiteral("x %1..%2").arg(chart.xAxis->range().lower).arg(chart.xAxis->range().upper)
                << QStringLiteral("y %1..%2").arg(chart.yAxis->range().lower).arg(chart.yAxis->range().upper);
        // The texts are built in a fixed order, so the test can compare two Shown values item by
        // item.
        for (int i = 0; i < w.document().chart().seriesCount(); ++i)
            s.texts << QStringLiteral("series %1 %2 points %3 active %4")
                           .arg(i)
                           .arg(w.document().chart().series(i).title)
                           .arg(w.document().chart().pointCount(i))
                           .arg(w.document().chart().isActive(i));
        using cycle::StatisticsPanel;
        for (const cycle::Stat stat : StatisticsPanel::stats())
            s.texts << StatisticsPanel::controlName(stat) + ": " + w.statisticsTabs().caption(stat)->text();
        for (const cycle::Mark mark : StatisticsPanel::marks())
            if (const QWidget* picture = w.statisticsTabs().picture(mark))
                s.texts << StatisticsPanel::controlName(mark) + (picture->isHidden() ? " hidden" : " shown");
        // All 48 filter rows are read whatever the cycle has, so the lists from both windows have
        // the same length.
        for (int i = 0; i < 48; ++i)
            s.texts
                << QStringLiteral("filter %1 %2 %3 %4")
                       .arg(i)
                       .arg(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->isItemVisible(i))
                       .arg(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->isChecked(i))
                       .arg(test::control<FilterListBox>(w, QStringLiteral("ListBoxPrawy"))->caption(i));
        // The read-out under the mouse in the middle of the chart.
        w.chartPage().readOutAt(test::control<chartview::ChartView>(w, QStringLiteral("Chart1"))->width() /
                                2);
        // The label text is taken after readOutAt at half the chart's width, so both windows are
        // read at the same spot.
        s.texts << "time " + test::control<QLabel>(w, QStringLiteral("CzasLabel"))->text();
        // Labels T1Label to T9Label, each read for whether it is hidden and for its text.
        for (int i = 0; i < 9; ++i)
            s.texts << QStringLiteral("T%1 %2 %3")
                           .arg(i + 1)
                           .arg(test::control<QLabel>(w, QStringLiteral("T%1Label").arg((i) + 1))->isHidden())
                           .arg(test::control<QLabel>(w, QStringLiteral("T%1Label").arg((i) + 1))->text());
        return s;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; every instance of the suite uses
    // the same folder.
    static QTemporaryDir* dir;
};

QTemporaryDir* LoadSequence::dir = nullptr;

TEST_P(LoadSequence, ACycleLoadedAfterOthersLooksAsInAFreshWindow) {
    const QVector<Cycle> c = cycles();
    auto used = newWindow();
    // The used window loads A, B, C and then B again; the fresh one below loads only B, so any
    // state left over from A or C shows up as a difference.
    for (int i : {0, 1, 2, 1}) {
        load(*used, c[i].name);
        // A failed ASSERT inside load only returns from load, so the test stops here instead of
        // comparing a half-loaded window.
        if (HasFatalFailure()) return;
    }
    const Shown after = shown(*used);

    auto fresh = newWindow();
    load(*fresh, c[1].name);
    if (HasFatalFailure()) return;
    const Shown expected = shown(*fresh);

    // The sizes must match first, or the loop below could index past the end of the shorter list.
    ASSERT_EQ(after.texts.size(), expected.texts.size());
    for (qsizetype i = 0; i < after.texts.size(); ++i)
        EXPECT_EQ(after.texts[i].toStdString(), expected.texts[i].toStdString());
    ASSERT_EQ(after.chart.size(), expected.chart.size());
    // Exact image equality: a single pixel changed by an earlier load fails the test.
    EXPECT_TRUE(after.chart == expected.chart) << "the chart's picture differs from a fresh window's";

    // And B is not A: the comparison can see a different cycle.
    auto other = newWindow();
    // A window showing A must give a different picture, which proves the comparison can tell two
    // cycles apart.
    load(*other, c[0].name);
    EXPECT_FALSE(shown(*other).chart == expected.chart);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LoadSequence,
                         ::testing::Values(Way::ListClick, Way::ArrowKey, Way::TimelineBar, Way::FileDialog,
                                           Way::Recording, Way::AfterLive),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             // Spaces become underscores because test names cannot contain spaces,
                             // so "list click" becomes list_click.
                             QString n = QString::fromLatin1(wayName(info.param));
                             n.replace(u' ', u'_');
                             return n.toStdString();
                         });

} // namespace
