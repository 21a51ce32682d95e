#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QModbusReply;
class QModbusRtuSerialClient;
class QTimer;

namespace zunel::live {

// The oven controller answers one block of 13 holding registers per request; the first nine carry
// the channels T1..T9 in tenths of a degree, the other four are read and not used.
inline constexpr int kRegisterCount = 13;
inline constexpr int kChannelCount = 9;
inline constexpr int kDefaultServerAddress = 1;
// The longest a request waits for a late reply to pass before it goes out again, in ms.
inline constexpr qint64 kLongestLateReplyMs = 10000;

enum class Parity { None, Odd, Even };
enum class FlowControl { None, RtsToggle, RtsCts, DtrDsr };
enum class TransmissionMode { Rtu, Ascii };
enum class ConnectionMode { Client, Server, Monitor };
enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// The serial link to the oven controller. Nothing is stored between runs: every start uses these
// defaults, and the settings dialog changes them until the program ends.
struct ConnectionSettings {
    // baudRate takes one of standardBaudRates() or kCustomBaudRate, which uses customBaudRate.
    static constexpr int kCustomBaudRate = 0;

    QString port = defaultPortName();
    int baudRate = 19200;
    int customBaudRate = 19200;
    int dataBits = 8; // 7 or 8
    Parity parity = Parity::Even;
    int stopBits = 1; // 1 or 2
    FlowControl flowControl = FlowControl::None;
    bool dtrEnabled = true;
    bool rtsEnabled = true;
    bool echoQueryBeforeReply = false;
    TransmissionMode transmissionMode = TransmissionMode::Rtu;
    int silentInterval = 4; // in character times
    int minimumSilentInterval = 50;
    ConnectionMode connectionMode = ConnectionMode::Client;
    int sendTimeoutMs = 1000;
    int receiveTimeoutMs = 1000;
    int maxRetries = 1;
    int turnaroundDelayMs = 100;
    ThreadPriority threadPriority = ThreadPriority::Normal;
    int inputBufferSize = 1024;
    int outputBufferSize = 1024;

    // "COM1" on Windows, "/dev/ttyUSB0" elsewhere.
    static QString defaultPortName();
    // The rates the dialog offers besides "Custom", in bit/s.
    static QList<int> standardBaudRates();
    // The rate in force: baudRate, or customBaudRate when "Custom" is chosen.
    int effectiveBaudRate() const;
    // Sets the rate in force: a standard one as itself, any other as "Custom".
    void setRate(int bitsPerSecond);

    bool operator==(const ConnectionSettings&) const = default;
};

// "none", "odd", "even", as the command line and the connection file write them.
QString parityName(Parity parity);
std::optional<Parity> parityFromName(const QString& name);

// Every setting of the link, for the settings dialog: those the serial bus cannot honour are shown
// disabled, with `reason` as their tooltip.
enum class Setting {
    Port,
    BaudRate,
    CustomBaudRate,
    DataBits,
    Parity,
    StopBits,
    FlowControl,
    DtrEnabled,
    RtsEnabled,
    EchoQueryBeforeReply,
    TransmissionMode,
    SilentInterval,
    MinimumSilentInterval,
    ConnectionMode,
    SendTimeout,
    ReceiveTimeout,
    MaxRetries,
    TurnaroundDelay,
    ThreadPriority,
    InputBufferSize,
    OutputBufferSize,
};

struct SettingSupport {
    Setting setting;
    bool honoured;
    QString reason; // why it is not honoured; empty when it is
};

// All settings in the order of the list above.
QList<SettingSupport> settingSupport();
SettingSupport settingSupport(Setting setting);

// Choices within an honoured setting that the serial bus cannot carry out; the dialog disables
// them. The reason is the tooltip, empty when the choice works.
QString unsupportedReason(FlowControl choice);
QString unsupportedReason(TransmissionMode choice);
QString unsupportedReason(ConnectionMode choice);

// How a request ended, in the terms of the status bar.
enum class ReplyKind {
    None,            // no reply before the timeout
    InvalidFrame,    // a reply arrived with a corrupted frame
    UnexpectedReply, // a reply arrived from another server
    UnmatchedReply,  // a reply arrived that does not answer the request
    ExceptionReply,  // the server refused the request
    NormalReply,
};

struct PollOutcome {
    ReplyKind reply = ReplyKind::None;
    quint8 exceptionCode = 0; // of an exception reply
    quint16 startAddress = 0; // as sent on the wire
    QList<quint16> registers; // the kRegisterCount values of a normal reply, in order

    // Registers 0..8 (T1..T9 in tenths of a degree) of a normal reply.
    std::array<quint16, kChannelCount> channels() const;
};

// What a finished reply means for the status bar and the chart, from what the client made of
// the reply's bytes: its error, its data unit, the raw data of its response and the frames it
// threw away while waiting. start is the address the request was sent for.
PollOutcome classifyReply(QModbusDevice::Error error, const QModbusDataUnit& result,
                          const QByteArray& rawData, const QList<QModbusDevice::IntermediateError>& discarded,
                          quint16 start);

// The status bar text of a failed request, e.g. "COM: Timed out (no reply)".
QString statusText(const PollOutcome& outcome);
// The text of a Modbus exception code: 2 is "Illegal data address".
QString exceptionCodeText(int code);

// What the link has done since the poller was made, for the link counter the window shows on
// request and `zunel-cli poll --stats` prints at the end. A request (one reading asked for) may go
// out as several frames, the first and its retries; every frame sent ends in one of the outcome
// counters, unless the port went away under it, so a fault a retry mended still shows.
struct LinkStats {
    qint64 requests = 0;
    qint64 goodReplies = 0;
    qint64 timeouts = 0;      // no reply in time (a late one is thrown away)
    qint64 crcErrors = 0;     // a reply with a corrupted frame
    qint64 exceptions = 0;    // the controller refused the request
    qint64 otherFailures = 0; // a reply from another server, or one that does not match the request
    qint64 reconnects = 0;    // a lost port opened again by itself
    qint64 retries = 0;       // frames sent again after a failed one
    qint64 recovered = 0;     // readings that came only with a retry
    qint64 lateReplies = 0;   // frames that came after their request timed out, thrown away

