// zunel-sim: an oven controller on a serial port, for trying the live view without an oven.
// It serves the block of 13 holding registers the program polls: nine temperatures in tenths of
// a degree that heat towards a set point with the lag of sensors further from the burner, hold,
// cool and start again, with slow noise; and it can misbehave on purpose.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QModbusPdu>
#include <QModbusRtuSerialServer>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRegisters = 13;
constexpr int kChannels = 9;

// The oven: the air heats towards the set point (or cools towards the room) with one lag, and
// every sensor follows the air with a lag and an offset of its own, the slowest and coldest
// being those far from the burner or inside the parts.
class OvenModel {
public:
    explicit OvenModel(double setPoint) : setPoint_(setPoint) {
        air_ = kRoom;
        sensors_.fill(kRoom);
        noise_.fill(0);
    }

    // Advances the oven by dt seconds.
    void step(double dt) {
        elapsed_ += dt;
        const double cycle = std::fmod(elapsed_, kHeat + kHold + kCool);
        phase_ = cycle < kHeat ? 0 : cycle < kHeat + kHold ? 1 : 2;
        const double target = phase_ == 2 ? kRoom : setPoint_;
        air_ += (target - air_) * (1 - std::exp(-dt / kAirLag));
        for (int k = 0; k < kChannels; ++k) {
            sensors_[k] += (air_ + kOffset[k] - sensors_[k]) * (1 - std::exp(-dt / kLag[k]));
            // Slow noise: a random walk pulled back towards zero over about a minute.
            const double pull = 1 - std::exp(-dt / 60.0);
            noise_[k] += -noise_[k] * pull + gauss() * 0.35 * std::sqrt(std::min(dt, 1.0));
        }
    }

    double reading(int k) const { return sensors_[k] + noise_[k]; }
    int phase() const { return phase_; } // 0 heating, 1 holding, 2 cooling
    double setPoint() const { return setPoint_; }
    double elapsed() const { return elapsed_; }

private:
    static double gauss() {
        // Box-Muller from the process's generator.
        const double u = std::max(1e-12, QRandomGenerator::global()->generateDouble());
        const double v = QRandomGenerator::global()->generateDouble();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
    }

    static constexpr double kRoom = 20;
    static constexpr double kHeat = 25 * 60, kHold = 20 * 60, kCool = 30 * 60; // seconds
    static constexpr double kAirLag = 300;
    static constexpr std::array<double, kChannels> kLag = {40, 55, 70, 90, 110, 140, 180, 260, 400};
    static constexpr std::array<double, kChannels> kOffset = {2, 1, 0, -1, -2, -3, -4, -6, -8};

    double setPoint_;
    double air_;
    double elapsed_ = 0;
    int phase_ = 0;
    std::array<double, kChannels> sensors_, noise_;
};

