// `poll`: the window's polling of the oven controller, without the window.
#include "common.h"

#include "live/pollcommand.h"

#include <csignal>
#include <cstdio>

namespace zunel::cli {

namespace {

volatile std::sig_atomic_t pollStopRequested = 0;

QList<QCommandLineOption> pollOptions() {
    return {valueOption("address", "N", "The controller's server address, 1 to 247 (default 1)."),
            valueOption("start", "N", "First holding register."),
            valueOption("count", "N", "Requests to make."),
            valueOption("interval", "MS", "Milliseconds between requests."),
            valueOption("baud", "B", "Baud rate."),
            valueOption("parity", "none|even|odd", "Parity."),
            valueOption("data-bits", "7|8", "Data bits."),
            valueOption("stop-bits", "1|2", "Stop bits."),
            valueOption("timeout", "MS", "Reply timeout."),
            valueOption("retries", "N", "Retries per request."),
            valueOption("record", "FILE", "Records the readings as a cycle file."),
            flag("stats", "Prints the link counters at the end."),
            flag("wait", "Waits for a port missing at the start, as for one that went away."),
            valueOption("alarm-above", "T", "Prints an alarm line when a channel first goes above T °C.")};
}

int runPoll(const Arguments& args, FixedPlatform&) {
    args.expectCount(1);
    // The poller reads its settings from words as typed, PORT first; they are handed over so.
    QStringList words{args.at(0)};
    for (const QCommandLineOption& o : pollOptions()) {
        const QString name = o.names().constFirst();
        if (o.valueName().isEmpty() && args.isSet(name)) words.append(QStringLiteral("--") + name);
        for (const QString& value : args.values(name))
            words << QStringLiteral("--") + name << value;
    }
    // Ctrl+C or a service manager's stop ends the poll in order: the recording is closed and the
    // link counter printed.
    for (int sig : {SIGINT, SIGTERM})
        std::signal(sig, [](int) { pollStopRequested = 1; });
    zunel::live::runPoll(
        zunel::live::parsePollCommand(words),
        [](const QByteArray& line) {
            writeOut(line + '\n');
            std::fflush(stdout); // a line per request as it completes, also into a pipe
        },
        [] { return pollStopRequested != 0; });
    return 0;
}

} // namespace

QList<Command> pollCommands() {
    return {{.name = QStringLiteral("poll"),
             .syntax = QStringLiteral("PORT"),
             .description =
                 QStringLiteral("Reads the oven controller once per interval; a JSON line per request."),
             .options = pollOptions(),
             .run = runPoll}};
}

} // namespace zunel::cli
