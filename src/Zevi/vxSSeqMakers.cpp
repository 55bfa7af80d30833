/*
 * Gathers the static maker functions of the car and link sequence classes into one table, so its
 * holder can call them through pointers.
 */
#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxCSeqCarLx.h"
#include "Zevi/vxCSeqCarRival.h"
#include "Zevi/vxCSeqCarTarget.h"
#include "Zevi/vxCSeqLinx.h"

namespace vx {

SSeqMakers GetSeqMakers_Build() {
    SSeqMakers makers;
    makers.pMakeTarget = &CSeqCarTarget::Make;
    makers.pMakeRival = &CSeqCarRival::Make;
    makers.pMakeLxRival = &CSeqCarLx::MakeRival;
    makers.pMakeLxTarget = &CSeqCarLx::MakeTarget;
    makers.pMakeLink = &CSeqLinx::Make;
    return makers;
}

}  // namespace vx
