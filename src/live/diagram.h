#pragma once

#include <QString>
#include <array>

namespace zunel::live {

// The chamber drawing's nine points, ranked from the hottest to the coldest, and the spread
// between the two ends.
struct DiagramView {
    std::array<QString, 9> channelTexts;   // T1Label..T9Label: value and "°C"
    std::array<QString, 9> pointTexts;     // the figures at points 1..9
    std::array<int, 9> placeOfPoint{};     // 1 (hottest) .. 9 (coldest), by point
    std::array<quint32, 9> pointColours{}; // 0xRRGGBB by point
    double delta = 0;
    QString spreadText;       // "Δ" + spread + " Δmax " + largest spread
    quint32 spreadColour = 0; // red from 20 degrees on, dark green below
};

// The colour of each place, hottest first.
inline constexpr std::array<quint32, 9> kPlaceColours = {0xFF0000, 0xFC6C03, 0xFEA601, 0xFDEA02, 0x02FD15,
                                                         0x01FEDE, 0x01D1FE, 0x018CFE, 0x0E01FE};

// One set of readings in tenths of a degree (T1..T9 first); selectors[p] is the channel (0..8)
// shown at point p+1, or -1 for none. deltaMax is the largest spread so far and is raised here.
DiagramView rankChamber(const int* values, int count, const std::array<int, 9>& selectors, double& deltaMax);

} // namespace zunel::live
