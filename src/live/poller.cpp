#include "live/poller.h"
#include "shell/texts.h"

#include "shell/error.h"
#include "shell/numbers.h"

#include <QModbusDataUnit>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>
#include <cmath>

namespace zunel::live {

// ---- settings ---------------------------------------------------------------------------------

QString ConnectionSettings::defaultPortName() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyUSB0");
#endif
}

QList<int> ConnectionSettings::standardBaudRates() {
    return {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
}

int ConnectionSettings::effectiveBaudRate() const {
    return baudRate == kCustomBaudRate ? customBaudRate : baudRate;
}

namespace {

SettingSupport honoured(Setting s) {
    return {s, true, {}};
}

SettingSupport notHonoured(Setting s, const char* reason) {
    return {s, false, QString::fromLatin1(reason)};
}

} // namespace

QList<SettingSupport> settingSupport() {
    return {
        honoured(Setting::Port),
        honoured(Setting::BaudRate),
        honoured(Setting::CustomBaudRate),
        honoured(Setting::DataBits),
        honoured(Setting::Parity),
        honoured(Setting::StopBits),
        honoured(Setting::FlowControl), // none and RTS/CTS; see unsupportedReason(FlowControl)
        honoured(Setting::DtrEnabled),
        honoured(Setting::RtsEnabled),
        notHonoured(Setting::EchoQueryBeforeReply,
                    "Not available: the Modbus client cannot skip an echo of its own request."),
        honoured(Setting::TransmissionMode), // RTU only; see unsupportedReason(TransmissionMode)
        honoured(Setting::SilentInterval),
        notHonoured(Setting::MinimumSilentInterval,
                    "Not available: the Modbus client keeps its own minimum silent interval."),
        honoured(Setting::ConnectionMode), // client only; see unsupportedReason(ConnectionMode)
        notHonoured(Setting::SendTimeout,
                    "Not available: one timeout covers the whole request; see the receive timeout."),
        honoured(Setting::ReceiveTimeout),
        honoured(Setting::MaxRetries),
        honoured(Setting::TurnaroundDelay),
        notHonoured(Setting::ThreadPriority,
                    "Not available: requests run on the program's own event loop, not on a thread."),
        notHonoured(Setting::InputBufferSize, "Not available: the serial port sizes its buffers itself."),
        notHonoured(Setting::OutputBufferSize, "Not available: the serial port sizes its buffers itself."),
    };
}

SettingSupport settingSupport(Setting setting) {
    return settingSupport().at(static_cast<int>(setting));
}

QString unsupportedReason(FlowControl choice) {
    switch (choice) {
    case FlowControl::RtsToggle:
        return QStringLiteral("Not available: the serial port has no RTS toggle flow control.");
    case FlowControl::DtrDsr:
        return QStringLiteral("Not available: the serial port has no DTR/DSR flow control.");
    case FlowControl::None:
    case FlowControl::RtsCts:
        break;
    }
    return {};
}

QString unsupportedReason(TransmissionMode choice) {
    if (choice == TransmissionMode::Ascii)
        return QStringLiteral("Not available: the Modbus client speaks RTU framing only.");
    return {};
}

QString unsupportedReason(ConnectionMode choice) {
    if (choice != ConnectionMode::Client)
        return QStringLiteral("Not available: the program polls the controller as a client only.");
    return {};
}

// ---- outcomes and texts ---------------------------------------------------------------------

std::array<quint16, kChannelCount> PollOutcome::channels() const {
    std::array<quint16, kChannelCount> out{};
    for (int i = 0; i < kChannelCount && i < registers.size(); ++i)
        out[static_cast<size_t>(i)] = registers.at(i);
    return out;
}

QString exceptionCodeText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("Illegal command");
    case 2:
        return QStringLiteral("Illegal data address");
    case 3:
        return QStringLiteral("Illegal data value");
    case 4:
        return QStringLiteral("Server failure");
    case 5:
        return QStringLiteral("Acknowledge");
    case 6:
        return QStringLiteral("Server is busy");
    case 7:
        return QStringLiteral("Negative acknowledge");
    case 8:
        return QStringLiteral("Memory parity error");
    default:
        return QStringLiteral("Unknown exception code");
    }
}

