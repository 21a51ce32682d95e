// `poll`: the window's polling of the oven controller, without the window.
#include "common.h"

#include "live/pollcommand.h"

#include <csignal>
#include <cstdio>

namespace zunel::cli {

namespace {

volatile std::sig_atomic_t pollStopRequested = 0;

} // namespace

int runPoll(const Invocation& inv, zunel::FixedPlatform&) {
    // Ctrl+C or a service manager's stop ends the poll in order: the recording is closed and the
    // link counter printed.
    for (int sig : {SIGINT, SIGTERM})
        std::signal(sig, [](int) { pollStopRequested = 1; });
    zunel::live::runPoll(
        zunel::live::parsePollCommand(inv.words),
        [](const QByteArray& line) {
            writeOut(line + '\n');
            std::fflush(stdout); // a line per request as it completes, also into a pipe
        },
        [] { return pollStopRequested != 0; });
    return 0;
}

} // namespace zunel::cli
