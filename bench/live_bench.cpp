// A day of live polling fed in fast: 86,400 readings of nine channels through the window's reply
// path (plot, diagram, Cure Index). Prints figures; never fails on a time.
#include "shell/platform.h"
#include "ui/tform2.h"

#include "chartview/chartview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    zunel::FixedPlatform platform;
    platform.folder = dir.path() + u'/';
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), dir.filePath(QStringLiteral("PL.dat")));
    QFile settings(dir.filePath(QStringLiteral("Data.dat")));
    settings.open(QIODevice::WriteOnly);
    settings.write("PL\r\n0\r\n");
    settings.close();
    zunel::ui::StartupOptions options;
    options.openSerialPort = false;
    zunel::ui::TForm2 form(platform, options);
    form.resize(1600, 900);
    form.show();
    form.StworzInfrastruktureDoZunel();
    form.OdswiezChartWgFiltrow();
    form.Chart1->show(); // Connect shows the chart; the feed below bypasses the port
    form.showNormal();   // the offscreen screen is small; measure at the size of a desktop window
    form.resize(1600, 900);
    QCoreApplication::processEvents();

    const int readings = 86400;
    const long before = rssKb();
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
        form.plotReply(regs);
        form.updateLiveCureIndex();
        if (i >= readings - 1000) lastThousandNs += static_cast<double>(one.nsecsElapsed());
        // The window redraws at most 25 times a second; a fast feed lets those timers run now and then.
        if (i % 2000 == 0) QCoreApplication::processEvents();
    }
    const double feedS = static_cast<double>(total.nsecsElapsed()) / 1e9;
    const long after = rssKb();

    QElapsedTimer replot;
    double best = 1e9;
    for (int r = 0; r < 5; ++r) {
        replot.restart();
        form.Chart1->refresh();
        form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
        best = std::min(best, static_cast<double>(replot.nsecsElapsed()) / 1e6);
    }
    std::printf("readings: %d of nine channels, fed in %.2f s\n", readings, feedS);
    std::printf("work of one reading at the end of the day (plot, diagram, Cure Index): %.3f ms\n",
                lastThousandNs / 1000 / 1e6);
    std::printf("replot of the live chart (%dx%d, nine series of %d points): %.1f ms (best of 5)\n",
                form.Chart1->width(), form.Chart1->height(), form.chartModel().pointCount(0), best);
    std::printf("memory growth over the day: %.1f MB\n", (after - before) / 1024.0);
    return 0;
}
