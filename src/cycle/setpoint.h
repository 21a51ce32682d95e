#pragma once

#include <QtGlobal>
#include <optional>

// When a cycle counts as having reached its set point, and for how long it held it. The
// statistics page, the list's rating, the report's probe table, the cycle index, the trend and
// the overlay's alignment all ask these rules, so they name the same row and the same seconds.
namespace zunel::cycle {

// How far below the set point a temperature may still be and count as there, in °C.
inline constexpr double kSetPointMargin = 5;

// Whether a temperature has reached the set point: at most kSetPointMargin below it (inclusive)
// and above 0 °C, which is no reading. A set point of 0 °C or below is no set point and is never
// reached. The cycle's set point is its first data row's (field 48); the statistics test the
// working chamber (field 8) against it, the probe table each probe.
constexpr bool isSetPoint(double setPoint) {
    return setPoint > 0;
}
constexpr bool reachesSetPoint(double temperature, double setPoint) {
    return isSetPoint(setPoint) && temperature >= setPoint - kSetPointMargin && temperature > 0;
}

// The seconds of a cycle at its set point, fed the data rows the chart is drawn from in order,
// each with its time by the rows' clock (cycle::RowClock, so a step back counts as no time).
//   reached: the clock's seconds at the first row that reaches the set point;
//   held:    from that row to the last row fed (the hold time the statistics page, the list's
//            rating bar, the reports and the index state);
//   inBand:  the intervals between rows whose closing row is at the set point, summed (the time
//            at temperature: a cool-down or a dip below the band counts no time).
class SetPointTime {
public:
    explicit SetPointTime(double setPoint = 0) : setPoint_(setPoint) {}

    void add(qint64 seconds, double temperature) {
        const bool at = reachesSetPoint(temperature, setPoint_);
        if (at && !reached_) {
            reached_ = true;
            reachedAt_ = seconds;
        }
        if (at && started_ && seconds > last_) inBand_ += seconds - last_;
        started_ = true;
        last_ = seconds;
    }

    std::optional<qint64> reached() const { return reached_ ? std::optional<qint64>(reachedAt_) : std::nullopt; }
    qint64 held() const { return reached_ ? last_ - reachedAt_ : 0; }
    qint64 inBand() const { return inBand_; }

private:
    double setPoint_;
    bool reached_ = false;
    qint64 reachedAt_ = 0;
    bool started_ = false;
    qint64 last_ = 0;
    qint64 inBand_ = 0;
};

} // namespace zunel::cycle
