#pragma once
// What the live benches share: the process's resident memory, and a main window in the live view
// on a fresh program folder, fed by calling its handlers rather than through a port.
#include "chartview/chartview.h"
#include "live/session.h"
#include "shell/platform.h"
#include "ui/chartpage.h"
#include "ui/cycledocument.h"
#include "ui/livepage.h"
#include "ui/mainwindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace zunel::bench {

inline long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// A good reply of the controller with these nine channel registers (tenths of a degree).
inline live::PollOutcome goodReply(const std::array<quint16, 9>& channels) {
    live::PollOutcome reply;
    reply.reply = live::ReplyKind::NormalReply;
    reply.registers = QList<quint16>(channels.begin(), channels.end()) + QList<quint16>{0, 0, 0, 0};
    return reply;
}

struct LiveWindow {
    QTemporaryDir dir; // the program folder; TMPDIR picks the disk it is on
    FixedPlatform platform;
    std::unique_ptr<ui::MainWindow> form;

    LiveWindow() {
        platform.folder = dir.path() + u'/';
        QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), dir.filePath(QStringLiteral("PL.dat")));
        QFile settings(dir.filePath(QStringLiteral("Data.dat")));
        settings.open(QIODevice::WriteOnly);
        settings.write("PL\r\n0\r\n");
        settings.close();
        ui::StartupOptions options;
        options.openSerialPort = false;
        form = std::make_unique<ui::MainWindow>(platform, options);
        form->resize(1600, 900);
        form->show();
        form->livePage().startView();
    }
};

} // namespace zunel::bench
