#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "Wraps/vxCInfoSEMc.h"
#include "Wraps/vxCSoundIdBank.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

// A rival's engine-sound record; only its position is read here.
struct CEngSE {
    geo::CVector3 vPos;
};

// An other car's sound state.
class COtherSE {
public:
    geo::CVector3 vPos;
    float fPitchFactor = 1.1f;
    float fBase = 0.0f;
    int32_t nSlot = -1;
    int32_t nCarId = 0;

    void Init(int carId, float x);
    void Drive(geo::CVector3 const& pos, float speed);
};

// A rival's engine sound: a virtual gearbox over its speed.
class CRivalSE {
public:
    static float const fUpRV[5];
    static float const fDownRV[5];

    geo::CVector3 vPos;
    float fValue = 0.0f;
    float fPitch = 0.0f;
    float fScale = 1.0f;
    float fInvScale = 1.0f;
    float fGain = 0.0f;
    int32_t nGear = 0;
    int32_t nGearPrev = 0;

    void Init(float scale, float gain, float value);
    void SetFirst(float speed);
    void Drive(geo::CVector3 const& pos, float speed);
};

// The sound of a distant car over distance.
class CTenSE {
public:
    float fVol = 0.0f;
    float fVol2 = 0.0f;
    int32_t nPitch = 0;
    int32_t nPitch2 = 0;

    int Set(float distance);
};

// The race engine's only way to the sound system: the player car's engine, loops and one-shots,
// the listener, and the book-keeping of rival and other-car slots.
class CSE {
public:
    static constexpr int SLOTS = 8;

    static bool bCarInitializedAry[SLOTS];
    static bool bMuteAry[SLOTS];
    static bool bOtherInitialized;
    static bool bMuteOther;
    static bool bMuteTen;
    static geo::CVector3 vPw;
    static geo::CMatrix mRt;
    static int32_t nCnt;
    static CSoundIdBank* pSoundIdBankAuto;
    static CSoundIdBank* pSoundIdBankTruck;

    static void Init();
    static void End() {}
    static void Mc_Load(int car, int a, int b);
    static void Mc_Start();
    static void Mc_Req(CInfoSEMc const* info);
    static void Mc_Mute();
    static void Mc_MuteCancel() { bMuteAry[0] = false; }
    static void MuteAll();
    static void MuteCancelAll();
    static void Mc_Stop();
    static void StopAll();
    static void Mc_Release();
    static void ReleaseAll();
    static void SetBasePos(geo::CVector3 const& pos, geo::CMatrix const& m);
    static void Ri_Load(int i, int value);
    static void Ri_Release(int i);
    static void Ri_Mute(int i);
    static void Ri_MuteCancel(int i);
    static void Ri_Start(int) {}
    static void Ri_Stop(int) {}
    // The rival's position relative to the listener; nothing is played.
    static geo::CVector3 Ri_Req(int i, CEngSE const* rival);
    static void OtAll_Load() { bOtherInitialized = true; }
    static void OtAll_Release() { bOtherInitialized = false; }
    static void OtAll_Prep();
    static void Ot_Req(COtherSE* other);
    static void OtAll_Sweep();
    static void OtAll_Stop();
    static void OtAll_Mute() {}
};

// The steering wheel's force feedback: fades the car's values in and out over 100 steps.
class CReactive {
public:
    bool bOn = false;
    int32_t nCount = 0;
    int32_t nLastOn = 0;
    int32_t nLastOff = -50;
    float fReflectPrev = 0.0f;
    float fCenter = 0.0f;     // -1..1
    float fSpring = 0.0f;     // 0..1
    float fViscosity = 0.0f;  // 0..1
    float fReflect = 0.0f;    // -1..1

    void Init();
    void Drive(SReactiveParam const& p);
    void End() {}
};

}  // namespace vx
