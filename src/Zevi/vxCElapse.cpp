#include "Zevi/vxCElapse.h"

namespace vx {

float CElapse::fBasedT = 1.0f / 60.0f;
float CElapse::fMul = 1.0f;
float CElapse::fdT = 1.0f / 60.0f;
float CElapse::fInvdT = 60.0f;

bool CElapse::SetFrameRate(float frameRate) {
    float rate = frameRate;
    bool clamped = false;
    // A rate that is not a number fails both tests and is clamped too.
    if (!(rate >= MIN_FRAME_RATE)) {
        rate = MIN_FRAME_RATE;
        clamped = true;
    } else if (!(rate <= MAX_FRAME_RATE)) {
        rate = MAX_FRAME_RATE;
        clamped = true;
    }
    fBasedT = 1.0f / rate;
    fMul = 1.0f;
    fdT = fBasedT;
    fInvdT = 1.0f / fdT;
    return clamped;
}

}  // namespace vx
