#pragma once

#include <QString>
#include <optional>

namespace zunel::live {

// What the status bar says of the link, as one "COM: ..." text in the program's language.
struct LinkState {
    bool polling = false;
    // The last failure's text ("COM: ..."), empty once a reading came after it.
    QString problem;
    // Time since the last good reading, in ms; none before the first of the session.
    std::optional<qint64> readingAgeMs;
    int intervalMs = 1000;
};

struct LinkView {
    QString text;
    // The last reading is older than three intervals: the values on screen are no longer current.
    bool stale = false;
};

LinkView describeLink(const LinkState& state);

// "12 s", "3 min 5 s", "2 h 10 min".
QString ageText(qint64 ms);

} // namespace zunel::live
