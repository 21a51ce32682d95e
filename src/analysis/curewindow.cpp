#include "analysis/curewindow.h"

#include <cmath>
#include <limits>

namespace zunel::analysis {

bool applyCureWindowRule(CureWindow& w) {
    bool changed = false;
    // The largest temperature has no whole number above it: it is left as it stands.
    if (w.minTemperature && w.maxTemperature && *w.minTemperature >= *w.maxTemperature &&
        *w.minTemperature < std::numeric_limits<int>::max()) {
        w.maxTemperature = *w.minTemperature + 1;
        changed = true;
    }
    if (w.minMinutes && w.maxMinutes && *w.maxMinutes >= *w.minMinutes) {
        w.minMinutes = std::floor(*w.maxMinutes) + 1;
        changed = true;
    }
    return changed;
}

} // namespace zunel::analysis
