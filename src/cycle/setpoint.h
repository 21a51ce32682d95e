#pragma once

// When a cycle counts as having reached its set point. The statistics page, the list's rating and
// the overlay's alignment all ask this one rule, so they name the same row.
namespace zunel::cycle {

// How far below the set point the working chamber may still be and count as there, in °C.
inline constexpr double kSetPointMargin = 5;

// Whether a data row's working-chamber temperature (field 8) has reached the set point: at most
// kSetPointMargin below it (inclusive) and above 0 °C, which is no reading. The set point is the
// cycle's first data row's; one of 0 °C or below is no set point and is never reached.
constexpr bool isSetPoint(double setPoint) {
    return setPoint > 0;
}
constexpr bool reachesSetPoint(double workingChamber, double setPoint) {
    return isSetPoint(setPoint) && workingChamber >= setPoint - kSetPointMargin && workingChamber > 0;
}

} // namespace zunel::cycle
