/*
 * Converts a car-type record's wheel geometry to millimetres and range-checks it; construction
 * only reports a bad result, so callers must ask IsInvalid themselves.
 */
#include "Zevi/vxSTireDimension.h"

#include "Wraps/vxCSE.h"

namespace vx {

namespace {

bool InRange(float v, float low, float high) {
    return v >= low && v <= high;
}

// Hub heights exclude their lower bound.
bool HeightInRange(float v) {
    return v > 100.0f && v <= 3000.0f;
}

}  // namespace

// The factor 100 gives millimetres: a record value of 7.5 becomes 750.
STireDimension::STireDimension(SConfigCarType const& car)
    : vFront(car.fFront[0] * 100.0f, car.fFront[1] * 100.0f, car.fFront[2] * 100.0f),
      vRear(car.fRear[0] * 100.0f, car.fRear[1] * 100.0f, car.fRear[2] * 100.0f),
      nSpork(car.nSpork) {
    if (IsInvalid()) {
        MesPrintGeo("front:", vFront);
        MesPrintGeo(" rear:", vRear);
        MesPrint(" !!!!!!!!!!! ERROR ! TireDim INVALID at STireDimension \n");
    }
}

// Rear z is negated before its test, so -1300 passes and +1300 fails. A NaN fails its comparison
// and counts as invalid.
bool STireDimension::IsInvalid() const {
    bool const valid = InRange(vFront.x, 400.0f, 3000.0f) && HeightInRange(vFront.y) &&
                       InRange(vFront.z, 400.0f, 3000.0f) && InRange(vRear.x, 400.0f, 3000.0f) &&
                       HeightInRange(vRear.y) && InRange(-vRear.z, 400.0f, 3000.0f) && nSpork >= 1 &&
                       nSpork <= 100;
    return !valid;
}

}  // namespace vx
