#pragma once

#include <cstdint>

namespace vx {

// A self-contained rubber band that keeps a car at a distance from a reference car with two time
// rates: a speed-match rate that follows the speed difference and a gap rate that follows the
// distance. The car's time runs at their product.
class CExtBand {
public:
    float fSpeedMin = 0.8f;    // bounds of the speed-match rate
    float fSpeedMax = 1.2f;
    float fGapMin = 0.85f;     // bounds of the gap rate
    float fGapMax = 1.15f;
    float fSpeedRate = 1.0f;
    float fGapRate = 1.0f;
    bool bConverged = true;

    void Init();
    // The four bounds, each limited to 0.025..2.5.
    void Config(float speedMin, float speedMax, float gapMin, float gapMax);
    // One step toward the reference; odometers and steps (this step's advances) in mm.
    void Drive(float ownOdo, float ownStep, float refOdo, float refStep);
    // One step of both rates back to 1, the speed-match rate first; true once both are there.
    bool DriveConverge();
    float Rate() const { return fSpeedRate * fGapRate; }

    // Moves value toward goal by step; true (value = goal) on arrival.
    static bool ConvergeValue(float& value, float goal, float step);
};

}  // namespace vx