    bool operator==(const LinkStats&) const = default;
};

// The wait before reconnect attempt n (1, 2, ...) after a lost port: 1 s, 2 s, 5 s, then every
// 10 s. Quick at first, since a loose plug is often back at once, and then slow enough that a
// port that stays away costs nothing.
int reconnectDelayMs(int attempt);

// The counter as lines of text for the window: a title, then one "Name: n" line per count.
QString linkStatsText(const LinkStats& stats);

// A uniform draw from low..high, both bounds included.
using UniformInt = std::function<int(int low, int high)>;
// The ten whole-degree readings test mode makes up at every tick, T1..T9 and a tenth value.
std::array<int, 10> makeTestReadings(const UniformInt& draw);
std::array<int, 10> makeTestReadings(); // from the process's random generator

// Polls one oven controller over Modbus RTU on a serial port. Lives on the UI thread and never
// shows anything itself: completions and failures come out as signals and errors as
// zunel::Error, and the window decides how to show them.
class ModbusPoller : public QObject {
    Q_OBJECT

public:
    explicit ModbusPoller(QObject* parent = nullptr);
    ~ModbusPoller() override;

    const ConnectionSettings& settings() const { return settings_; }
    // Takes effect at once. If the port is open and its name, flow control, enabled lines,
    // transmission mode or connection mode changed, the port is closed and opened again, which
    // throws like open().
    void setSettings(const ConnectionSettings& settings);

    int serverAddress() const { return serverAddress_; }
    void setServerAddress(int address) { serverAddress_ = address; }

    // Opens the port with the current settings; nothing happens when it is open already.
    // Throws Error "Could not open serial port " + the port name.
    void open();
    bool isOpen() const;
    // Closes the port; a request still pending is dropped without a completion.
    void close();

    // One timer tick: reads the start address and sends one Read Holding Registers request for
    // kRegisterCount registers from it, unless the previous request is still pending (its
    // retries included). Returns whether a request was started; its frame goes out once the line
    // is quiet. Throws Error when the text is not an integer, when the port is
    // closed ("There is no active connection") or when the block runs past register 65535.
    // Of a start address beyond 16 bits only the low 16 bits are sent.
    // While the poller is reconnecting by itself (or about to: the port was just lost) a tick
    // sends nothing and returns false.
    bool requestTick(const QString& startAddressText);
    bool requestTick(int startAddress);
    bool isRequestPending() const;

    // When on, a port lost under a read is opened again by itself, after the waits of
    // reconnectDelayMs(), until it opens or stopReconnecting() is called. Off by default.
    void setAutoReconnect(bool on) { autoReconnect_ = on; }
    bool isReconnecting() const { return reconnecting_; }
    // Starts the attempts of a lost port for a port that is closed (one missing at the start).
    void reconnectLater();
    // Ends the attempts (the user disconnected); the port stays closed.
    void stopReconnecting();

    const LinkStats& stats() const { return stats_; }

Q_SIGNALS:
    // Once per request that completes while the port is open, on the UI thread.
    void requestFinished(const zunel::live::PollOutcome& outcome);
    // The port went away under a read (an adapter pulled out): it has been closed and open()
    // may be tried again later. The text is meant for the status bar.
    void portFailed(const QString& statusText);
    // Attempt n to open the lost port again is being made; the text is for the status bar.
    void reconnecting(int attempt, const QString& statusText);
    // The lost port is open again after `attempts` attempts; polling may go on.
    void reconnected(int attempts);

private:
    void applySettings();
    void applyLineSettings();
    void finish(QModbusReply* reply, quint16 start);
    void sendWhenQuiet();
    void sendFrame();
    void lineActivity();
    qint64 quietGapMs() const;
    void portLost();
    void openPort();
    QString openFailureReason() const;
    void attemptReconnect();

    ConnectionSettings settings_;
    int serverAddress_ = kDefaultServerAddress;
    QModbusRtuSerialClient* client_ = nullptr;
    QPointer<QModbusReply> pending_;
    bool failing_ = false;
    bool autoReconnect_ = false;
    bool reconnecting_ = false;
    int attempts_ = 0;
    QTimer* reconnectTimer_ = nullptr;
    LinkStats stats_;
    // The request in progress: its start address and the frames sent for it so far.
    quint16 start_ = 0;
    int attempt_ = 0;
    // A frame goes out only once the line has been quiet long enough (sendTimer_ waits for it):
    // RTU replies carry no transaction number, so a late reply to a timed-out request that came
    // during the next one would be taken for its answer.
    QTimer* sendTimer_ = nullptr;
    QElapsedTimer lineClock_;
    qint64 lastByteAt_ = -1;     // on lineClock_; -1 before the first byte
    qint64 holdUntil_ = 0;       // no frame before this time after a timeout, on lineClock_
    qint64 timedOutSentAt_ = -1; // when the last timed-out frame went out
    qint64 frameSentAt_ = 0;
    qint64 lastReplyAt_ = -1000000; // when a reply last ended a request
    qint64 lateAllowanceMs_ = 0;    // how late the controller's late replies have come, learnt
};

} // namespace zunel::live

Q_DECLARE_METATYPE(zunel::live::PollOutcome)
