#pragma once

#include <cstdint>

namespace vx {

// A car's body dimensions (mm unless said otherwise), one record in every setting set.
struct SBodyData {
    float fTrackF;      // front track
    float fTrackR;      // rear track
    float fAxleF;       // front axle distance from the centre
    float fAxleR;       // rear axle distance from the centre
    float fHubHeight;   // ride height
    float fMass;
    float fReserved0;   // carried for the collision and sound steps; no step here reads it
    float fReserved1;
    float fReserved2;
    float fReserved3;
    float fSteerLock;   // radians
    float fRadiusF;     // front wheel radius
    float fRadiusR;     // rear wheel radius
    int32_t nSpork;     // spoke count of the wheels
};

}  // namespace vx
