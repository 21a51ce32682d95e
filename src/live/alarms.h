#pragma once

#include "live/poller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zunel::live {

// The limits an operator is warned of, kept in the connection settings file. None is set unless
// the user writes it there.
struct AlarmLimits {
    std::array<std::optional<double>, kChannelCount> above; // per channel, °C
    std::optional<double> spread;                           // hottest less coldest channel, °C
    std::optional<int> lostLinkSeconds;                     // no reading for this long

    bool any() const;
    bool operator==(const AlarmLimits&) const = default;
};

enum class AlarmKind { Above, Spread, LinkLost };

struct Alarm {
    AlarmKind kind = AlarmKind::Above;
    int channel = -1; // 0..8 for Above
    double value = 0; // °C, or seconds without a reading
    double limit = 0;
    QDateTime time;

    // In the program's language, e.g. "T3: 215,4 °C above the limit of 210 °C at 12:34:56".
    QString text() const;
};

// Raises an alarm when a limit is first crossed; the same limit raises again only after the
// readings came back within it, so an oven that stays too hot is one alarm, not one a second.
class AlarmMonitor {
public:
    void setLimits(const AlarmLimits& limits) { limits_ = limits; }
    const AlarmLimits& limits() const { return limits_; }

    // One reading of the nine channels in °C, taken at `at`.
    QList<Alarm> reading(const std::array<double, kChannelCount>& celsius, const QDateTime& at);
    // How long ago the last reading came (none yet: since polling started), at `at`.
    QList<Alarm> linkAge(qint64 ms, const QDateTime& at);
    // Everything back to quiet, as at a new session.
    void reset();

private:
    AlarmLimits limits_;
    std::array<bool, kChannelCount> above_{};
    bool spread_ = false, linkLost_ = false;
};

} // namespace zunel::live
