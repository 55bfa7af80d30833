#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxCSeqCarRival.h"
#include "Zevi/vxCSeqCarTarget.h"

namespace vx {

SSeqMakers GetSeqMakers_Build() {
    SSeqMakers makers;
    makers.pMakeTarget = &CSeqCarTarget::Make;
    makers.pMakeRival = &CSeqCarRival::Make;
    return makers;
}

}  // namespace vx