quint16 crc16(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

struct Faults {
    int dropEvery = 0;   // every n-th request gets no reply
    int badCrcEvery = 0; // every n-th reply carries a spoiled checksum
    int exception = 0;   // every request is refused with this exception code
    double stall = 0;    // replies are held this many seconds
    int stallEvery = 1;  // ... every n-th one
};

// The Modbus RTU server of Qt SerialBus, with faults put in where it answers a request.
class SimServer : public QModbusRtuSerialServer {
public:
    SimServer(const Faults& faults, int counterRegister)
        : faults_(faults), counterRegister_(counterRegister) {}

protected:
    QModbusResponse processRequest(const QModbusPdu& request) override {
        ++requests_;
        // The spare register counts the requests heard, so a reader can tell which one a reply
        // answers.
        setData(QModbusDataUnit::HoldingRegisters, static_cast<quint16>(counterRegister_),
                static_cast<quint16>(requests_ % 65536));
        if (faults_.dropEvery > 0 && requests_ % faults_.dropEvery == 0) return {}; // no reply
        QModbusResponse response =
            faults_.exception > 0
                ? QModbusExceptionResponse(request.functionCode(),
                                           static_cast<QModbusPdu::ExceptionCode>(faults_.exception))
                : QModbusRtuSerialServer::processRequest(request);
        const bool spoil = faults_.badCrcEvery > 0 && requests_ % faults_.badCrcEvery == 0;
        const bool hold = faults_.stall > 0 && requests_ % faults_.stallEvery == 0;
        if (!spoil && !hold) return response;
        // Sent by hand: the server itself only ever writes a correct frame at once.
        QByteArray frame;
        frame.append(static_cast<char>(serverAddress()));
        frame.append(static_cast<char>(response.functionCode()));
        frame.append(response.data());
        quint16 crc = crc16(frame);
        if (spoil) crc ^= 0x5A5A;
        frame.append(static_cast<char>(crc & 0xFF));
        frame.append(static_cast<char>(crc >> 8));
        QTimer::singleShot(hold ? static_cast<int>(faults_.stall * 1000) : 0, Qt::PreciseTimer, this,
                           [this, frame] {
                               if (QIODevice* port = device(); port && port->isOpen()) port->write(frame);
                           });
        return {};
    }

private:
    Faults faults_;
    int counterRegister_;
    qint64 requests_ = 0;
};

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "zunel-sim: %s\n", qPrintable(text));
    std::exit(1);
}

int intOption(const QCommandLineParser& p, const char* name, int low, int high) {
    bool ok = false;
    const int v = p.value(QLatin1String(name)).toInt(&ok);
    if (!ok || v < low || v > high)
        fail(QStringLiteral("--%1 takes a whole number from %2 to %3")
                 .arg(QLatin1String(name))
                 .arg(low)
                 .arg(high));
    return v;
}

