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
#include <algorithm>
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

void ConnectionSettings::setRate(int bitsPerSecond) {
    baudRate = standardBaudRates().contains(bitsPerSecond) ? bitsPerSecond : kCustomBaudRate;
    customBaudRate = bitsPerSecond;
}

QString parityName(Parity parity) {
    switch (parity) {
    case Parity::None:
        return QStringLiteral("none");
    case Parity::Odd:
        return QStringLiteral("odd");
    case Parity::Even:
        break;
    }
    return QStringLiteral("even");
}

std::optional<Parity> parityFromName(const QString& name) {
    for (Parity p : {Parity::None, Parity::Odd, Parity::Even})
        if (name == parityName(p)) return p;
    return std::nullopt;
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
        return texts::tr("Illegal command");
    case 2:
        return texts::tr("Illegal data address");
    case 3:
        return texts::tr("Illegal data value");
    case 4:
        return texts::tr("Server failure");
    case 5:
        return texts::tr("Acknowledge");
    case 6:
        return texts::tr("Server is busy");
    case 7:
        return texts::tr("Negative acknowledge");
    case 8:
        return texts::tr("Memory parity error");
    default:
        return texts::tr("Unknown exception code");
    }
}

QString statusText(const PollOutcome& outcome) {
    switch (outcome.reply) {
    case ReplyKind::None:
        return texts::tr("COM: Timed out (no reply)");
    case ReplyKind::InvalidFrame:
        return texts::tr("COM: Timed out (reply frame is corrupted)");
    case ReplyKind::UnexpectedReply:
        return texts::tr("COM: Timed out (reply from unexpected server)");
    case ReplyKind::UnmatchedReply:
        return texts::tr("COM: Failed (reply does not match request)");
    case ReplyKind::ExceptionReply:
        return texts::tr("COM: Failed (server returned exception reply): %1")
            .arg(exceptionCodeText(outcome.exceptionCode));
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
                       texts::tr("Reconnects: %1").arg(s.reconnects),
                       texts::tr("Frames sent again: %1").arg(s.retries),
                       texts::tr("Readings recovered by a retry: %1").arg(s.recovered),
                       texts::tr("Late replies thrown away: %1").arg(s.lateReplies)}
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
    connect(port, &QSerialPort::readyRead, this, &ModbusPoller::lineActivity);
    lineClock_.start();
    sendTimer_ = new QTimer(this);
    sendTimer_->setSingleShot(true);
    connect(sendTimer_, &QTimer::timeout, this, &ModbusPoller::sendWhenQuiet);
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
    // The retries are the poller's own, so that each failed frame is counted and a late reply
    // can be waited out before the frame goes out again.
    client_->setNumberOfRetries(0);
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
    // The text names the port and why: "could not open" alone leaves the user guessing.
    if (!client_->connectDevice())
        throw Error(texts::tr("Could not open serial port %1: %2").arg(settings_.port, openFailureReason()));
    applyLineSettings();
}

void ModbusPoller::reconnectLater() {
    if (isOpen() || reconnecting_) return;
    reconnecting_ = true;
    attempts_ = 0;
    reconnectTimer_->start(reconnectDelayMs(1));
}

QString ModbusPoller::openFailureReason() const {
    const QSerialPort* port = serialPort(client_);
    switch (port->error()) {
    case QSerialPort::DeviceNotFoundError:
        return texts::tr("no such device");
    case QSerialPort::PermissionError:
        return texts::tr("permission denied (another program may hold it, or the user may not use it)");
    case QSerialPort::OpenError:
        return texts::tr("the port is busy (opened by another program)");
    case QSerialPort::UnsupportedOperationError:
        return texts::tr("the device refuses a setting (%1)").arg(port->errorString());
    default:
        break;
    }
    // Qt's own words are English: say the system's reason in the program's words where one is
    // known, else give them as they are.
    const QString raw = port->errorString();
    if (raw.contains(QLatin1String("Invalid argument"), Qt::CaseInsensitive))
        return texts::tr("the device refuses a setting (%1)").arg(raw);
    if (raw.contains(QLatin1String("busy"), Qt::CaseInsensitive))
        return texts::tr("the port is busy (opened by another program)");
    return raw.isEmpty() ? texts::tr("unknown reason") : raw;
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
    sendTimer_->stop(); // a frame waiting for a quiet line is dropped with its request
    attempt_ = 0;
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

    ++stats_.requests;
    start_ = start;
    attempt_ = 0;
    sendWhenQuiet();
    return true;
}

bool ModbusPoller::isRequestPending() const {
    return !pending_.isNull() || sendTimer_->isActive();
}

