#pragma once

#include "live/poller.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

// `zunel-cli poll`: the window's polling without the window, one JSON line per completed request.
namespace zunel::live {

struct PollCommand {
    ConnectionSettings settings;
    int startAddress = 200;
    int serverAddress = kDefaultServerAddress; // the controller's address on the bus, 1..247
    int count = -1;                   // completed requests to print before stopping; -1 polls forever
    int intervalMs = 1000;            // between ticks, as the window's timer
    QString recordPath;               // every good reply appended there as a data row; empty: none
    bool stats = false;               // the link counter as a last line
    bool wait = false;                // a port missing at the start is waited for as a lost one is
    std::optional<double> alarmAbove; // a line {"alarm":...} when a channel first goes above, °C
};

// PORT followed by the options, in the order typed:
// [--address N] [--start N] [--count N] [--interval MS] [--baud B] [--parity none|odd|even] [--data-bits 7|8]
// [--stop-bits 1|2] [--timeout MS] [--retries N] [--record FILE] [--stats] [--wait] [--alarm-above T];
// "--option=value" works too. Throws Error.
PollCommand parsePollCommand(const QStringList& words);

// {"time":ISO 8601,"readings":[T1..T9 as unsigned registers],"celsius":[T1..T9 in °C]} for a
// normal reply, {"time":...,"status":"COM: ..."} else.
QByteArray outcomeJson(const PollOutcome& outcome, const QDateTime& when);
// {"stats":{"requests":N,"goodReplies":N,...}}
QByteArray statsJson(const LinkStats& stats);

// Opens the port and ticks at once and then every interval, skipping a tick while a request is
// pending, until `count` requests have completed or `stop` turns true (checked every 100 ms);
// writeLine gets each JSON line. A port that goes away is reported ({"status":"COM: Connection
// lost ..."}, then one status line per reconnect attempt) and opened again by itself. A good
// reply is in the recording file before its line is written. Throws Error when the recording is
// refused (RecordingFile::open; the port is then not opened), the port cannot be opened at the
// start or a tick fails.
void runPoll(const PollCommand& command, const std::function<void(const QByteArray&)>& writeLine,
             const std::function<bool()>& stop = {});

} // namespace zunel::live
