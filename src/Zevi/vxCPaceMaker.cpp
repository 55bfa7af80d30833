/*
 * Turns two step counts, or a length and a balance, into six mixing weights. Both Init overloads
 * set all six, so either may be called again without leftovers. In every branch the terms cancel
 * to a sum of 1, which a change to one weight must preserve.
 */
#include "Zevi/vxCPaceMaker.h"

#include "Wraps/vxCSE.h"

#include <algorithm>
#include <iterator>

namespace vx {

void CPaceMaker::Init(int a, int b) {
    std::fill(std::begin(fWeight), std::end(fWeight), 0.0f);
    // With a = 17 and b = 10, e is 0.5 and g is 0, so POW22 and PS600 each get 0.5. With both at
    // 24, PS600 becomes -1.
    if (a + b > 20) {
        float const e = std::clamp((static_cast<float>(a) - 10.0f) / 14.0f, 0.0f, 1.0f);
        float const g = std::clamp((static_cast<float>(b) - 10.0f) / 14.0f, 0.0f, 1.0f);
        fWeight[POW22] = e;
        fWeight[HANDLE22] = g;
        fWeight[PS600] = 1.0f - e - g;
        return;
    }
    float const e = std::clamp(static_cast<float>(a) / 10.0f, 0.0f, 1.0f);
    float const g = std::clamp(static_cast<float>(b) / 10.0f, 0.0f, 1.0f);
    // With a = 8 and b = 3, the weights are PS600 0.8, HANDLE10 -0.5 and NORM 0.7.
    if (e > g) {
        fWeight[PS600] = e;
        fWeight[HANDLE10] = -(e - g);
        fWeight[NORM] = 1.0f - g;
    } else {
        fWeight[PS600] = g;
        fWeight[POW10] = e - g;
        fWeight[NORM] = 1.0f - e;
    }
}

void CPaceMaker::Init(float length, float balance) {
    // A balance of -1 puts the whole length on POW22, and +1 puts it on HANDLE22.
    fWeight[POW22] = (1.0f - balance) * 0.5f * length;
    fWeight[HANDLE22] = (1.0f + balance) * 0.5f * length;
    fWeight[PS600] = 0.0f;
    fWeight[POW10] = 0.0f;
    fWeight[HANDLE10] = 0.0f;
    fWeight[NORM] = 1.0f - length;
}

void CPaceMaker::PrintParameter() const {
    MesPrint("PaceMaker: Rate = (norm)%5.2f, (10handle)%5.2f, (10pow)%5.2f, (600ps)%5.2f, (22handle)%5.2f, "
             "(22pow)%5.2f \n",
             fWeight[NORM], fWeight[HANDLE10], fWeight[POW10], fWeight[PS600], fWeight[HANDLE22], fWeight[POW22]);
}

}  // namespace vx
