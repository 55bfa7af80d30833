/*
 * Prepares a sound request: Init restores every default, including the gains, so Config has to
 * come after it.
 */
#include "Wraps/vxCInfoSEMc.h"

namespace vx {

void CInfoSEMc::Init(bool turbine, bool option) {
    *this = CInfoSEMc();
    bTurbine = turbine;
    bOption = option;
}

void CInfoSEMc::Config(float g1, float g2, float g3, float g4, float g5, float g6, int value) {
    fGain[0] = g1;
    fGain[1] = g5;
    fGain[2] = g2;
    fGain[3] = g6;
    fGain[4] = g3;
    fGain[5] = g4;
    nValue = value;
}

}  // namespace vx
