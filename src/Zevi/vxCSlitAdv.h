#pragma once

#include "Geo/geoCVector3.h"
#include "Zevi/vxCSlit.h"

namespace vx {

// The player car's tracker: adds the previous step's values and the largest odometer reached,
// which the car keeps up to date around each position update.
class CSlitAdv : public CSlit {
public:
    float fPX_ = 0.0f;         // PX of the previous step, mm
    float fOdo_ = 0.0f;        // course odometer of the previous step, mm
    float fOdoMax = 0.0f;      // largest course odometer reached, mm
    float fOdoMax_ = 0.0f;     // its value before the last update, mm

    // Placement also starts the previous and largest values at the start values.
    void SetFirst(SFirstPoint const& first);
    void SetFirst(SAreaData const* area, float odo, float base, float px);
    // Before a position update: the current values become the previous ones.
    void KeepPrev();
    // After a position update: the largest odometer follows a new best.
    void RaiseMax();

    float GetdOdo() const;     // mm/s over the last step
    float GetdPX() const;      // mm/s
    // Push-back (world mm) for a car that has backed up more than dist behind its best odometer,
    // towards the point 20 mm ahead of that limit; returns 1 when the car lies further beyond the
    // limit than one step travels at the given speed.
    int LimitReverse(geo::CVector3* push, geo::CVector3 const& pos, float dist, float speed) const;
    geo::CAngle GetApproxPhi_Sporadically(float a, float h) const;

private:
    void StartValues();
};

}  // namespace vx
