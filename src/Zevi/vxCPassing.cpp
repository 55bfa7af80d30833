/*
 * Shapes button and pedal input over time with four independent per-step filters. Each keeps its
 * own timer and adds the shared step time to it, so Drive is meant to run once per step on each
 * object. The two lags follow a rising input at once and delay only a falling one.
 */
#include "Zevi/vxCPassing.h"

#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

void CPassing::Init(float duration) {
    fDuration = duration;
    nCount = 0;
    fTime = 0.0f;
    bActive = false;
    bLight = false;
}

bool CPassing::Drive(bool pressed) {
    if (!bActive) {
        bLight = false;
        // The starting press still returns false; the first flash comes with the next call.
        // Presses during a running sequence are neither counted nor queued.
        if (pressed) {
            ++nCount;
            bActive = true;
            fTime = 0.0f;
        }
        return false;
    }
    // One flash cycle lasts 0.333 s and is lit for its first 40 percent, about 0.133 s.
    float const b = fTime * 3.003003f;
    float const whole = std::floor(b);
    bLight = whole < 3.0f && (b - whole) < 0.4f;
    fTime += CElapse::fdT;
    if (fDuration <= fTime) {
        bActive = false;
    }
    return bLight;
}

void CAccelLag::Reset() {
    fHeld = 0.0f;
    fOut = 0.0f;
    fTime = 0.0f;
}

float CAccelLag::Drive(float pedal) {
    float const w = UnivWedge(fTime, 0.15f, 0.2f, 1.0f, 0.0f);
    float const b = fHeld * w;
    // The pedal takes over as soon as it reaches the fading held value, which also restarts the
    // hold.
    if (pedal >= b) {
        fHeld = pedal;
        fTime = 0.0f;
        fOut = pedal;
    } else {
        fTime += CElapse::fdT;
        fOut = b;
    }
    return std::clamp(fOut, 0.0f, 1.0f);
}

void CEngPitchLag::Reset() {
    fStart = 0.0f;
    fOut = 0.0f;
    fTime = 0.0f;
}

float CEngPitchLag::Drive(float value) {
    if (value >= fOut) {
        fStart = value;
        fTime = 0.0f;
        fOut = value;
    } else {
        // The fall takes 0.2 s at first, and the span shrinks to 0.15 s as the timer nears 1 s.
        // The first falling call still returns fStart, since its time is zero.
        float const d = UnivWedge(fTime, 0.0f, 1.0f, 0.2f, 0.15f);
        fOut = UnivWedge(fTime, 0.0f, d > 0.0f ? d : 1.0f, fStart, value);
        fTime += CElapse::fdT;
    }
    return std::clamp(fOut, 0.0f, 1.0f);
}

float CAutoAccel::Drive(float pedal, bool bypass) {
    if (bypass) {
        return pedal;
    }
    if (pedal < 0.3f) {
        fLowTime = std::clamp(fLowTime + CElapse::fdT, 0.0f, 16.0f);
    } else {
        // A short press does not clear the timer: 12 s of low pedal followed by 1 s of pressing
        // leaves 11.01 s, still above the threshold.
        fLowTime = std::max(0.0f, fLowTime - 0.99f * CElapse::fdT);
    }
    if (fLowTime > 10.0f) {
        return std::max(pedal, UnivWedge(fLowTime, 10.0f, 16.0f, 0.0f, 0.3f));
    }
    return pedal;
}

}  // namespace vx
