// A 24-hour live session at one reading a second, fed in fast through the window's reply handler
// with the recording on: what the day costs in memory and on disk, the time of one append, and
// the longest the recording holds up the user-interface thread. Prints figures; never fails on a
// time.
#include "live/poller.h"
#include "live/recording.h"
#include "livewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::array<quint16, 9> oven(int second) {
    std::array<quint16, 9> regs{};
    for (int k = 0; k < 9; ++k)
        regs[k] = static_cast<quint16>(1800 + 250 * std::sin(second / 4000.0 + k) + (second * (k + 7)) % 3);
    return regs;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zunel::bench::LiveWindow live;
    zunel::ui::MainWindow& form = *live.form;
    zunel::FixedPlatform& platform = live.platform;
    QTemporaryDir& dir = live.dir;
    form.liveSession().newRecording(); // the recording Connect starts
    QCoreApplication::processEvents();

    const int seconds = 86400;
    const QDateTime start = platform.clock;
    const long before = zunel::bench::rssKb();
    std::vector<double> handlerUs;
    handlerUs.reserve(seconds);
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < seconds; ++i) {
        platform.clock = start.addSecs(i);
        const zunel::live::PollOutcome reply = zunel::bench::goodReply(oven(i));
        QElapsedTimer one;
        one.start();
        form.liveSession().replyArrived(reply);
        form.liveSession().updateLiveCureIndex();
        handlerUs.push_back(static_cast<double>(one.nsecsElapsed()) / 1e3);
        if (i % 2000 == 0) QCoreApplication::processEvents();
    }
    const double feedS = static_cast<double>(total.nsecsElapsed()) / 1e9;
    const long after = zunel::bench::rssKb();
    const QString path = form.liveSession().recording().path();
    const qint64 rows = form.liveSession().recording().rows();
    const qint64 bytes = QFileInfo(path).size();

    // The append alone, on a recording of its own in the same folder: the figure the reply
    // handler pays for the recording, with a disk flush every 60 rows among them.
    zunel::live::RecordingFile alone;
    alone.open(dir.filePath(QStringLiteral("alone.csv")));
    std::vector<double> appendUs, syncUs;
    for (int i = 0; i < 20000; ++i) {
        QElapsedTimer one;
        one.start();
        alone.append(oven(i), start.addSecs(i));
        const double us = static_cast<double>(one.nsecsElapsed()) / 1e3;
        ((i + 1) % 60 == 0 ? syncUs : appendUs).push_back(us);
    }

    std::printf("session: %d readings (24 h at 1 Hz) through the reply handler in %.1f s\n", seconds, feedS);
    std::printf("memory growth over the day: %.1f MB (RSS %ld -> %ld kB)\n", (after - before) / 1024.0,
                before, after);
    std::printf("recording: %lld rows, %.2f MB per day (%.0f bytes a row)\n", static_cast<long long>(rows),
                static_cast<double>(bytes) / 1e6, static_cast<double>(bytes) / static_cast<double>(rows + 1));
    std::printf("one append (write to the OS): median %.1f us, 99%% %.1f us, max %.1f us\n",
                percentile(appendUs, 0.5), percentile(appendUs, 0.99), percentile(appendUs, 1.0));
    std::printf("append with the disk flush (every 60th row): median %.1f us, max %.1f us\n",
                percentile(syncUs, 0.5), percentile(syncUs, 1.0));
    std::printf("whole reply handler (record, plot, diagram, Cure Index): median %.1f us, 99.9%% %.1f us, "
                "max %.1f us\n",
                percentile(handlerUs, 0.5), percentile(handlerUs, 0.999), percentile(handlerUs, 1.0));
    return 0;
}
