/*
 * Turns readings and link ages into alarms raised only on a crossing. Each limit keeps a flag of
 * whether it was crossed at the last call, and an alarm is appended only when that flag goes from
 * false to true; the flag then follows the current state. reading() also clears the lost-link
 * flag, so a link lost again after readings resumed raises once more. reset() clears every flag,
 * and text() renders an alarm for display.
 */
#include "live/alarms.h"

#include "shell/numbers.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>

namespace zunel::live {

bool AlarmLimits::any() const {
    return spread || lostLinkSeconds ||
           std::any_of(above.begin(), above.end(),
                       [](const std::optional<double>& a) { return a.has_value(); });
}

namespace {
// Rounds to tenths before formatting, e.g. 215.44 gives 215.4.
QString degrees(double v) {
    return num::formatGeneral(std::round(v * 10) / 10) + QStringLiteral(" °C");
}
} // namespace

QString Alarm::text() const {
    const QString at = time.time().toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case AlarmKind::Above:
        return texts::tr("T%1: %2 above the limit of %3 at %4")
            .arg(channel + 1)
            .arg(degrees(value), degrees(limit), at);
    case AlarmKind::Spread:
        return texts::tr("Spread between the channels %1, above the limit of %2 at %3")
            .arg(degrees(value), degrees(limit), at);
    case AlarmKind::LinkLost:
        // For this kind, value holds seconds, which are rounded to a whole number.
        return texts::tr("No reading for %1 s at %2").arg(qRound(value)).arg(at);
    }
    // Reached only by a kind outside the three enumerators.
    return {};
}

QList<Alarm> AlarmMonitor::reading(const std::array<double, kChannelCount>& celsius, const QDateTime& at) {
    QList<Alarm> out;
    for (int k = 0; k < kChannelCount; ++k) {
        const std::optional<double>& limit = limits_.above[static_cast<size_t>(k)];
        // A channel without a limit is never over, so its flag stays false.
        const bool over = limit && celsius[static_cast<size_t>(k)] > *limit;
        if (over && !above_[static_cast<size_t>(k)])
            out.append(Alarm{AlarmKind::Above, k, celsius[static_cast<size_t>(k)], *limit, at});
        above_[static_cast<size_t>(k)] = over;
    }
    // The spread covers all nine channels, whether or not they have an above limit.
    const auto [low, high] = std::minmax_element(celsius.begin(), celsius.end());
    const double spread = *high - *low;
    const bool wide = limits_.spread && spread > *limits_.spread;
    if (wide && !spread_) out.append(Alarm{AlarmKind::Spread, -1, spread, *limits_.spread, at});
    spread_ = wide;
    linkLost_ = false; // a reading came
    return out;
}

QList<Alarm> AlarmMonitor::linkAge(qint64 ms, const QDateTime& at) {
    QList<Alarm> out;
    // Inclusive: with a 30 s limit, an age of 30000 ms already counts as lost.
    const bool lost = limits_.lostLinkSeconds && ms >= qint64(*limits_.lostLinkSeconds) * 1000;
    if (lost && !linkLost_)
        out.append(Alarm{AlarmKind::LinkLost, -1, ms / 1000.0, double(*limits_.lostLinkSeconds), at});
    linkLost_ = lost;
    return out;
}

void AlarmMonitor::reset() {
    above_.fill(false);
    spread_ = linkLost_ = false;
}

} // namespace zunel::live
