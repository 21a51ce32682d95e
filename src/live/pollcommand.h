#pragma once

#include "live/poller.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

// `zunel-cli poll`: the window's polling without the window, one JSON line per completed request.
namespace zunel::live {

struct PollCommand {
    ConnectionSettings settings;
    int startAddress = 200;
    int count = -1;        // completed requests to print before stopping; -1 polls forever
    int intervalMs = 1000; // between ticks, as the window's timer
};

// PORT followed by the options, in the order typed:
// [--start N] [--count N] [--interval MS] [--baud B] [--parity none|odd|even] [--data-bits 7|8]
// [--stop-bits 1|2] [--timeout MS] [--retries N]; "--option=value" works too. Throws Error.
PollCommand parsePollCommand(const QStringList& words);

// {"readings":[T1..T9 as unsigned registers]} for a normal reply, {"status":"COM: ..."} else.
QByteArray outcomeJson(const PollOutcome& outcome);

// Opens the port and ticks at once and then every interval, skipping a tick while a request is
// pending, until `count` requests have completed; writeLine gets each JSON line. Throws Error when
// the port cannot be opened, a tick fails, or the port goes away.
void runPoll(const PollCommand& command, const std::function<void(const QByteArray&)>& writeLine);

} // namespace zunel::live
