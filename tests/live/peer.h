#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zunel::test {

// A real Modbus RTU peer for the poller: socat joins two ptys, tests/peers/modbus_peer.py runs on
// one end, and the code under test opens the other (port()). Everything started here is stopped
// here, at the latest when the object goes.
class ModbusPeer {
public:
    // mode: {"serve"} for the pymodbus server, {"crafted", BEHAVIOUR} for hand-made replies,
    // {"sim", OPTIONS...} for zunel-sim with those options.
    explicit ModbusPeer(QStringList mode);
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;

    // Starts socat and the peer and returns once the peer has its end open; false (with a test
    // failure added) when either does not come up. May be called again after stop().
    [[nodiscard]] bool start();
    void stop();
    // Ends socat only: the pty under the poller vanishes, as an adapter pulled out.
    void pullLink();

    QString port() const { return dir_.filePath(QStringLiteral("port")); }
    // Waits for the peer to end by itself; its exit code, or -1 when it still runs after ms.
    int waitForPeerExit(int ms);
    QByteArray peerErrors() { return peer_.readAllStandardError(); }
    // Request frames the crafted peer received so far, as hex.
    QStringList requests();

private:
    static void end(QProcess& process);

    QStringList mode_;
    QTemporaryDir dir_;
    QProcess socat_;
    QProcess peer_;
    QByteArray peerOut_;
};

} // namespace zunel::test
