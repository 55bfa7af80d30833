/*
 * Fills the display side's records from the player car, the map runner, the ghost, the other cars,
 * the timekeeper and the static CState. The queries work on demand and keep nothing between calls;
 * most return false when their source is not there. Internal lengths are in mm and are scaled to
 * metres or display units on the way out. Cars are addressed by vehicle id, with
 * CIdExc::VIdInfoAry telling which id is the own car and which are linked.
 */
#include "Zevi/vxCSeq.h"

#include "Wraps/vxCSoundSE.h"
#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMapRunner.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSeqCamGoal.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxCTimeKeeper.h"
#include "Zevi/vxConv.h"
#include "common/clVector3f.h"

#include <cmath>
#include <limits>

// The display side's queries: each fills one output record from the race's current state.
namespace vx {

namespace {

// Marks a distance or lap time that is not known, so that it cannot be taken for a real 0.
constexpr float NO_VALUE = std::numeric_limits<float>::max();
constexpr float DISPLAY = 0.01f;      // display units per mm
constexpr float METRE = 0.001f;       // m per mm
constexpr int REV_LAMP_PERIOD = 83;   // ms
constexpr int REV_LAMP_DARK = 17;     // ms at the start of each period


// Indexes the table without a check, so callers must have tested the range of vid first.
bool IsLinkedVid(int vid) {
    int32_t const kind = CIdExc::VIdInfoAry[vid].eKind;
    return kind == CIdExc::EKind_LxRival || kind == CIdExc::EKind_LxTarget;
}

// The odometer a car counts with in the gap and distance records: linked cars whose record has
// not arrived yet stand at 0.
float CountedOdo(CSeqCar const& car) {
    return car.IsValid() ? car.GetOdo() : 0.0f;
}

}  // namespace

bool CSeq::GetPlayState(SPlayState* out) {
    *out = SPlayState();
    out->eState = CState::eState;
    return true;
}

// Gives nothing until the own rank is fixed; before that it returns false and leaves the record
// untouched.
bool CSeq::GetPlayResult(SPlayResult* out) {
    if (!bIsInitialized || !CState::CheckSelfRankFix()) return false;
    *out = SPlayResult();
    int const grid = CIdExc::nGridMyCar;
    out->nRank = CState::GoalTimeList.nRankAry[grid];
    int const lines = pTimeKeeper->GetCheckPointNum();
    // The last checkpoint is the goal, so its split time exists only once every line has been
    // crossed. With 4 lines and 3 splits taken the goal time stays 0.
    out->fGoalTime = pTimeKeeper->GetSplitCount() >= lines ? pTimeKeeper->GetSplitTime(lines - 1) : 0.0f;
    out->fDistance = std::max(0.0f, (pMachine->slit.fOdo - fStartOdo) * METRE);
    out->bFinished = 1;
    // Without a sampler the lap time is NO_VALUE, and that same value goes into the skill lookup
    // below.
    out->fLapTime = pSampler != nullptr ? pSampler->GetLapTime() : NO_VALUE;
    out->nPlayerSkill = GetPlayerSkill(pConfig->RaceField.eCourse, out->fLapTime);
    return true;
}

// The map runner takes precedence over the player car, whose camera is used only when no runner
// exists.
bool CSeq::GetInfoCarCamera(SInfoCarCamera* out) {
    if (!bIsInitialized) return false;
    if (pMapRunner != nullptr) {
        pMapRunner->GetInfoCarCamera(out);
        return true;
    }
    if (pMachine == nullptr) return false;
    pMachine->GetInfoCarCamera(out, ePlayView, true);
    bool const raced = pConfig->eMode == enGameMode_Single || pConfig->eMode == enGameMode_Battle;
    // The goal camera reworks the record that the player car has just filled, so it has to come
    // after that call. It applies in the single and battle modes only.
    if (raced && (CState::eState == EPlayState_GoalWait || CState::eState == EPlayState_Goal)) {
        CSeqCamGoal::Drive(out, pMachine->vPos);
    }
    return true;
}

// Picks the first source present: map runner, then the first ghost, then the player car. The
// effect record is optional, and the first two sources hand it back cleared.
bool CSeq::GetInfoMyCarDisp(SInfoCarDisp* disp, SInfoCarEffect* effect) {
    if (!bIsInitialized) return false;
    if (pMapRunner != nullptr) {
        if (effect != nullptr) *effect = SInfoCarEffect();
        pMapRunner->GetInfoCarDisp(disp);
        return true;
    }
    if (pGhostAry[0] != nullptr) {
        pGhostAry[0]->GetInfoCarDisp(disp);
        if (effect != nullptr) *effect = SInfoCarEffect();
        return true;
    }
    if (pMachine == nullptr) return false;
    pMachine->GetInfoCarDisp(disp);
    // The in-car view hides the own body; the goal test below may show it again, so it must stay
    // after this line.
    disp->bVisible = ePlayView != EPlayView_InCar ? 1 : 0;
    // The goal shot shows the own body from outside.
    if (CSeqCamGoal::nState == 1 && CState::fTInc_Goal > 1.5f * CElapse::fBasedT) disp->bVisible = 1;
    if (CState::eState == EPlayState_CountDown) disp->bBrakeLamp = 1;
    if (effect != nullptr) pMachine->GetInfoCarEffect(effect);
    return true;
}

// Only linked cars are asked whether they are valid, since their record may not have arrived yet;
// until it has, the query returns false and the car is not drawn.
bool CSeq::GetInfoRivalCarDisp(int vid, SInfoCarDisp* disp, SInfoCarEffect* effect) {
    if (vid < 0 || vid >= CIdExc::VEHICLE_IDS) return false;
    CSeqCar const* car = GetCar(vid);
    if (car == nullptr || (IsLinkedVid(vid) && !car->IsValid())) return false;
    car->GetInfoCarDisp(disp);
    if (effect != nullptr) car->GetInfoCarEffect(effect);
    if (CState::eState == EPlayState_CountDown) disp->bBrakeLamp = 1;
    return true;
}

bool CSeq::GetInfoCarHit(int vid, SInfoCarHit* out) {
    if (!bIsInitialized || vid < 0 || vid >= CIdExc::VEHICLE_IDS) return false;
    if (CIdExc::VIdInfoAry[vid].eKind == CIdExc::EKind_MyCar) {
        pMachine->GetInfoCarHit(out);
        return true;
    }
    CSeqCar const* car = GetCar(vid);
    if (car == nullptr || (IsLinkedVid(vid) && !car->IsValid())) return false;
    car->GetInfoCarHit(out);
    return true;
}

// Always succeeds. The clocks from CState are filled even before the race is set up, while the
// distances stay at NO_VALUE until the timekeeper exists.
bool CSeq::Get2DInfoPlay(S2DInfoPlay* out) {
    *out = S2DInfoPlay();
    out->fCountDown = CState::fTDec_CountDown;
    out->fRestTime = CState::fTDec_Rest;
    out->fRetireTime = CState::GetRetireRestTime();
    out->bReverse = CState::IsReversing() ? 1 : 0;
    out->nOwnPcb = pConfig != nullptr ? pConfig->Friend.nOwnPcbId : 0;
    out->fGoalDistance = NO_VALUE;
    for (float& d : out->fDistance) d = NO_VALUE;
    if (!bIsInitialized || pTimeKeeper == nullptr) return true;

    out->fRaceTime = pTimeKeeper->GetTimer();
    float const goal = pTimeKeeper->GetCheckPointOdo(pTimeKeeper->GetCheckPointNum() - 1);
    // With the goal at 5000000 mm and the odometer at 4200000 mm this gives 800 m. It turns
    // negative once the car is past the goal.
    out->fGoalDistance = (goal - pMachine->slit.fOdo) * METRE;
    for (int vid = 0; vid < CIdExc::VEHICLE_IDS; ++vid) {
        if (CIdExc::VIdInfoAry[vid].eKind == CIdExc::EKind_MyCar) {
            out->bValid[vid] = 1;
            out->fDistance[vid] = out->fGoalDistance;
        } else if (CSeqCar const* car = GetCar(vid)) {
            out->bValid[vid] = 1;
            out->fDistance[vid] = (goal - CountedOdo(*car)) * METRE;
        }
    }
    return true;
}

bool CSeq::Get2DInfoMeter(S2DInfoMeter* out) {
    if (!bIsInitialized || pMachine == nullptr) return false;
    CMachine const& car = *pMachine;
    *out = S2DInfoMeter();
    out->bValid = 1;
    out->eView = ePlayView;
    // The speedometer reads 10 % high.
    out->fKmh = car.fRatedSpeed * 0.0036f * 1.1f;
    out->fMph = car.fRatedSpeed * 0.0022369362f * 1.1f;
    float const r = car.trans.engine.GetRevRate();
    // The low branch meets the straight one at r = 0.1 with the same value and slope, so the
    // needle does not jump there. At r = 0 the result is 0.088, so the needle never rests at zero,
    // and r = 1 gives 1.
    out->fRev = (r > 0.1f ? r : 5.0f * r * r + 0.05f) * 0.96f + 0.04f;
    // Maps a boost of -0.5 to 0 and a boost of 2 to 1.
    out->fTurbo = (car.turbo.fBoost + 0.5f) * 0.4f;
    // An automatic shows the gear its transmission has chosen, a manual the gear of the input,
    // taken from the raw value during the countdown.
    if (car.trans.bAutomatic) {
        out->nGear = car.trans.nGear;
    } else {
        out->nGear = CState::eState_ == EPlayState_CountDown ? nIOGearRaw : pIO->nGear;
    }
    // The remainder lies in 0..82, so the lamp is dark for 0..17 and lit for 18..82 while the car
    // asks for it.
    int const ms = static_cast<int>(std::fmod(fSec * 1000.0f, static_cast<float>(REV_LAMP_PERIOD)));
    out->bRevLamp = (car.GetRevLamp() && ms > REV_LAMP_DARK) ? 1 : 0;
    out->bNitroOn = car.nitro.IsOn() ? 1 : 0;
    out->nNitroLeft = car.nitroSw.nUses;
    // Ready needs a use left, a nitro that can fire and a running race, so the display stays off
    // during the countdown and after the goal.
    out->bNitroReady =
        (out->nNitroLeft > 0 && car.nitro.IsReady() && CState::eState == EPlayState_Run) ? 1 : 0;
    return true;
}

bool CSeq::Get2DInfoSign(S2DInfoSign* out) {
    *out = S2DInfoSign();
    out->eView = ePlayView;
    // Without a car or an area the record keeps its cleared sign and the query still succeeds.
    if (bIsInitialized && pMachine != nullptr && pMachine->slit.GetArea() != nullptr) {
        out->nSign = pMachine->slit.GetArea()->GetSign(pMachine->slit.GetAZ(), pMachine->slit.GetJctState());
    }
    return true;
}

bool CSeq::Get2DInfoRival(S2DInfoRival* out) {
    if (out == nullptr) return false;
    *out = S2DInfoRival();
    out->nOwnPcb = pConfig != nullptr ? pConfig->Friend.nOwnPcbId : 0;
    if (!bIsInitialized || pMachine == nullptr) return true;
    float const own = pMachine->slit.fOdo;
    for (int vid = 0; vid < CIdExc::VEHICLE_IDS; ++vid) {
        if (CIdExc::VIdInfoAry[vid].eKind == CIdExc::EKind_MyCar) {
            out->bValid[vid] = 1;
        } else if (CSeqCar const* car = GetCar(vid)) {
            out->bValid[vid] = 1;
            // Positive means the other car is behind. With the own car at 1000000 mm and the other
            // at 1020000 mm the gap is -20 m and nAhead goes up by one.
            out->fGap[vid] = (own - CountedOdo(*car)) * METRE;
            if (out->fGap[vid] < 0.0f) ++out->nAhead;
        }
    }
    return true;
}

bool CSeq::GetReactiveParam(SReactiveParam& out) {
    if (!bIsInitialized || pReactive == nullptr) return false;
    out.fCenter = pReactive->fCenter;
    out.fSpring = pReactive->fSpring;
    out.fViscosity = pReactive->fViscosity;
    out.fReflect = pReactive->fReflect;
    return true;
}

bool CSeq::GetInfoMirrorCamera(SInfoCarCamera* out) {
    if (!bIsInitialized || pMachine == nullptr) return false;
    pMachine->GetInfoCarMirror(out);
    return true;
}

// Finds the two ends of the line across the course at odo, looking only in the area the car is in
// and the one after it. A line behind the current area or beyond the next one returns false and
// leaves both points untouched.
bool CSeq::GetInfoLine(clVector3f* left, clVector3f* right, float odo) {
    if (!bIsInitialized || pMachine == nullptr) return false;
    CSlit const& slit = pMachine->slit;
    SAreaData const* area = slit.GetArea();
    if (area == nullptr) return false;
    float start = slit.fSigmaAZMax;
    // Each area covers start up to, but not including, start + fLength. With start 10000, length
    // 5000 and odo 16000 the search moves to the next area at 15000, and the line lies 1000 into
    // it.
    if (odo >= start + area->fLength) {
        start += area->fLength;
        area = pAreaProc_Base->GetAreaNext(slit.AreaInfo);
        if (area == nullptr) return false;
    }
    // Still needed after the step above: the next area may be too short to reach odo, and odo may
    // lie before the current area.
    if (odo < start || odo >= start + area->fLength) return false;
    geo::CVector3 l;
    geo::CVector3 r;
    area->GetCPLineApprox(&l, &r, odo - start);
    *left = ConvVec(l * DISPLAY);
    *right = ConvVec(r * DISPLAY);
    return true;
}

bool CSeq::GetInfoSplitLine(clVector3f* left, clVector3f* right) {
    *left = clVector3f();
    *right = clVector3f();
    if (!bIsInitialized || pTimeKeeper == nullptr) return false;
    // The number of splits taken is also the index of the next checkpoint. Once all are passed the
    // query returns true with both points zeroed, unlike the false it gives when the line is too
    // far ahead.
    int const next = pTimeKeeper->GetSplitCount();
    if (next >= pTimeKeeper->GetCheckPointNum()) return true;
    return GetInfoLine(left, right, pTimeKeeper->GetCheckPointOdo(next));
}

bool CSeq::GetInfoGoalLine(clVector3f* left, clVector3f* right) {
    *left = clVector3f();
    *right = clVector3f();
    if (!bIsInitialized || pTimeKeeper == nullptr) return false;
    // Succeeds only when the car is in the goal line's area or the one before it; otherwise the
    // points stay zeroed.
    return GetInfoLine(left, right, pTimeKeeper->GetCheckPointOdo(pTimeKeeper->GetCheckPointNum() - 1));
}

}  // namespace vx
