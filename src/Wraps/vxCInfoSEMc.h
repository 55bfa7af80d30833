#pragma once

#include <cstdint>

namespace vx {

// A one-shot request of one step: trigger, volume and pitch offset (Hz).
struct SSEShot {
    bool bTrig = false;
    float fVol = 0.0f;
    int32_t nPitch = 0;
};

// A loop's volume and pitch offset (Hz).
struct SSELoop {
    float fVol = 0.0f;
    int32_t nPitch = 0;
};

// The player car's sound request of one step, written by the car and played by CSE::Mc_Req.
struct CInfoSEMc {
    // Engine, air, turbine, after-fire, turbine one-shot and brake gains, in this order.
    float fGain[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t nValue = 22500;          // the after-fire pitch
    int32_t nZero = 0;
    bool bTurbine = false;           // the turbine loop and one-shot are driven only when set
    bool bOption = false;
    int32_t nSurfacePrev = 0;        // surface kinds 0..5
    int32_t nSurface = 0;
    float fEngineVol = 0.0f;
    float fRpm = 0.0f;
    bool bAccelOn = false;
    bool bAccelOff = false;
    bool bGearDown = false;
    bool bGearUp = false;
    SSELoop turbine;
    SSELoop air;
    SSELoop brake;
    SSELoop spin;
    SSELoop wall;
    SSELoop road;
    SSEShot shotTurbine;             // volume only
    SSEShot afterFire;
    SSEShot roadGap;
    SSEShot zebra;
    SSEShot wallHit;
    int32_t nWallKind = 0;           // 0 concrete, 1 clay, 2 iron pole
    SSEShot hardWall;
    SSEShot carHit;
    SSEShot landing;
    SSEShot bump;
    bool bNitroStart = false;
    bool bNitroEnd = false;
    bool bWAccel = false;
    SSELoop nitro2;
    float fNitro4Vol = 0.0f;
    // The wall reaction's own request (flag and level); the car keeps it for its calculations.
    bool bWallReq = false;
    float fWallReqLevel = 0.0f;

    void Init(bool turbine, bool option);
    // Stores g1, g5, g2, g6, g3, g4 into the six gains and the value.
    void Config(float g1, float g2, float g3, float g4, float g5, float g6, int value);
};

}  // namespace vx
