#pragma once

#include "Geo/geoCAngle.h"

namespace vx {

// A decaying camera shake of two components, started on request.
class CCamEff {
public:
    geo::CAngle aStepA;
    geo::CAngle aStepB;
    geo::CAngle aPhaseA;
    geo::CAngle aPhaseB;
    float fAmpA = 0.0f;
    float fAmpB = 0.0f;
    float fDecay = 0.0f;
    float fOutA = 0.0f;
    float fOutB = 0.0f;

    void SetFirst();
    // A weaker shake never interrupts a stronger one.
    void Request(float ampA, float ampB, float decay, float degPerStepA, float degPerStepB);
    void Drive();
};

// The speed-dependent camera sway along the course.
class CCamSway {
public:
    // s0 > s1 > s2 (mm/s), amplitudes a0, a1, a2, phase scale.
    struct SData {
        float fSpeed[3];
        float fAmp[3];
        float fScale;
    };

    SData const* pData = nullptr;
    float fOutB = 0.0f;
    float fOutA = 0.0f;

    void Init(SData const& data);
    void Drive(float phase, float speed);
};

}  // namespace vx
