#pragma once

#include "Zevi/vxCSettingRival.h"

namespace vx {

// The longitudinal force rule of a CPU rival over its acceleration record. Speeds are real speeds
// (mm/s); a negative result pushes forward (the rival's belt counts forward as negative).
class CRivalAcc {
public:
    enum EField { MAX_ACC = 0, POWER = 1, TOP_SPEED = 2, CONSTANT = 3, BRAKE = 4 };

    SRivalAccData const* pData = nullptr;

    void Init(SRivalAccData const& data) { pData = &data; }
    float Get(EField field) const { return pData->fValue[field]; }

    // 0..1: full power until 7 percent below the top speed, none at it.
    static float GetConvergedRate(float top, float v);
    // 0..1: full force once the speed is 7 percent away from the target either way, none at it.
    static float GetConvergedAbsRate(float target, float v);
    // Power-limited acceleration below the target, full braking once above it.
    float GetAcc(float target, float v) const;
};

}  // namespace vx
