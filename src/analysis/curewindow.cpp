#include "analysis/curewindow.h"

#include "shell/numbers.h"

namespace zunel::analysis {

bool applyCureWindowRule(CureWindow& w) {
    bool changed = false;
    int minT = 0, maxT = 0, minM = 0, maxM = 0;
    // The edits take digits only, but a number too long for the conversion must not stop the rule.
    if (!w.minTemperature.isEmpty() && !w.maxTemperature.isEmpty() && num::tryToInt(w.minTemperature, minT) &&
        num::tryToInt(w.maxTemperature, maxT) && minT >= maxT) {
        w.maxTemperature = num::formatInt(minT + 1);
        changed = true;
    }
    if (!w.minMinutes.isEmpty() && !w.maxMinutes.isEmpty() && num::tryToInt(w.minMinutes, minM) &&
        num::tryToInt(w.maxMinutes, maxM) && maxM >= minM) {
        w.minMinutes = num::formatInt(maxM + 1);
        changed = true;
    }
    return changed;
}

} // namespace zunel::analysis