QString statusText(const PollOutcome& outcome) {
    switch (outcome.reply) {
    case ReplyKind::None:
        return QStringLiteral("COM: Timed out (no reply)");
    case ReplyKind::InvalidFrame:
        return QStringLiteral("COM: Timed out (reply frame is corrupted)");
    case ReplyKind::UnexpectedReply:
        return QStringLiteral("COM: Timed out (reply from unexpected server)");
    case ReplyKind::UnmatchedReply:
        return QStringLiteral("COM: Failed (reply does not match request)");
    case ReplyKind::ExceptionReply:
        return QStringLiteral("COM: Failed (server returned exception reply): ") +
               exceptionCodeText(outcome.exceptionCode);
    case ReplyKind::NormalReply:
        break;
    }
    return {};
}

int reconnectDelayMs(int attempt) {
    switch (attempt) {
    case 1:
        return 1000;
    case 2:
        return 2000;
    case 3:
        return 5000;
    default:
        return 10000;
    }
}

QString linkStatsText(const LinkStats& s) {
    return QStringList{texts::tr("Link counter"),
                       texts::tr("Requests: %1").arg(s.requests),
                       texts::tr("Good replies: %1").arg(s.goodReplies),
                       texts::tr("Timeouts: %1").arg(s.timeouts),
                       texts::tr("CRC errors: %1").arg(s.crcErrors),
                       texts::tr("Exceptions: %1").arg(s.exceptions),
                       texts::tr("Other failures: %1").arg(s.otherFailures),
                       texts::tr("Reconnects: %1").arg(s.reconnects)}
        .join(u'\n');
}

// ---- test readings ---------------------------------------------------------------------------

std::array<int, 10> makeTestReadings(const UniformInt& draw) {
    static constexpr std::array<std::array<int, 2>, 10> ranges = {{
        {180, 209},
        {150, 209},
        {150, 209},
        {140, 209},
        {140, 209},
        {140, 209},
        {150, 209},
        {0, 209},
        {0, 209},
        {0, 199},
    }};
    std::array<int, 10> out{};
    for (size_t i = 0; i < ranges.size(); ++i)
        out[i] = draw(ranges[i][0], ranges[i][1]);
    return out;
}

std::array<int, 10> makeTestReadings() {
    return makeTestReadings(
        [](int low, int high) { return QRandomGenerator::global()->bounded(low, high + 1); });
}

// ---- the poller ------------------------------------------------------------------------------

namespace {

QSerialPort::Parity serialParity(Parity p) {
    switch (p) {
    case Parity::None:
        return QSerialPort::NoParity;
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        break;
    }
    return QSerialPort::EvenParity;
}

QSerialPort* serialPort(const QModbusRtuSerialClient* client) {
    return qobject_cast<QSerialPort*>(client->device());
}

// The silent interval is counted in characters; the client wants microseconds.
int silentIntervalMicroseconds(const ConnectionSettings& s) {
    const int baud = s.effectiveBaudRate();
    if (baud <= 0 || s.silentInterval <= 0) return -1; // the client's own figure
    const int bitsPerCharacter = 1 + s.dataBits + (s.parity == Parity::None ? 0 : 1) + s.stopBits;
    return static_cast<int>(std::ceil(s.silentInterval * bitsPerCharacter * 1e6 / baud));
}

} // namespace

ModbusPoller::ModbusPoller(QObject* parent) : QObject(parent), client_(new QModbusRtuSerialClient(this)) {
    // A vanished port (adapter pulled out, pty gone) shows up as a read or resource error; the
    // client stays "connected" and the port keeps signalling at full speed, so give up on it.
    QSerialPort* port = serialPort(client_);
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) portLost();
    });
    connect(client_, &QModbusDevice::errorOccurred, this, [this](QModbusDevice::Error error) {
        if (error == QModbusDevice::ReadError) portLost();
    });
    reconnectTimer_ = new QTimer(this);
    reconnectTimer_->setSingleShot(true);
    connect(reconnectTimer_, &QTimer::timeout, this, &ModbusPoller::attemptReconnect);
    applySettings();
}

ModbusPoller::~ModbusPoller() {
    // Close while this object is whole, so that the client drops its pending replies first.
    close();
}

