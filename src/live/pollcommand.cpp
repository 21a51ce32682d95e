/*
 * Runs the poll command: parsePollCommand turns the words after the command name into a
 * PollCommand, throwing Error with the usage line or a specific message, and runPoll drives a
 * ModbusPoller from a local event loop. runPoll writes one compact JSON line per finished request,
 * plus status, alarm and closing stats lines. Errors raised inside the loop's handlers are stored,
 * and rethrown only after the loop has returned and the recording is closed.
 */
#include "live/pollcommand.h"

#include "live/alarms.h"
#include "live/recording.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cmath>
#include <optional>

namespace zunel::live {

namespace {

const char* const kUsage =
    "usage: zunel-cli poll PORT [--address N] [--start N] [--count N] [--interval MS] [--baud B] "
    "[--parity none|odd|even] [--data-bits 7|8] [--stop-bits 1|2] [--timeout MS] [--retries N] "
    "[--record FILE] [--stats] [--wait] [--alarm-above T]";

// Every parse failure ends here; with no text, the whole usage line is the message.
[[noreturn]] void usage(const QString& text = {}) {
    throw Error(text.isEmpty() ? QString::fromLatin1(kUsage) : text);
}

// Example: --timeout 5 fails with "--timeout must be at least 10".
int atLeast(const QString& option, const QString& text, int minimum) {
    const int value = num::toInt(text);
    if (value < minimum) usage(QStringLiteral("%1 must be at least %2").arg(option).arg(minimum));
    return value;
}

// The value must equal one of the listed numbers: --data-bits 9 gives "'9' is not a valid value
// for --data-bits". usage never returns, so the function needs no return after it.
int oneOf(const QString& option, const QString& text, std::initializer_list<int> allowed) {
    const int value = num::toInt(text);
    for (int a : allowed)
        if (a == value) return value;
    usage(QStringLiteral("'%1' is not a valid value for %2").arg(text, option));
}

} // namespace

PollCommand parsePollCommand(const QStringList& words) {
    PollCommand c;
    std::optional<QString> port;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        // Any word not starting with -- is the port; a second such word fails with the full usage
        // line.
        if (!word.startsWith(QLatin1String("--"))) {
            if (port) usage();
            port = word;
            continue;
        }
        // --stats and --wait take no value, so they are matched before a value is looked for.
        if (word == QLatin1String("--stats")) {
            c.stats = true;
            continue;
        }
        if (word == QLatin1String("--wait")) {
            c.wait = true;
            continue;
        }
        QString value;
        // --timeout=500 splits at the first '=' into word --timeout and value 500; any later '='
        // stays in the value.
        if (word.contains(u'=')) {
            value = word.section(u'=', 1);
            word = word.section(u'=', 0, 0);
        } else {
            // The next word is taken as the value even when it starts with --.
            if (i + 1 >= words.size()) usage(QStringLiteral("option %1 needs a value").arg(word));
            value = words.at(++i);
        }
        ConnectionSettings& s = c.settings;
        if (word == QLatin1String("--address")) {
            c.serverAddress = num::toInt(value);
            if (c.serverAddress < 1 || c.serverAddress > 247)
                usage(QStringLiteral("--address must be from 1 to 247"));
        } else if (word == QLatin1String("--start")) {
            // Not range-checked here; the poller rejects a block running past register 65535 when
            // a tick is requested.
            c.startAddress = num::toInt(value);
        } else if (word == QLatin1String("--count")) {
            c.count = atLeast(word, value, 1);
        } else if (word == QLatin1String("--interval")) {
            c.intervalMs = atLeast(word, value, 1);
        } else if (word == QLatin1String("--baud")) {
            // setRate keeps a rate outside the standard list as the custom rate, so any positive
            // baud rate passes.
            s.setRate(atLeast(word, value, 1));
        } else if (word == QLatin1String("--parity")) {
            const auto p = parityFromName(value);
            if (!p) usage(QStringLiteral("'%1' is not a valid value for --parity").arg(value));
            s.parity = *p;
        } else if (word == QLatin1String("--data-bits")) {
            s.dataBits = oneOf(word, value, {7, 8});
        } else if (word == QLatin1String("--stop-bits")) {
            s.stopBits = oneOf(word, value, {1, 2});
        } else if (word == QLatin1String("--timeout")) {
            // Both timeouts get the same value; the poller gives only the receive timeout to the
            // client.
            s.receiveTimeoutMs = s.sendTimeoutMs = atLeast(word, value, 10);
        } else if (word == QLatin1String("--retries")) {
            // 0 means a failed frame is not sent again.
            s.maxRetries = atLeast(word, value, 0);
        } else if (word == QLatin1String("--alarm-above")) {
            bool ok = false;
            const double limit = value.toDouble(&ok);
            // The isfinite check turns away infinite or NaN limits that the conversion may return.
            if (!ok || !std::isfinite(limit))
                usage(QStringLiteral("'%1' is not a valid value for %2").arg(value, word));
            c.alarmAbove = limit;
        } else if (word == QLatin1String("--record")) {
            // "--record=" gives an empty value, which would otherwise mean no recording.
            if (value.isEmpty()) usage(QStringLiteral("option %1 needs a value").arg(word));
            c.recordPath = value;
        } else {
            usage(QStringLiteral("unknown option %1").arg(word));
        }
    }
    if (!port) usage();
    c.settings.port = *port;
    return c;
}