qint64 ModbusPoller::quietGapMs() const {
    // 3.5 characters at the line's rate; a few milliseconds at the least, as timers go.
    const ConnectionSettings& s = settings_;
    const int baud = std::max(1, s.effectiveBaudRate());
    const int bitsPerCharacter = 1 + s.dataBits + (s.parity == Parity::None ? 0 : 1) + s.stopBits;
    return std::max<qint64>(5, static_cast<qint64>(std::ceil(3.5 * bitsPerCharacter * 1000.0 / baud)));
}

void ModbusPoller::lineActivity() {
    const qint64 now = lineClock_.elapsed();
    const bool newFrame = lastByteAt_ < 0 || now - lastByteAt_ > quietGapMs();
    lastByteAt_ = now;
    // Bytes while no request waits, and not the tail of the reply that just finished one: a reply
    // to a request that timed out. The client throws it away; note how late it came, so that
    // after the next timeout the line is given as long to fall quiet.
    // Only while a timed-out request has had no good reply after it: the port may signal without
    // bytes, and in step the line has nothing late to bring.
    if (!pending_.isNull() || !newFrame || timedOutSentAt_ < 0 || now - lastReplyAt_ <= quietGapMs()) return;
    ++stats_.lateReplies;
    if (timedOutSentAt_ >= 0) {
        const qint64 late = now - timedOutSentAt_;
        lateAllowanceMs_ = std::clamp<qint64>(late + late / 4 + 100, lateAllowanceMs_, kLongestLateReplyMs);
    }
    holdUntil_ = std::max(holdUntil_, now);
}

void ModbusPoller::sendWhenQuiet() {
    if (!isOpen()) { // closed meanwhile: the request ends without a completion
        attempt_ = 0;
        return;
    }
    const qint64 now = lineClock_.elapsed();
    qint64 wait = holdUntil_ - now;
    if (lastByteAt_ >= 0) wait = std::max(wait, lastByteAt_ + quietGapMs() - now);
    if (wait > 0) {
        sendTimer_->start(static_cast<int>(wait));
        return;
    }
    sendFrame();
}

void ModbusPoller::sendFrame() {
    const quint16 start = start_;
    const QModbusDataUnit block(QModbusDataUnit::HoldingRegisters, start, kRegisterCount);
    QModbusReply* reply = client_->sendReadRequest(block, serverAddress_);
    if (!reply) { // the port closed under the wait
        attempt_ = 0;
        return;
    }
    frameSentAt_ = lineClock_.elapsed();
    if (reply->isFinished()) { // a broadcast ends as it is sent
        finish(reply, start);
        return;
    }
    pending_ = reply;
    connect(reply, &QModbusReply::finished, this, [this, reply, start] { finish(reply, start); });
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
    if (reply->error() == QModbusDevice::ReplyAbortedError || !isOpen()) {
        attempt_ = 0;
        return;
    }

    const PollOutcome outcome = classifyReply(reply->error(), reply->result(), reply->rawResult().data(),
                                              reply->intermediateErrors(), start);
    const qint64 now = lineClock_.elapsed();
    if (reply->error() != QModbusDevice::TimeoutError) lastReplyAt_ = now;
    bool sendAgain = false; // no reply, a corrupted one or another server's: worth another try
    switch (outcome.reply) {
    case ReplyKind::NormalReply:
        ++stats_.goodReplies;
        if (attempt_ > 0) ++stats_.recovered;
        timedOutSentAt_ = -1; // the line is in step again: nothing of the timed-out request is due
        break;
    case ReplyKind::None:
        ++stats_.timeouts;
        // Its reply may still be on the way: give it the time late replies have taken before
        // (at least the timeout again) to arrive, and be thrown away, before the next frame.
        timedOutSentAt_ = frameSentAt_;
        holdUntil_ =
            now + std::max<qint64>(settings_.receiveTimeoutMs, lateAllowanceMs_ - (now - frameSentAt_));
        sendAgain = true;
        break;
    case ReplyKind::InvalidFrame:
        ++stats_.crcErrors;
        sendAgain = true;
        break;
    case ReplyKind::UnexpectedReply:
        ++stats_.otherFailures;
        sendAgain = true;
        break;
    case ReplyKind::ExceptionReply:
        ++stats_.exceptions;
        break;
    case ReplyKind::UnmatchedReply:
        ++stats_.otherFailures;
        break;
    }
    if (sendAgain && attempt_ < settings_.maxRetries) {
        ++attempt_;
        ++stats_.retries;
        sendWhenQuiet();
        return;
    }
    attempt_ = 0;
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
                texts::tr("COM: Connection lost (%1 closed after a read error)").arg(settings_.port));
        },
        Qt::QueuedConnection);
}

} // namespace zunel::live
