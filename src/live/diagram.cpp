/*
 * Builds the chamber drawing from one set of readings: the channel and point texts, each point's
 * rank and colour, and the spread between the hottest and coldest point. The points are ranked by
 * their formatted texts, and the caller's deltaMax is raised when the spread exceeds it.
 */
#include "live/diagram.h"

#include "shell/numbers.h"

namespace zunel::live {

DiagramView rankChamber(const int* values, int count, const std::array<int, 9>& selectors, double& deltaMax) {
    DiagramView v;
    // Channels outside 0..count-1 read as 0.
    auto value = [&](int channel) { return channel >= 0 && channel < count ? values[channel] : 0; };
    for (int k = 0; k < 9; ++k)
        v.channelTexts[k] = num::formatGeneral(value(k) / 10.0) + QStringLiteral("°C");
    for (int p = 0; p < 9; ++p)
        v.pointTexts[p] = selectors[p] >= 0 ? num::formatGeneral(value(selectors[p]) / 10.0) : QString();

    // The figures are ranked as they read, so the drawing and its colours always agree. A point
    // without a channel reads as the coldest.
    auto shown = [&](int point) {
        double d = 0;
        // An empty text, from a point without a channel, fails to parse and ranks below any
        // reading.
        return num::tryToDouble(v.pointTexts[point - 1], num::decimalSeparator(), d) ? d : -1e300;
    };
    // The starting order is points 9 down to 1, which stays when T1 reads 0 or less.
    std::array<int, 9> places = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    if (value(0) > 0) {
        // Bubble passes, more than the eight needed for nine items; the strict comparison leaves
        // equal figures in their earlier order.
        for (int pass = 0; pass < 12; ++pass)
            for (int j = 8; j >= 1; --j)
                if (shown(places[j]) > shown(places[j - 1])) std::swap(places[j], places[j - 1]);
    }
    for (int place = 0; place < 9; ++place) {
        v.placeOfPoint[places[place] - 1] = place + 1;
        v.pointColours[places[place] - 1] = kPlaceColours[place];
    }
    const long double delta =
        static_cast<long double>(shown(places[0])) - static_cast<long double>(shown(places[8]));
    v.delta = static_cast<double>(delta);
    if (v.delta > deltaMax) deltaMax = v.delta;
    v.spreadText = QStringLiteral("Δ") + num::formatGeneral(v.delta) + QStringLiteral(" Δmax ") +
                   num::formatGeneral(deltaMax);
    // From 20 degrees upwards, 20 included, the spread shows red.
    v.spreadColour = v.delta >= 20 ? 0xFF0000 : 0x008000;
    return v;
}

} // namespace zunel::live