double doubleOption(const QCommandLineParser& p, const char* name, double low) {
    bool ok = false;
    const double v = p.value(QLatin1String(name)).toDouble(&ok);
    if (!ok || v < low)
        fail(QStringLiteral("--%1 takes a number of at least %2").arg(QLatin1String(name)).arg(low));
    return v;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zunel-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "An oven controller on a serial port: serves the nine oven temperatures in holding registers "
        "START..START+12 (tenths of a degree), heating to the set point, holding, cooling and again."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("serial port or pty to serve on"));
    const auto opt = [&](const char* name, const char* help, const char* value, const char* def) {
        p.addOption(QCommandLineOption(QLatin1String(name), QLatin1String(help), QLatin1String(value),
                                       QLatin1String(def)));
    };
    opt("start", "first register of the block", "N", "200");
    opt("server", "server address", "N", "1");
    opt("baud", "bit rate", "B", "19200");
    opt("parity", "none, odd or even", "P", "even");
    opt("set-point", "set-point temperature in degrees C", "C", "200");
    opt("speed", "oven seconds per real second, to watch a whole cycle quickly", "F", "1");
    opt("drop-every", "leave every N-th request unanswered", "N", "0");
    opt("bad-crc-every", "spoil the checksum of every N-th reply", "N", "0");
    opt("exception", "refuse every request with this exception code (1..255)", "CODE", "0");
    opt("stall", "hold every reply S seconds before sending it", "S", "0");
    opt("stall-every", "hold only every N-th reply (with --stall)", "N", "1");
    p.process(app);
    if (p.positionalArguments().size() != 1) p.showHelp(1);

    Faults faults;
    faults.dropEvery = intOption(p, "drop-every", 0, 1000000);
    faults.badCrcEvery = intOption(p, "bad-crc-every", 0, 1000000);
    faults.exception = intOption(p, "exception", 0, 255);
    faults.stall = doubleOption(p, "stall", 0);
    faults.stallEvery = intOption(p, "stall-every", 1, 1000000);
    const int start = intOption(p, "start", 0, 65536 - kRegisters);
    const double speed = doubleOption(p, "speed", 0.001);
    const QString parityText = p.value(QStringLiteral("parity"));
    QSerialPort::Parity parity = QSerialPort::EvenParity;
    if (parityText == QLatin1String("none"))
        parity = QSerialPort::NoParity;
    else if (parityText == QLatin1String("odd"))
        parity = QSerialPort::OddParity;
    else if (parityText != QLatin1String("even"))
        fail(QStringLiteral("--parity takes none, odd or even"));

    SimServer server(faults, start + kRegisters - 1);
    server.setServerAddress(intOption(p, "server", 1, 247));
    QModbusDataUnitMap map;
    map.insert(QModbusDataUnit::HoldingRegisters,
               QModbusDataUnit(QModbusDataUnit::HoldingRegisters, start, kRegisters));
    server.setMap(map);
    const QString port = p.positionalArguments().first();
    server.setConnectionParameter(QModbusDevice::SerialPortNameParameter, port);
    server.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, intOption(p, "baud", 1, 4000000));
    server.setConnectionParameter(QModbusDevice::SerialParityParameter, int(parity));
    server.setConnectionParameter(QModbusDevice::SerialDataBitsParameter, int(QSerialPort::Data8));
    server.setConnectionParameter(QModbusDevice::SerialStopBitsParameter, int(QSerialPort::OneStop));
    if (!server.connectDevice()) fail(QStringLiteral("cannot open %1: %2").arg(port, server.errorString()));
    // The port going away (the other end of a pty pair closed, an adapter pulled out) ends the
    // simulator with a word: the server itself stays "connected" and the port signals its error
    // again and again, which would keep a core busy for nothing.
    const auto portGone = [&](const QString& why) {
        std::fprintf(stderr, "zunel-sim: %s went away (%s); stopping\n", qPrintable(port), qPrintable(why));
        std::fflush(stderr);
        app.exit(2);
    };
    if (auto* serial = qobject_cast<QSerialPort*>(server.device()))
        QObject::connect(serial, &QSerialPort::errorOccurred, &app,
                         [&, serial](QSerialPort::SerialPortError e) {
                             if (e == QSerialPort::ReadError || e == QSerialPort::WriteError ||
                                 e == QSerialPort::ResourceError)
                                 portGone(serial->errorString());
                         });
    QObject::connect(&server, &QModbusDevice::stateChanged, &app, [&](QModbusDevice::State state) {
        if (state == QModbusDevice::UnconnectedState) portGone(QStringLiteral("closed"));
    });

    OvenModel oven(doubleOption(p, "set-point", 0));
    const auto publish = [&] {
        for (int k = 0; k < kChannels; ++k) {
            const long tenths = std::lround(oven.reading(k) * 10);
            server.setData(QModbusDataUnit::HoldingRegisters, static_cast<quint16>(start + k),
                           static_cast<quint16>(std::clamp<long>(tenths, 0, 65535)));
        }
        // The rest of the block: set point, phase and minutes into the cycle; the last counts
        // requests.
        server.setData(QModbusDataUnit::HoldingRegisters, static_cast<quint16>(start + 9),
                       static_cast<quint16>(std::lround(oven.setPoint() * 10)));
        server.setData(QModbusDataUnit::HoldingRegisters, static_cast<quint16>(start + 10),
                       static_cast<quint16>(oven.phase()));
        server.setData(QModbusDataUnit::HoldingRegisters, static_cast<quint16>(start + 11),
                       static_cast<quint16>(static_cast<long>(oven.elapsed() / 60) % 65536));
    };
    publish();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.elapsed();
        double dt = (now - last) / 1000.0 * speed;
        last = now;
        while (dt > 0) { // steps of at most a second keep the lags stable at any speed
            const double d = std::min(dt, 1.0);
            oven.step(d);
            dt -= d;
        }
        publish();
    });
    ticker.start(100);

    std::printf("zunel-sim: serving registers %d..%d of server %d on %s\n", start, start + kRegisters - 1,
                server.serverAddress(), qPrintable(port));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