void ModbusPoller::setSettings(const ConnectionSettings& settings) {
    const bool reopen =
        isOpen() &&
        (settings.port != settings_.port || settings.flowControl != settings_.flowControl ||
         settings.dtrEnabled != settings_.dtrEnabled || settings.rtsEnabled != settings_.rtsEnabled ||
         settings.transmissionMode != settings_.transmissionMode ||
         settings.connectionMode != settings_.connectionMode);
    settings_ = settings;
    if (reopen) {
        close();
        open(); // applies the settings
    } else {
        applySettings();
    }
}

void ModbusPoller::applySettings() {
    const ConnectionSettings& s = settings_;
    const auto dataBits = s.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
    const auto stopBits = s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
    client_->setConnectionParameter(QModbusDevice::SerialPortNameParameter, s.port);
    client_->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, s.effectiveBaudRate());
    client_->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, int(dataBits));
    client_->setConnectionParameter(QModbusDevice::SerialParityParameter, int(serialParity(s.parity)));
    client_->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, int(stopBits));
    client_->setTimeout(s.receiveTimeoutMs);
    client_->setNumberOfRetries(s.maxRetries);
    client_->setTurnaroundDelay(s.turnaroundDelayMs);
    client_->setInterFrameDelay(silentIntervalMicroseconds(s));

    // The client applies the line settings above only when it opens the port, and knows nothing
    // of flow control; an open port takes them directly.
    QSerialPort* port = serialPort(client_);
    port->setFlowControl(s.flowControl == FlowControl::RtsCts ? QSerialPort::HardwareControl
                                                              : QSerialPort::NoFlowControl);
    if (port->isOpen()) {
        port->setBaudRate(s.effectiveBaudRate());
        port->setDataBits(dataBits);
        port->setParity(serialParity(s.parity));
        port->setStopBits(stopBits);
    }
}

void ModbusPoller::applyLineSettings() {
    // Best effort: a pty, for one, has no modem lines to set.
    QSerialPort* port = serialPort(client_);
    port->setDataTerminalReady(settings_.dtrEnabled);
    if (settings_.flowControl != FlowControl::RtsCts) // the driver owns RTS under RTS/CTS
        port->setRequestToSend(settings_.rtsEnabled);
}

void ModbusPoller::open() {
    if (isOpen()) return;
    openPort();
    stopReconnecting(); // opened by hand: no attempt is due any more
}

void ModbusPoller::openPort() {
    if (failing_) close(); // a failed port not yet closed
    applySettings();
    // The text names the port: "could not open" alone leaves the user guessing which one.
    if (!client_->connectDevice())
        throw Error(texts::tr("Could not open serial port %1").arg(settings_.port));
    applyLineSettings();
}

void ModbusPoller::stopReconnecting() {
    reconnectTimer_->stop();
    reconnecting_ = false;
    attempts_ = 0;
}

void ModbusPoller::attemptReconnect() {
    if (!reconnecting_) return;
    ++attempts_;
    Q_EMIT reconnecting(attempts_,
                        texts::tr("COM: Reconnecting %1 (attempt %2)").arg(settings_.port).arg(attempts_));
    try {
        openPort();
    } catch (const Error&) {
        if (reconnecting_) reconnectTimer_->start(reconnectDelayMs(attempts_ + 1));
        return;
    }
    const int attempts = attempts_;
    stopReconnecting();
    ++stats_.reconnects;
    Q_EMIT reconnected(attempts);
}

bool ModbusPoller::isOpen() const {
    return !failing_ && client_->state() == QModbusDevice::ConnectedState;
}

void ModbusPoller::close() {
    failing_ = false;
    client_->disconnectDevice(); // finishes a pending reply as aborted; finish() drops it
    pending_.clear();
}

bool ModbusPoller::requestTick(const QString& startAddressText) {
    return requestTick(num::toInt(startAddressText));
}

bool ModbusPoller::requestTick(int startAddress) {
    const auto start = static_cast<quint16>(startAddress); // the wire carries 16 bits
    // Between the read error and its handling the port is already lost: the attempts to reopen it
    // are coming, and a tick then is no error of the user's.
    if (reconnecting_ || (failing_ && autoReconnect_)) return false;
    if (!isOpen()) throw Error(texts::tr("There is no active connection"));
    if (start + kRegisterCount > 65536)
        throw Error(texts::tr("Starting register index is invalid (%1)").arg(start));
    // One request at a time: the client queues without bound, so a silent controller polled
    // every second would make every later answer older than the last.
    if (isRequestPending()) return false;

    const QModbusDataUnit block(QModbusDataUnit::HoldingRegisters, start, kRegisterCount);
    QModbusReply* reply = client_->sendReadRequest(block, serverAddress_);
    if (!reply) throw Error(texts::tr("There is no active connection"));
    if (reply->isFinished()) { // a broadcast ends as it is sent
        ++stats_.requests;
        finish(reply, start);
        return true;
    }
    ++stats_.requests;
    pending_ = reply;
    connect(reply, &QModbusReply::finished, this, [this, reply, start] { finish(reply, start); });
    return true;
}

