/*
 * Turns the player car's state into sound calls, and keeps flags, relative positions and slots for
 * the other cars without playing them. All CSE state is static: Mc_Load raises the flag without
 * which Mc_Start, Mc_Req and Mc_Stop do nothing. SetBasePos stores the listener frame that Ri_Req
 * and Ot_Req use, so it has to come before them. Within a step OtAll_Prep, the Ot_Req calls and
 * OtAll_Sweep must run in that order. The remaining classes only compute values and play nothing.
 */
#include "Wraps/vxCSoundSE.h"

#include "Geo/vxRotateOnly.h"
#include "audio/SNDInterface.h"

#include <algorithm>
#include <cmath>

namespace vx {

using namespace nsAudio;

bool CSE::bCarInitializedAry[CSE::SLOTS] = {};
bool CSE::bMuteAry[CSE::SLOTS] = {};
bool CSE::bOtherInitialized = false;
bool CSE::bMuteOther = false;
bool CSE::bMuteTen = false;
geo::CVector3 CSE::vPw;
geo::CMatrix CSE::mRt;
int32_t CSE::nCnt = 0;
CSoundIdBank* CSE::pSoundIdBankAuto = nullptr;
CSoundIdBank* CSE::pSoundIdBankTruck = nullptr;

namespace {

// Surface kinds 0..5 to road loops; ROAD_NONE plays nothing.
emRoadType const eRoadTypeAry[6] = {ROAD_NONE, ROAD_CONCRETE, ROAD_IRON_PLATE, ROAD_DEAD_LEAVES, ROAD_SNOW, ROAD_NONE};

emRoadType RoadOf(int kind) {
    return (kind >= 0 && kind < 6) ? eRoadTypeAry[kind] : ROAD_NONE;
}

emOneshotType Shot(int id) {
    return static_cast<emOneshotType>(id);
}

// A trigger that stays set over several steps does not restart a shot still sounding; the new
// volume and pitch are then dropped.
void PlayUnlessPlaying(int id, float volume, int pitch) {
    if (!SNDOneshotIsPlaying(Shot(id))) {
        SNDOneshotPlay(Shot(id), volume, pitch);
    }
}

bool PlayerActive() {
    return CSE::bCarInitializedAry[0];
}

}  // namespace

// Resets the bookkeeping only. A loaded car needs Mc_Release first, because that returns early
// once its flag is down.
void CSE::Init() {
    nCnt = 0;
    vPw = geo::CVector3();
    mRt = geo::CMatrix();
    std::fill(std::begin(bMuteAry), std::end(bMuteAry), false);
    std::fill(std::begin(bCarInitializedAry), std::end(bCarInitializedAry), false);
    bOtherInitialized = false;
    bMuteOther = false;
    bMuteTen = false;
}

void CSE::Mc_Load(int car, int, int) {
    // A second load without Mc_Release in between keeps the first car.
    if (bCarInitializedAry[0]) return;
    bCarInitializedAry[0] = true;
    SNDEngineInitialize(0, car, 0);
    SNDLoopInitialize(0, 0, 0);
}

void CSE::Mc_Start() {
    if (!PlayerActive()) return;
    SNDEnginePlay(0);
    SNDEngineSetRpm(0, 1000);
    // The loops started here run silently from now on, since Mc_Req sets their volume and
    // frequency but does not start them. Road loops are the exception: they start on a surface
    // change.
    SNDEngineSetVolPer(0, 0.0f);
    SNDPlayTurbin();
    SNDVolumeTurbin(0.0f);
    SNDPlayBrake();
    SNDVolumeBrake(0.0f);
    SNDPlayAir();
    SNDVolumeAir(0.0f);
    SNDPlayWheelSpin();
    SNDVolumeWheelSpin(0.0f);
    SNDPlayWall();
    SNDVolumeWall(0.0f);
    SNDPlayNitro(NITRO_2);
    SNDVolumeNitro(NITRO_2, 0.0f);
    SNDPlayNitro(NITRO_4);
    SNDVolumeNitro(NITRO_4, 0.0f);
}

void CSE::Mc_Req(CInfoSEMc const* info) {
    if (!PlayerActive() || bMuteAry[0] || info == nullptr) return;
    ++nCnt;
    CInfoSEMc const& s = *info;
    // An rpm of 9500 is sent as 8999, one of 100 as 300.
    float const rpm = std::clamp(s.fRpm, 300.0f, 8999.0f);
    SNDEngineSetRpm(0, static_cast<int>(rpm));
    SNDEngineSetVolPer(0, s.fEngineVol);
    if (s.bAccelOn) SNDEngineAccelOn(0);
    if (s.bAccelOff) SNDEngineAccelOff(0);
    if (s.bGearUp) SNDEngineShiftUp(0);
    if (s.bGearDown) SNDEngineShiftDown(0);
    if (s.bTurbine) {
        SNDVolumeTurbin(s.turbine.fVol);
        SNDFrequencyTurbin(s.turbine.nPitch);
    }
    SNDVolumeAir(s.air.fVol);
    SNDFrequencyAir(s.air.nPitch);
    SNDVolumeWall(s.wall.fVol);
    SNDFrequencyWall(s.wall.nPitch);
    SNDVolumeBrake(s.brake.fVol);
    SNDFrequencyBrake(s.brake.nPitch);
    SNDVolumeWheelSpin(s.spin.fVol);
    SNDFrequencyWheelSpin(s.spin.nPitch);

    emRoadType const b = RoadOf(s.nSurface);
    emRoadType const c = RoadOf(s.nSurfacePrev);
    // The switch trusts the caller's previous surface, not a record of what is sounding. Going
    // from 1 to 4 stops concrete and starts snow; going from 0 to 5 does nothing, as both map to
    // ROAD_NONE.
    if (b != c) {
        if (c != ROAD_NONE) SNDStopRoad(c);
        if (b != ROAD_NONE) {
            SNDPlayRoad(b);
            SNDVolumeRoad(b, s.road.fVol);
            SNDFrequencyRoad(b, s.road.nPitch);
        }
    } else if (b != ROAD_NONE) {
        SNDVolumeRoad(b, s.road.fVol);
        SNDFrequencyRoad(b, s.road.nPitch);
    }

    SNDVolumeNitro(NITRO_2, s.nitro2.fVol);
    SNDFrequencyNitro(NITRO_2, s.nitro2.nPitch);
    SNDVolumeNitro(NITRO_4, s.fNitro4Vol);

    // Alternates between an A sample and the id right after it, so the two ids of a pair must stay
    // adjacent.
    int const alt = nCnt & 1;
    if (s.bTurbine && s.shotTurbine.bTrig) PlayUnlessPlaying(ONESHOT_RACE_NITRO_END, s.shotTurbine.fVol, 0);
    if (s.afterFire.bTrig) SNDOneshotPlay(ONESHOT_AFTER_FIRE, s.afterFire.fVol, s.afterFire.nPitch);
    if (s.roadGap.bTrig) SNDOneshotPlay(ONESHOT_ROAD_GAP, s.roadGap.fVol, s.roadGap.nPitch);
    if (s.zebra.bTrig) SNDOneshotPlay(ONESHOT_ZEBRA, s.zebra.fVol, s.zebra.nPitch);
    if (s.wallHit.bTrig) {
        int const id = s.nWallKind == 1 ? ONESHOT_CLAY
                                        : (s.nWallKind == 2 ? ONESHOT_IRON_POLE_A + alt : ONESHOT_CONCRETE_A + alt);
        PlayUnlessPlaying(id, s.wallHit.fVol, s.wallHit.nPitch);
    }
    if (s.hardWall.bTrig) {
        PlayUnlessPlaying(s.nWallKind == 2 ? ONESHOT_IRON_POLE_HARD : ONESHOT_CONCRETE_HARD, s.hardWall.fVol,
                          s.hardWall.nPitch);
    }
    if (s.carHit.bTrig) PlayUnlessPlaying(ONESHOT_CAR_HIT_A + alt, s.carHit.fVol, s.carHit.nPitch);
    if (s.landing.bTrig) SNDOneshotPlay(ONESHOT_LANDING, s.landing.fVol, s.landing.nPitch);
    if (s.bump.bTrig) SNDOneshotPlay(ONESHOT_PAVEMENT_BUMP, s.bump.fVol, s.bump.nPitch);
    // Starting nitro cuts off the two shots below if they still sound. Their own triggers are
    // handled afterwards, so one set in the same step is still heard.
    if (s.bNitroStart && !SNDOneshotIsPlaying(ONESHOT_NITRO_START)) {
        SNDOneshotPlay(ONESHOT_NITRO_START, 0.95f, 0);
        if (SNDOneshotIsPlaying(ONESHOT_NITRO_END)) SNDOneshotStop(ONESHOT_NITRO_END);
        if (SNDOneshotIsPlaying(ONESHOT_WACCEL)) SNDOneshotStop(ONESHOT_WACCEL);
    }
    if (s.bNitroEnd) PlayUnlessPlaying(ONESHOT_NITRO_END, 0.89f, 6500);
    if (s.bWAccel) PlayUnlessPlaying(ONESHOT_WACCEL, 0.99f, 2200);
}

void CSE::Mc_Mute() {
    if (!PlayerActive()) return;
    // With this flag up Mc_Req returns before touching any volume, so the loops would hold their
    // last level if they were not set to zero here. The next Mc_Req after the flag is cleared
    // brings them back.
    bMuteAry[0] = true;
    SNDEngineSetVolPer(0, 0.0f);
    SNDEngineAccelOn(0);
    SNDVolumeTurbin(0.0f);
    SNDVolumeBrake(0.0f);
    SNDVolumeAir(0.0f);
    SNDVolumeWheelSpin(0.0f);
    SNDVolumeWall(0.0f);
    for (emRoadType r : {ROAD_CONCRETE, ROAD_DEAD_LEAVES, ROAD_IRON_PLATE, ROAD_SNOW}) SNDVolumeRoad(r, 0.0f);
    SNDVolumeNitro(NITRO_2, 0.0f);
    SNDVolumeNitro(NITRO_4, 0.0f);
}

void CSE::MuteAll() {
    Mc_Mute();
    for (int i = 1; i <= 3; ++i) {
        if (bCarInitializedAry[i]) bMuteAry[i] = true;
    }
}

void CSE::MuteCancelAll() {
    for (int i = 0; i <= 3; ++i) bMuteAry[i] = false;
}

// Leaves the loaded flag up, so Mc_Start can run again without another Mc_Load.
void CSE::Mc_Stop() {
    if (!PlayerActive()) return;
    SNDEngineStop(0);
    SNDStopTurbin();
    SNDStopBrake();
    SNDStopWheelSpin();
    SNDStopWall();
    SNDStopAir();
    SNDStopNitro(NITRO_2);
    SNDStopNitro(NITRO_4);
    for (emRoadType r : {ROAD_CONCRETE, ROAD_IRON_PLATE, ROAD_DEAD_LEAVES, ROAD_SNOW}) SNDStopRoad(r);
    for (int id : {36, 43, 66, 45, 59, 62, 59, 63, 60, 61, 57, 58, 54, 55, 49, 50, 51}) SNDOneshotStop(Shot(id));
}

void CSE::StopAll() {
    Mc_Stop();
    OtAll_Stop();
}

void CSE::Mc_Release() {
    if (!PlayerActive()) return;
    bCarInitializedAry[0] = false;
    SNDEngineRelease(0);
    SNDLoopRelease();
}

void CSE::ReleaseAll() {
    Mc_Release();
    // OtAll_Stop does nothing once this is false, so StopAll has to come first if the banks are to
    // be cleared.
    bOtherInitialized = false;
    for (int i = 1; i <= 3; ++i) bCarInitializedAry[i] = false;
}

void CSE::SetBasePos(geo::CVector3 const& pos, geo::CMatrix const& m) {
    vPw = pos;
    mRt = m;
    // The listener stays at the origin with fixed axes. Sources are brought into its frame
    // instead, by subtracting vPw and rotating with mRt.
    SNDListenerSetOri(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    SNDListenerSetPos(0.0f, 0.0f, 0.0f);
}

void CSE::Ri_Load(int i, int) {
    if (i >= 1 && i <= 3) bCarInitializedAry[i] = true;
}

void CSE::Ri_Release(int i) {
    if (i >= 1 && i <= 3) bCarInitializedAry[i] = false;
}

void CSE::Ri_Mute(int i) {
    if (i >= 1 && i <= 3 && bCarInitializedAry[i]) bMuteAry[i] = true;
}

void CSE::Ri_MuteCancel(int i) {
    if (i >= 1 && i <= 3) bMuteAry[i] = false;
}

geo::CVector3 CSE::Ri_Req(int i, CEngSE const* rival) {
    // A refused request gives the same zero vector as a rival exactly at the listener.
    if (i < 1 || i > 3 || !bCarInitializedAry[i] || bMuteAry[i] || rival == nullptr) return geo::CVector3();
    return RotateOnly(mRt, rival->vPos - vPw);
}

void CSE::OtAll_Prep() {
    if (!bOtherInitialized) return;
    if (pSoundIdBankAuto != nullptr) pSoundIdBankAuto->Prep();
    if (pSoundIdBankTruck != nullptr) pSoundIdBankTruck->Prep();
}

void CSE::Ot_Req(COtherSE* other) {
    if (!bOtherInitialized || other == nullptr) return;
    CSoundIdBank* bank = pSoundIdBankAuto;
    geo::CVector3 const d = RotateOnly(mRt, other->vPos - vPw);
    // Compares squared lengths, 9e8 being 30000 squared. An offset of (20000, 0, 25000) gives
    // 1.025e9, so that car loses its slot.
    if (d.Dot(d) > 9e8f) {
        if (other->nSlot >= 0 && bank != nullptr) bank->Back(other->nSlot);
        other->nSlot = -1;
        return;
    }
    if (bank == nullptr) {
        other->nSlot = -1;
        return;
    }
    if (other->nSlot < 0) {
        other->nSlot = bank->Rent();
        if (other->nSlot < 0) return;
    }
    // Fails if the slot was swept while the car made no request, or if another car has already
    // marked it in this step. The car then drops the number and rents afresh at its next request.
    if (bank->SetUsed(other->nSlot) < 0) {
        other->nSlot = -1;
    }
}

void CSE::OtAll_Sweep() {
    if (!bOtherInitialized) return;
    if (pSoundIdBankAuto != nullptr) pSoundIdBankAuto->Sweep();
    if (pSoundIdBankTruck != nullptr) pSoundIdBankTruck->Sweep();
}

void CSE::OtAll_Stop() {
    if (!bOtherInitialized) return;
    if (pSoundIdBankAuto != nullptr) pSoundIdBankAuto->StopAll();
    if (pSoundIdBankTruck != nullptr) pSoundIdBankTruck->StopAll();
}

void COtherSE::Init(int carId, float x) {
    vPos = geo::CVector3();
    fPitchFactor = 1.1f;
    fBase = 42000.0f - x * 6500.0f;
    nSlot = -1;
    nCarId = carId;
}

void COtherSE::Drive(geo::CVector3 const& pos, float) {
    vPos = pos;
}

// Shift points per gear, as shares of fScale. Each down point lies below the up point of the gear
// beneath, so a shift is not undone at once: gear 1 goes up above 0.4, and gear 2 comes back only
// below 0.28.
float const CRivalSE::fUpRV[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
float const CRivalSE::fDownRV[5] = {0.0f, 0.14f, 0.28f, 0.42f, 0.56f};

void CRivalSE::Init(float scale, float gain, float value) {
    fScale = scale;
    // The scale must not be zero. The gears are left alone here, so SetFirst has to follow to pick
    // them.
    fInvScale = 1.0f / scale;
    fGain = gain;
    fValue = value;
    vPos = geo::CVector3();
    fPitch = 0.0f;
}

void CRivalSE::SetFirst(float speed) {
    float const v = speed * fInvScale;
    nGear = 4;
    // Takes the lowest gear whose up point is above v: 0.5 gives gear 2. From 0.8 upward none is
    // found and gear 4 stays.
    for (int i = 0; i < 4; ++i) {
        if (v < fUpRV[i]) {
            nGear = i;
            break;
        }
    }
    nGearPrev = nGear;
}

void CRivalSE::Drive(geo::CVector3 const& pos, float speed) {
    nGearPrev = nGear;
    vPos = pos;
    float const v = speed * fInvScale;
    // Shifts by one gear per call at most. From gear 0 a sudden v of 0.7 needs three calls to
    // reach gear 3.
    if (fDownRV[nGear] > v) {
        nGear = std::max(0, nGear - 1);
    } else if (v > fUpRV[nGear]) {
        nGear = std::min(4, nGear + 1);
    }
    // Uses the gear after the shift, which makes the pitch drop on going up: at v = 0.21 gear 0
    // becomes 1, and the ratio is 0.525 instead of 1.05.
    fPitch = v / fUpRV[nGear] * fGain;
}

int CTenSE::Set(float distance) {
    // Falls linearly from 1 at distance 0 to 0 at about 45000. At 36000 it is about 0.2, which
    // gives a pitch near 21600, fVol about 1 and fVol2 about 0.6. Nearer than that fVol stays at
    // its limit of 1.
    float const b = std::clamp(1.0f - distance * 2.2222222e-5f, 0.0f, 1.0f);
    nPitch = static_cast<int32_t>(b * 38000.0f) + 14000;
    nPitch2 = nPitch;
    fVol = std::clamp(b * 5.0f, 0.0f, 1.0f);
    fVol2 = std::clamp(b * 3.0f, 0.0f, 0.75f);
    return nPitch;
}

void CReactive::Init() {
    nCount = 0;
    fReflectPrev = 0.0f;
    bOn = false;
    nLastOn = 0;
    // If bOn is set before the first step, the fade starts at (1 + 50) * 0.01 = 0.51 rather than
    // near zero.
    nLastOff = -50;
    fCenter = fSpring = fViscosity = fReflect = 0.0f;
}

void CReactive::Drive(SReactiveParam const& p) {
    bool const even = (nCount % 2) == 0;
    int32_t const n = ++nCount;
    if (bOn) {
        nLastOn = n;
    } else {
        nLastOff = n;
    }
    if (even) {
        // The fade follows the steps since the last one in the opposite state: 25 steps give 0.25
        // after switching on and 0.75 after switching off. At 0 the spring rests at 0.3 and the
        // viscosity at 0.5, while the centre and reflect values vanish.
        float const g = bOn ? std::clamp(static_cast<float>(n - nLastOff) * 0.01f, 0.0f, 1.0f)
                            : 1.0f - std::clamp(static_cast<float>(n - nLastOn) * 0.01f, 0.0f, 1.0f);
        fCenter = std::clamp(g * p.fCenter, -1.0f, 1.0f);
        fSpring = std::clamp((p.fSpring - 0.3f) * g + 0.3f, 0.0f, 1.0f);
        fViscosity = std::clamp((p.fViscosity - 0.5f) * g + 0.5f, 0.0f, 1.0f);
        // Outputs change only on every second call, so the stronger of the last two reflect values
        // is taken and a short kick is not lost: -0.6 followed by 0.2 gives -0.6 before fading.
        float const r = std::fabs(fReflectPrev) > std::fabs(p.fReflect) ? fReflectPrev : p.fReflect;
        fReflect = std::clamp(g * r, -1.0f, 1.0f);
    }
    fReflectPrev = p.fReflect;
}

}  // namespace vx
