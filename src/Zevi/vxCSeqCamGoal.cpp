/*
 * Keeps the camera at the position it had when the shot started and turns it to the car; until
 * Start has run, Drive leaves the caller's record alone.
 */
#include "Zevi/vxCSeqCamGoal.h"

#include "Zevi/vxCElapse.h"
#include "Zevi/vxCamlet.h"
#include "Geo/vxShape.h"

#include <algorithm>

namespace vx {

int CSeqCamGoal::nState = 0;
float CSeqCamGoal::fTime = 0.0f;
SCamInfo CSeqCamGoal::CamInfo_Store;

void CSeqCamGoal::Init() {
    nState = 0;
    fTime = 0.0f;
}

void CSeqCamGoal::Start(SInfoCarCamera const& current) {
    CamInfo_Store.Set(current);
    fTime = 0.0f;
    nState = 1;
}

int CSeqCamGoal::Drive(SInfoCarCamera* record, geo::CVector3 const& playerPos) {
    if (nState == 0) {
        return 0;
    }
    fTime += CElapse::fdT;
    SCamInfo const target = Camlet_FixedPos(CamInfo_Store.vPos, playerPos, 73.0f);
    // The clamp keeps the blend weight within 0..1; target is rebuilt from playerPos at each call.
    float const w = std::min(std::max(AreaSin(fTime, 1.0f, 0.0f), 0.0f), 1.0f);
    *record = CamInfo_Store.Bridge(target, w).Get();
    return 0;
}

}  // namespace vx