PollOutcome classifyReply(QModbusDevice::Error error, const QModbusDataUnit& result,
                          const QByteArray& rawData, const QList<QModbusDevice::IntermediateError>& discarded,
                          quint16 start) {
    PollOutcome outcome;
    outcome.startAddress = start;
    switch (error) {
    case QModbusDevice::NoError: {
        if (result.valueCount() == kRegisterCount) {
            outcome.reply = ReplyKind::NormalReply;
            outcome.registers = result.values();
        } else {
            outcome.reply = ReplyKind::UnmatchedReply; // well formed, but not the 13 we asked for
        }
        break;
    }
    case QModbusDevice::ProtocolError: {
        // The client raises this for an exception reply only; its one data byte is the code.
        // (Read from the data: the client stores the function code byte sign-extended, so the
        // inline isException()/exceptionCode() load an out-of-range enum value.)
        if (rawData.size() == 1) {
            outcome.reply = ReplyKind::ExceptionReply;
            outcome.exceptionCode = static_cast<quint8>(rawData.at(0));
        } else {
            outcome.reply = ReplyKind::UnmatchedReply;
        }
        break;
    }
    case QModbusDevice::TimeoutError: {
        // Frames the client threw away while waiting tell a corrupted or foreign reply from
        // silence; the last one belongs to the last attempt.
        if (discarded.isEmpty())
            outcome.reply = ReplyKind::None;
        else if (discarded.last() == QModbusDevice::ResponseCrcError)
            outcome.reply = ReplyKind::InvalidFrame;
        else
            outcome.reply = ReplyKind::UnexpectedReply;
        break;
    }
    case QModbusDevice::InvalidResponseError:
    case QModbusDevice::UnknownError:
        outcome.reply = ReplyKind::UnmatchedReply;
        break;
    default:
        outcome.reply = ReplyKind::None;
        break;
    }
    return outcome;
}

void ModbusPoller::finish(QModbusReply* reply, quint16 start) {
    reply->deleteLater();
    if (pending_ == reply) pending_.clear();
    // A request the port closed under is dropped without a word.
    if (reply->error() == QModbusDevice::ReplyAbortedError || !isOpen()) return;

    const PollOutcome outcome = classifyReply(reply->error(), reply->result(), reply->rawResult().data(),
                                              reply->intermediateErrors(), start);
    switch (outcome.reply) {
    case ReplyKind::NormalReply:
        ++stats_.goodReplies;
        break;
    case ReplyKind::None:
        ++stats_.timeouts;
        break;
    case ReplyKind::InvalidFrame:
        ++stats_.crcErrors;
        break;
    case ReplyKind::ExceptionReply:
        ++stats_.exceptions;
        break;
    case ReplyKind::UnexpectedReply:
    case ReplyKind::UnmatchedReply:
        ++stats_.otherFailures;
        break;
    }
    Q_EMIT requestFinished(outcome);
}

void ModbusPoller::portLost() {
    if (failing_ || client_->state() == QModbusDevice::UnconnectedState) return;
    failing_ = true;
    // Closed on the next pass of the event loop, not inside the port's own signal. The port's
    // error text is no help here: a hung-up line reads as end of file and leaves a stale errno.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!failing_) return; // closed or reopened meanwhile
            close();
            // Set before the signal, so that its receivers see the attempts are coming.
            if (autoReconnect_) {
                reconnecting_ = true;
                attempts_ = 0;
                reconnectTimer_->start(reconnectDelayMs(1));
            }
            Q_EMIT portFailed(
                QStringLiteral("COM: Connection lost (%1 closed after a read error)").arg(settings_.port));
        },
        Qt::QueuedConnection);
}

} // namespace zunel::live
