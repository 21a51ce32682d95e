#pragma once

#include "analysis/curewindow.h"

#include <QString>
#include <array>
#include <optional>

namespace zunel::live {

// The live Cure Index of the nine channels: each second a channel between the two curing
// temperatures gains the share of cure that one second there is worth, interpolated from the
// lower to the upper temperature; the time each channel spends above each temperature is counted.
class LiveCureIndex {
public:
    static constexpr int kChannels = 9;

    // Zeroes the time counters.
    void resetCounters();
    // Sets the nine index values back to zero (a new live session).
    void resetIndex() { index_.fill(0.0); }

    // One tick with whole-degree readings. Returns false when the curing window cannot be used
    // (an empty text, or minutes of 0 that would make a rate infinite): nothing changes then.
    bool update(const std::array<int, kChannels>& readings, const analysis::CureWindow& window);

    double index(int channel) const { return index_.at(channel); }
    void setIndex(int channel, double value) { index_.at(channel) = value; }
    // The bar's maximum: 200 at first, raised to value + 100 whenever the value passes it.
    int progressMaximum(int channel) const { return maximum_.at(channel); }
    int minMinutes(int channel) const { return minSeconds_.at(channel) / 60; }
    int minSeconds(int channel) const { return minSeconds_.at(channel) % 60; }
    int topMinutes(int channel) const { return topSeconds_.at(channel) / 60; }
    int topSeconds(int channel) const { return topSeconds_.at(channel) % 60; }
    // The notes of a channel entry as the last update wrote them.
    const QString& notes(int channel) const { return notes_.at(channel); }

    // The share of cure per second of a reading `excess` degrees above the lower temperature, for
    // excess 1 .. span-1; 0 outside. Works for any span, also those of 1 or above 101.
    static double rate(int excess, int span, double rateMin, double rateTop);

    static QString initialNotes();

private:
    std::array<double, kChannels> index_{};
    std::array<int, kChannels> minSeconds_{}, topSeconds_{};
    std::array<int, kChannels> maximum_{200, 200, 200, 200, 200, 200, 200, 200, 200};
    std::array<QString, kChannels> notes_;
};

} // namespace zunel::live
