#pragma once

#include <optional>

namespace zunel::analysis {

// The curing window: a minimum temperature with the minutes a part must spend there and a
// maximum temperature with its (shorter) minutes. A value the user left empty (or that is no
// number) is absent: the rule skips its pair and nothing is rated by an incomplete window.
struct CureWindow {
    std::optional<int> minTemperature = 180;
    std::optional<double> minMinutes = 15;
    std::optional<int> maxTemperature = 200;
    std::optional<double> maxMinutes = 10;

    bool complete() const { return minTemperature && minMinutes && maxTemperature && maxMinutes; }
    bool operator==(const CureWindow&) const = default;
};

// Keeps the window consistent after an edit: the maximum temperature above the minimum, the
// minutes at the minimum above those at the maximum. An absent value skips its pair. Returns
// true when a value was changed.
bool applyCureWindowRule(CureWindow& window);

} // namespace zunel::analysis
