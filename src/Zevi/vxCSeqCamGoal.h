#pragma once

#include "Geo/geoCVector3.h"
#include "Zevi/vxSCamInfo.h"

namespace vx {

// The goal shot: blends from a stored camera to a fixed-point camera looking at the player's
// car over the first second. All static.
class CSeqCamGoal {
public:
    static int nState;         // 0 idle, 1 active
    static float fTime;        // s since the shot started
    static SCamInfo CamInfo_Store;

    static void Init();
    // Starts the shot from the camera the player sees now.
    static void Start(SInfoCarCamera const& current);
    // While active, replaces the record with the goal camera looking at the player's car
    // (engine mm); returns 0.
    static int Drive(SInfoCarCamera* record, geo::CVector3 const& playerPos);
};

}  // namespace vx
