#pragma once

#include <QString>

namespace zunel::analysis {

// The curing window: a minimum temperature with the minutes a part must spend there and a
// maximum temperature with its (shorter) minutes. Held as the texts of their edits.
struct CureWindow {
    QString minTemperature = QStringLiteral("180");
    QString minMinutes = QStringLiteral("15");
    QString maxTemperature = QStringLiteral("200");
    QString maxMinutes = QStringLiteral("10");
};

// Keeps the window consistent after an edit: the maximum temperature above the minimum, the
// minutes at the minimum above those at the maximum. An empty text skips its pair. Returns true
// when a text was changed.
bool applyCureWindowRule(CureWindow& window);

} // namespace zunel::analysis
