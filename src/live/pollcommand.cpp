#include "live/pollcommand.h"

#include "live/recording.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <optional>

namespace zunel::live {

namespace {

const char* const kUsage =
    "usage: zunel-cli poll PORT [--start N] [--count N] [--interval MS] [--baud B] "
    "[--parity none|odd|even] [--data-bits 7|8] [--stop-bits 1|2] [--timeout MS] [--retries N] "
    "[--record FILE] [--stats]";

[[noreturn]] void usage(const QString& text = {}) {
    throw Error(text.isEmpty() ? QString::fromLatin1(kUsage) : text);
}

int atLeast(const QString& option, const QString& text, int minimum) {
    const int value = num::toInt(text);
    if (value < minimum) usage(QStringLiteral("%1 must be at least %2").arg(option).arg(minimum));
    return value;
}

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
        if (!word.startsWith(QLatin1String("--"))) {
            if (port) usage();
            port = word;
            continue;
        }
        if (word == QLatin1String("--stats")) {
            c.stats = true;
            continue;
        }
        QString value;
        if (word.contains(u'=')) {
            value = word.section(u'=', 1);
            word = word.section(u'=', 0, 0);
        } else {
            if (i + 1 >= words.size()) usage(QStringLiteral("option %1 needs a value").arg(word));
            value = words.at(++i);
        }
        ConnectionSettings& s = c.settings;
        if (word == QLatin1String("--start")) {
            c.startAddress = num::toInt(value);
        } else if (word == QLatin1String("--count")) {
            c.count = atLeast(word, value, 1);
        } else if (word == QLatin1String("--interval")) {
            c.intervalMs = atLeast(word, value, 1);
        } else if (word == QLatin1String("--baud")) {
            const int baud = atLeast(word, value, 1);
            const bool standard = ConnectionSettings::standardBaudRates().contains(baud);
            s.baudRate = standard ? baud : ConnectionSettings::kCustomBaudRate;
            s.customBaudRate = baud;
        } else if (word == QLatin1String("--parity")) {
            if (value == QLatin1String("none"))
                s.parity = Parity::None;
            else if (value == QLatin1String("odd"))
                s.parity = Parity::Odd;
            else if (value == QLatin1String("even"))
                s.parity = Parity::Even;
            else
                usage(QStringLiteral("'%1' is not a valid value for --parity").arg(value));
        } else if (word == QLatin1String("--data-bits")) {
            s.dataBits = oneOf(word, value, {7, 8});
        } else if (word == QLatin1String("--stop-bits")) {
            s.stopBits = oneOf(word, value, {1, 2});
        } else if (word == QLatin1String("--timeout")) {
            s.receiveTimeoutMs = s.sendTimeoutMs = atLeast(word, value, 10);
        } else if (word == QLatin1String("--retries")) {
            s.maxRetries = atLeast(word, value, 0);
        } else if (word == QLatin1String("--record")) {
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

QByteArray outcomeJson(const PollOutcome& outcome) {
    QJsonObject out;
    if (outcome.reply == ReplyKind::NormalReply) {
        QJsonArray readings;
        for (quint16 value : outcome.channels())
            readings.append(static_cast<int>(value));
        out.insert(QStringLiteral("readings"), readings);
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
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("stats"), counts}}).toJson(QJsonDocument::Compact);
}

namespace {
QByteArray statusJson(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), text}}).toJson(QJsonDocument::Compact);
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
    poller.setAutoReconnect(true);
    poller.open();

    QEventLoop loop;
    std::optional<Error> failure; // exceptions must not cross the event loop
    int completed = 0;
    QObject::connect(&poller, &ModbusPoller::requestFinished, &loop, [&](const PollOutcome& outcome) {
        if (outcome.reply == ReplyKind::NormalReply && recording.isOpen()) {
            try {
                recording.append(outcome.channels(), QDateTime::currentDateTime());
            } catch (const Error& e) {
                failure = e;
                loop.quit();
                return;
            }
        }
        writeLine(outcomeJson(outcome));
        if (command.count > 0 && ++completed >= command.count) loop.quit();
    });
    QObject::connect(&poller, &ModbusPoller::portFailed, &loop,
                     [&](const QString& text) { writeLine(statusJson(text)); });
    QObject::connect(&poller, &ModbusPoller::reconnecting, &loop,
                     [&](int, const QString& text) { writeLine(statusJson(text)); });
    QTimer stopCheck;
    if (stop) {
        QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&] {
            if (stop()) loop.quit();
        });
        stopCheck.start(100);
    }
    QTimer timer;
    timer.setInterval(command.intervalMs);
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
    QTimer::singleShot(0, &loop, tick);
    loop.exec();
    recording.close();
    if (command.stats) writeLine(statsJson(poller.stats()));
    if (failure) throw *failure;
}

} // namespace zunel::live
