#include "live/peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace zunel::test {

namespace {

// Generous: under the sanitizers and with other builds running, start-up can be slow.
constexpr int kStartMs = 15000;

// Reads from the process until its output holds `marker`; false when it ends first or time runs out.
bool waitFor(QProcess& process, QProcess::ProcessChannel channel, const QByteArray& marker,
             QByteArray& seen) {
    process.setReadChannel(channel);
    const QDeadlineTimer deadline(kStartMs);
    if (!process.waitForStarted(kStartMs)) return false;
    while (!seen.contains(marker)) {
        if (process.state() != QProcess::Running && process.bytesAvailable() == 0) return false;
        if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
            process.bytesAvailable() == 0)
            return false;
        seen += process.readAll();
    }
    return true;
}

} // namespace

ModbusPeer::ModbusPeer(QStringList mode) : mode_(std::move(mode)) {
#ifdef Q_OS_LINUX
    // A test program that dies (a sanitizer stop, a crash) takes socat and the peer with it
    // instead of leaving them running.
    for (QProcess* process : {&socat_, &peer_})
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

ModbusPeer::~ModbusPeer() {
    stop();
}

bool ModbusPeer::start() {
    const QString peerEnd = dir_.filePath(QStringLiteral("peer"));
    // A link left by a socat that did not clean up would make the new one fail.
    QFile::remove(peerEnd);
    QFile::remove(port());

    socat_.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                           QStringLiteral("pty,raw,echo=0,link=") + peerEnd,
                                           QStringLiteral("pty,raw,echo=0,link=") + port()});
    QByteArray socatLog;
    if (!waitFor(socat_, QProcess::StandardError, "starting data transfer loop", socatLog) ||
        !QFile::exists(peerEnd) || !QFile::exists(port())) {
        ADD_FAILURE() << "socat did not come up: " << socatLog.constData();
        stop();
        return false;
    }

    peerOut_.clear();
#ifdef ZUNEL_SIM
    if (mode_.first() == QLatin1String("sim"))
        peer_.start(QStringLiteral(ZUNEL_SIM), QStringList{peerEnd} + mode_.mid(1));
    else
#endif
        peer_.start(QStringLiteral(ZUNEL_PYTHON),
                    QStringList{QStringLiteral(ZUNEL_SOURCE_DIR "/tests/peers/modbus_peer.py"), mode_.first(),
                                peerEnd} +
                        mode_.mid(1));
    if (!waitFor(peer_, QProcess::StandardOutput, "ready\n", peerOut_)) {
        ADD_FAILURE() << "the Modbus peer did not come up: " << peerOut_.constData()
                      << peer_.readAllStandardError().constData();
        stop();
        return false;
    }
    return true;
}

void ModbusPeer::end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void ModbusPeer::stop() {
    end(peer_);
    end(socat_);
}

void ModbusPeer::pullLink() {
    end(socat_);
}

int ModbusPeer::waitForPeerExit(int ms) {
    if (peer_.state() != QProcess::NotRunning && !peer_.waitForFinished(ms)) return -1;
    return peer_.exitCode();
}

QStringList ModbusPeer::requests() {
    // Also when no event loop ran since the peer wrote (a test waiting on another process).
    peer_.setReadChannel(QProcess::StandardOutput);
    while (peer_.waitForReadyRead(0)) {
    }
    peerOut_ += peer_.readAll();
    QStringList out;
    for (const QByteArray& line : peerOut_.split('\n'))
        if (line.startsWith("request ")) out.append(QString::fromLatin1(line.mid(8)));
    return out;
}

} // namespace zunel::test
