/*
 * Turns the link state into the status bar's text and a stale flag; while polling, a known reading
 * age is added to the connected text or to the last failure's text.
 */
#include "live/linkstate.h"

#include "shell/texts.h"

namespace zunel::live {

QString ageText(qint64 ms) {
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    if (s < 60) return texts::tr("%1 s").arg(s);
    if (s < 3600) return texts::tr("%1 min %2 s").arg(s / 60).arg(s % 60);
    return texts::tr("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60);
}

LinkView describeLink(const LinkState& state) {
    LinkView view;
    if (!state.polling) {
        view.text = state.problem.isEmpty() ? texts::tr("COM: Disconnected") : state.problem;
        return view;
    }
    // With the default 1000 ms interval a reading 3001 ms old is stale and one 3000 ms old is not;
    // before any reading nothing is stale.
    view.stale = state.readingAgeMs && *state.readingAgeMs > 3 * qint64(state.intervalMs);
    if (state.problem.isEmpty())
        view.text = state.readingAgeMs
                        ? texts::tr("COM: Connected – reading %1 ago").arg(ageText(*state.readingAgeMs))
                        : texts::tr("COM: Connected – no reading yet");
    else
        view.text = state.readingAgeMs
                        ? texts::tr("%1 – reading %2 ago").arg(state.problem, ageText(*state.readingAgeMs))
                        : state.problem;
    return view;
}

} // namespace zunel::live