namespace {
// Converting to a fixed offset makes the text end in the local offset, such as +02:00, with
// milliseconds.
QString isoTime(const QDateTime& when) {
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
} // namespace

QByteArray outcomeJson(const PollOutcome& outcome, const QDateTime& when) {
    QJsonObject out;
    out.insert(QStringLiteral("time"), isoTime(when));
    // A register of 1253 appears as 1253 under readings and 125.3 under celsius.
    if (outcome.reply == ReplyKind::NormalReply) {
        QJsonArray readings, celsius;
        for (quint16 value : outcome.channels()) {
            readings.append(static_cast<int>(value));
            celsius.append(value / 10.0);
        }
        out.insert(QStringLiteral("readings"), readings);
        out.insert(QStringLiteral("celsius"), celsius);
    } else {
        out.insert(QStringLiteral("status"), statusText(outcome));
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

QByteArray statsJson(const LinkStats& stats) {
    const QJsonObject counts{
        {QStringLiteral("requests"), stats.requests},
        {QStringLiteral("goodReplies"), stats.goodReplies},
        {QStringLiteral("timeouts"), stats.timeouts},
        {QStringLiteral("crcErrors"), stats.crcErrors},
        {QStringLiteral("exceptions"), stats.exceptions},
        {QStringLiteral("otherFailures"), stats.otherFailures},
        {QStringLiteral("reconnects"), stats.reconnects},
        {QStringLiteral("retries"), stats.retries},
        {QStringLiteral("recovered"), stats.recovered},
        {QStringLiteral("lateReplies"), stats.lateReplies},
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("stats"), counts}}).toJson(QJsonDocument::Compact);
}

namespace {
// For port events with no outcome, so the time is read here.
QByteArray statusJson(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("time"), isoTime(QDateTime::currentDateTime())},
                                     {QStringLiteral("status"), text}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

void runPoll(const PollCommand& command, const std::function<void(const QByteArray&)>& writeLine,
             const std::function<bool()>& stop) {
    // The recording first: a file that must not be written to ends the command before the port
    // is touched.
    RecordingFile recording;
    if (!command.recordPath.isEmpty()) recording.open(command.recordPath);
    ModbusPoller poller;
    poller.setSettings(command.settings);
    poller.setServerAddress(command.serverAddress);
    // With auto reconnect a lost port is reopened by the poller's timer, and ticks in between
    // return false instead of throwing.
    poller.setAutoReconnect(true);
    try {
        poller.open();
    } catch (const Error& e) {
        // A logger started before the adapter is plugged in waits for it, when asked to.
        if (!command.wait) throw;
        writeLine(statusJson(QStringLiteral("COM: ") + e.text()));
        // The attempts follow at 1 s, 2 s and 5 s, then every 10 s; ticks meanwhile return false.
        poller.reconnectLater();
    }

    AlarmMonitor alarms;
    if (command.alarmAbove) {
        AlarmLimits limits;
        // One limit for every channel.
        limits.above.fill(*command.alarmAbove);
        alarms.setLimits(limits);
    }

    QEventLoop loop;
    std::optional<Error> failure; // exceptions must not cross the event loop
    int completed = 0;
    // Order per outcome: recording, the outcome line, alarm lines, then the count.
    QObject::connect(&poller, &ModbusPoller::requestFinished, &loop, [&](const PollOutcome& outcome) {
        // One clock reading for the row and the line, so that they agree.
        const QDateTime now = QDateTime::currentDateTime();
        // Only normal replies are recorded; a failed append stops the loop before that reply's
        // line is written.
        if (outcome.reply == ReplyKind::NormalReply && recording.isOpen()) {
            try {
                recording.append(outcome.channels(), now);
            } catch (const Error& e) {
                failure = e;
                loop.quit();
                return;
            }
        }
        writeLine(outcomeJson(outcome, now));
        if (outcome.reply == ReplyKind::NormalReply && command.alarmAbove) {
            std::array<double, kChannelCount> celsius{};
            for (int k = 0; k < kChannelCount; ++k)
                celsius[static_cast<size_t>(k)] = outcome.channels()[static_cast<size_t>(k)] / 10.0;
            // Each alarm the monitor reports for this reading becomes a line of its own.
            for (const Alarm& a : alarms.reading(celsius, now))
                writeLine(QJsonDocument(QJsonObject{{QStringLiteral("time"), isoTime(now)},
                                                    {QStringLiteral("alarm"), a.text()},
                                                    {QStringLiteral("channel"),
                                                     QStringLiteral("T%1").arg(a.channel + 1)},
                                                    {QStringLiteral("celsius"), a.value}})
                              .toJson(QJsonDocument::Compact));
        }
        // Failed requests count too; with count -1 this never quits, and only stop or a failure
        // ends the loop.
        if (command.count > 0 && ++completed >= command.count) loop.quit();
    });
    QObject::connect(&poller, &ModbusPoller::portFailed, &loop,
                     [&](const QString& text) { writeLine(statusJson(text)); });
    QObject::connect(&poller, &ModbusPoller::reconnecting, &loop,
                     [&](int, const QString& text) { writeLine(statusJson(text)); });
    // stop is a plain function, so it is polled every 100 ms.
    QTimer stopCheck;
    if (stop) {
        QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&] {
            if (stop()) loop.quit();
        });
        stopCheck.start(100);
    }
    QTimer timer;
    timer.setInterval(command.intervalMs);
    // requestTick returns false while a request is pending or a reconnect is due, so ticks never
    // pile up.
    const auto tick = [&] {
        try {
            poller.requestTick(command.startAddress);
        } catch (const Error& e) {
            failure = e;
            loop.quit();
        }
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, tick);
    timer.start();
    // The first tick comes as soon as the loop runs, not one interval later.
    QTimer::singleShot(0, &loop, tick);
    loop.exec();
    // Closed before the stats line and before a stored failure is rethrown.
    recording.close();
    if (command.stats) writeLine(statsJson(poller.stats()));
    if (failure) throw *failure;
}

} // namespace zunel::live
