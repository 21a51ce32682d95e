// A day of live polling fed in fast: 86,400 readings of nine channels through the window's reply
// path (session, plot, diagram, Cure Index). Prints figures; never fails on a time.
#include "livewindow.h"

#include "chartview/chartview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zunel::bench::LiveWindow live;
    zunel::ui::MainWindow& form = *live.form;
    form.chartPage().chart()->show(); // Connect shows the chart; the feed below bypasses the port
    form.showNormal(); // the offscreen screen is small; measure at the size of a desktop window
    form.resize(1600, 900);
    QCoreApplication::processEvents();

    const int readings = 86400;
    const long before = zunel::bench::rssKb();
    QElapsedTimer total;
    total.start();
    double lastThousandNs = 0;
    for (int i = 0; i < readings; ++i) {
        std::array<quint16, 9> regs{};
        // Oven temperatures move slowly, with a tenth or two of sensor noise from second to second.
        for (int k = 0; k < 9; ++k)
            regs[k] = static_cast<quint16>(1800 + 250 * std::sin(i / 4000.0 + k) + (i * (k + 7)) % 3);
        QElapsedTimer one;
        one.start();
        form.liveSession().replyArrived(zunel::bench::goodReply(regs));
        form.liveSession().updateLiveCureIndex();
        if (i >= readings - 1000) lastThousandNs += static_cast<double>(one.nsecsElapsed());
        // The window redraws at most 25 times a second; a fast feed lets those timers run now and then.
        if (i % 2000 == 0) QCoreApplication::processEvents();
    }
    const double feedS = static_cast<double>(total.nsecsElapsed()) / 1e9;
    const long after = zunel::bench::rssKb();

    QElapsedTimer replot;
    double best = 1e9;
    for (int r = 0; r < 5; ++r) {
        replot.restart();
        form.chartPage().chart()->refresh();
        form.chartPage().chart()->replot(QCustomPlot::rpImmediateRefresh);
        best = std::min(best, static_cast<double>(replot.nsecsElapsed()) / 1e6);
    }
    std::printf("readings: %d of nine channels, fed in %.2f s\n", readings, feedS);
    std::printf("work of one reading at the end of the day (session, plot, diagram, Cure Index): %.3f ms\n",
                lastThousandNs / 1000 / 1e6);
    std::printf("replot of the live chart (%dx%d, nine series of %d points): %.1f ms (best of 5)\n",
                form.chartPage().chart()->width(), form.chartPage().chart()->height(),
                form.document().chart().pointCount(0), best);
    std::printf("memory growth over the day: %.1f MB\n", (after - before) / 1024.0);
    return 0;
}
