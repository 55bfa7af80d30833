/*
 * Builds the player car's parameter set from the constant tables and the chosen tuning steps. Init
 * must run first, because it turns the step tables into the 0..1 levels that SetTune blends with.
 * GetSettingPt then limits the steps, copies the defaults, puts the tyre dimensions and tuning on
 * top and adds the car's own features last. All of this writes the one set member, so the returned
 * pointer shows the newest build and lives only as long as the CSetting object.
 */
#include "Zevi/vxCSetting.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// Increments, not levels: this table adds up to 101, so step 1 gives 7/101 = 0.069 and step 9
// gives 58/101 = 0.574. The leading 0 keeps step 0 at the novice value.
int8_t const nStepAryTop_Ary[CSetting::STEP_COUNT] = {0, 7, 6, 6, 6, 6, 6, 6, 6, 9, 6, 3, 3,
                                                      3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2};
// Adds up to 21. Steps 10 to 19 all stay at 20/21 = 0.952, and step 20 brings the last rise to 1.
int8_t const nStepAryAcc_Ary[CSetting::STEP_COUNT] = {0, 0, 4, 2, 2, 2, 4, 2, 2, 0, 2, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
int8_t const nStepAryMu_Ary[CSetting::STEP_COUNT] = {0, 3, 5, 6, 5, 5, 3, 5, 5, 2, 6, 3, 3,
                                                     3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2};

float const fHeightOfsAry[3] = {0.0f, 0.0f, -45.0f};

// level[k] = (n[0] + ... + n[k]) / (n[0] + ... + n[24])
void BuildLevels(int8_t const (&steps)[CSetting::STEP_COUNT], float (&levels)[CSetting::STEP_COUNT]) {
    // The sum must not be 0, as it is the divisor below. Dividing by the table's own total makes
    // the last level exactly 1, whatever the increments are.
    int total = 0;
    for (int8_t const s : steps) {
        total += s;
    }
    int sum = 0;
    for (int k = 0; k < CSetting::STEP_COUNT; ++k) {
        sum += steps[k];
        levels[k] = static_cast<float>(sum) / static_cast<float>(total);
    }
}

float Blend(int i, float x) {
    float const n = noviceTune_Ary.fValue[i];
    return n + (fullTune_Ary.fValue[i] - n) * x;
}

}  // namespace

float CSetting::fLevAryTop_Ary[STEP_COUNT] = {};
float CSetting::fLevAryAcc_Ary[STEP_COUNT] = {};
float CSetting::fLevAryMu_Ary[STEP_COUNT] = {};
float CSetting::fRateFeatureAcc = 1.0f;
float CSetting::fRateFeatureTop = 1.0f;
float CSetting::fRateFeatureMu = 1.0f;
float CSetting::fRateFeatureBrake = 1.0f;

void CSetting::Init() {
    BuildLevels(nStepAryTop_Ary, fLevAryTop_Ary);
    BuildLevels(nStepAryAcc_Ary, fLevAryAcc_Ary);
    BuildLevels(nStepAryMu_Ary, fLevAryMu_Ary);
    fRateFeatureAcc = 1.0f;
    fRateFeatureTop = 1.0f;
    fRateFeatureMu = 1.0f;
    fRateFeatureBrake = 1.0f;
}

float CSetting::GetHeightOfs(int index) {
    // An index outside the table takes the nearest entry, so 5 reads -45.
    return fHeightOfsAry[std::clamp(index, 0, 2)];
}

SSettingSet* CSetting::GetSettingPt(EStage /*stage*/, enGameCarId car, bool pin, int topSteps, int secondSteps,
                                    enGameTransmission transmission, STireDimension const& dimension,
                                    bool dimensionFlag) {
    SHitBoxData const* const hitBox = GetHitBox(car);
    if (hitBox == nullptr || dimension.IsInvalid()) {
        return nullptr;
    }
    // A negative step count counts as none.
    nTop = std::clamp(topSteps, 0, MAX_STEP);
    nAcc = std::clamp(secondSteps, 0, MAX_STEP);
    // Both kinds of step share a budget of 34, and only the second one is cut: 24 and 20 become 24
    // and 10.
    if (nTop + nAcc > 34) {
        nAcc = 34 - nTop;
    }
    nTopAcc = nTop - nAcc;
    fTopRate = static_cast<float>(topSteps) / 24.0f;
    fAccRate = static_cast<float>(secondSteps) / 24.0f;
    // Saturates at a lead of 10 steps either way. Steps 14 and 8 give 0.6; a lead of the second
    // kind is negative.
    fDif = std::clamp(static_cast<float>(nTopAcc) * 0.1f, -1.0f, 1.0f);
    bPin = pin;
    bDimension = dimensionFlag;
    nCarId = car;

    // Has to come first: it overwrites the whole set, so dimensions, tuning, hit box and car id
    // written earlier would be lost.
    CopyDefault();
    SetBodyDimension(set.body, dimension);
    SetTune();
    set.hitBox = *hitBox;
    set.nCarId = car;
    set.bAutomatic = transmission == enGameTransmission_AT;
    if (set.bAutomatic) {
        // Taken off the fresh copy of the defaults, so 1.07 becomes 1.067 and repeated builds do
        // not add up.
        set.power.fValue[1] -= 0.003f;
    }
    AddFeature();
    return &set;
}

// Gives every build the same start, so nothing is left over from the previous car. Several entries
// are only a base: SetTune replaces the brake, suspension and sway, and AddFeature the gear box
// and engine.
void CSetting::CopyDefault() {
    set = SSettingSet{};
    set.env = DefaultEnv;
    set.power = normalPower;
    set.hitBox = HitBoxDefault;
    set.nCarId = 0;
    set.bAutomatic = true;
    set.nSoundKind = 1;
    set.bSoundFlag1 = true;
    set.bSoundFlag2 = false;
    set.nTurbo = 4;
    set.nSecondTune = 3;
    set.nTopStep = 0;
    set.nSecondStep = 0;
    set.fCamDistance = 0.0f;
    set.fCamHeight = 0.0f;
    set.fCamLook = 0.0f;
    set.fYawGain = 0.0f;
    set.fLoadBlend = 0.0f;
    set.fSlopeFactor = 1.0f;
    set.fAntiStallFull = 0.0f;
    set.fAntiStallIdle = 0.0f;
    set.engine = EngineData;
    set.gear = GearBox_Ary[0];
    set.wheel = normalWheel;
    std::copy(std::begin(normalDrag), std::end(normalDrag), set.fDrag);
    std::copy(std::begin(normalAero), std::end(normalAero), set.fAero);
    set.brake = Brake_Ary[0];
    set.body = normalBody;
    set.sus = hardSus;
    set.tire = TireAry;
    set.sway = BodySwayAry[1];
    std::copy(std::begin(AntiStallData), std::end(AntiStallData), set.fAntiStall);
    std::copy(std::begin(MuRateData), std::end(MuRateData), set.fMuRate);
    std::copy(std::begin(RoadAidData), std::end(RoadAidData), set.fRoadAid);
    std::copy(std::begin(SteerResponce_Ary), std::end(SteerResponce_Ary), set.fSteerResponse);
    set.yawLimit = YawLimit_Metro;
    set.counterDrift = testCounterDrift;
    set.counterPower = testCounterPower;
    set.counterBraking = testCounterBraking;
    set.moment = testMoment;
    set.steer = testSteer;
    set.band = CBandSetting::GetNone();
    set.tune = noviceTune_Ary;
    set.camSway = CamSwayData;
}

void CSetting::SetTune() {
    // Keeps only a lead of the top steps; a lead of the second steps counts as 0 here.
    float const d01 = std::clamp(fDif, 0.0f, 1.0f);
    float* const t = set.tune.fValue;
    t[0] = Blend(0, fLevAryTop_Ary[nTop]);
    t[1] = Blend(1, fLevAryAcc_Ary[nTop]);
    t[3] = Blend(3, fLevAryMu_Ary[nAcc]);
    // A lead of the top steps costs up to 0.07 and a lead of the second steps gains as much. Steps
    // 24 and 10 give 1 + 0.2075 * 45/83 - 0.07 = 1.0425.
    t[2] = Blend(2, fLevAryMu_Ary[nAcc]) - 0.07f * fDif;
    t[4] = Blend(4, std::clamp((fAccRate - d01) * 0.5f, 0.0f, 1.0f));
    set.fYawGain = 0.0f;
    // Stays 0 up to step 15 and reaches 1 at step 20; step 17 gives 0.4.
    set.fLoadBlend = std::clamp(static_cast<float>(nTop - 15) * 0.2f, 0.0f, 1.0f);
    set.nTopStep = nTop;
    set.nSecondStep = nAcc;
    if (bPin) {
        set.nTurbo = nTop;
        set.nSecondTune = nAcc;
    } else {
        // Without bPin the two values do not fall below 4 and 3, the same numbers CopyDefault
        // uses; the real steps remain in nTopStep and nSecondStep.
        set.nTurbo = std::max(nTop, 4);
        set.nSecondTune = std::max(nAcc, 3);
    }
    // Full weight comes at 30 steps in total, so 15 give 0.5. The idle weight drops by up to 0.7
    // when the top steps lead.
    set.fAntiStallFull = std::clamp(static_cast<float>(nTop + nAcc) * 0.033333335f, 0.0f, 1.0f);
    set.fAntiStallIdle = std::clamp(set.fAntiStallFull - 0.7f * d01, 0.0f, 1.0f);
    set.brake = Brake_Ary[nPhaseBrake[nAcc]];
    set.sus = *SusPtAry[0];
    set.sway = BodySwayAry[0];
    set.yawLimit = YawLimit_Metro;
}

void CSetting::AddFeature() {
    SCarFeature const& f = CarFeatureAry[std::clamp(nCarId, 0, CAR_ROW_COUNT - 1)];
    auto const b = [&f](int i) { return static_cast<float>(f.nF[i]); };
    float* const t = set.tune.fValue;
    // A base byte plus a per-step byte scaled by the step rate: with both at 3 and a rate of 1
    // this adds (3 + 3) / 3 * 0.014 = 0.028. It adds to SetTune's result, so it must run after it
    // and once per build.
    t[1] += (b(0) + b(5) * fTopRate) / 3.0f * fRateFeatureAcc * 0.014f;
    t[0] += (b(1) + b(6) * fTopRate) / 3.0f * fRateFeatureTop * 0.0035f;
    t[2] += (b(3) + b(8) * fAccRate) / 3.0f * fRateFeatureMu * 0.011f;
    // Depends on the steps even when the car's bytes are 0: steps 24 and 10 give 0.15 + 0.012 *
    // (1.08 + 0.75), about 0.172.
    set.fYawGain = 0.15f + 0.0119999945f * (0.1f * (b(4) + 0.45f * static_cast<float>(nTop)) +
                                           0.75f * std::clamp(fDif, 0.0f, 1.0f));
    float const brake = (b(2) + b(7) * 0.5f * static_cast<float>(nPhaseBrake[nAcc])) / 3.0f * fRateFeatureBrake * 0.04f;
    // The same amount goes on both ends, which keeps the spread between them.
    set.brake.fGLo += brake;
    set.brake.fGHi += brake;
    set.gear = GearBox_Ary[std::clamp<int>(f.nF[10], 0, 2)];
    set.engine = EngineData;
    // These four overwrite the copy just made, so changing them in EngineData alone does not reach
    // the car.
    set.engine.fFriction = 4900.0f;
    set.engine.fFrictionPerRad = 56.152f;
    set.engine.fInertia = 50.0f;
    set.engine.fTorqueScale = 132240.0f;
    set.nSoundKind = f.nF[13];
    set.bSoundFlag1 = f.nF[11] != 0;
    set.bSoundFlag2 = false;
    set.fCamDistance = f.fCamDistance;
    set.fCamHeight = f.fCamHeight;
    set.fCamLook = f.fCamLook;
}

// The editor is given addresses inside set, so its changes act on the live parameters directly.
// The next GetSettingPt call copies the defaults over them again.
void CSetting::InitEdit() {
    edit.Regist(0, 2, &set.counterBraking.fR, 0.0f, 1.0f, 0.02f, "fR [Drift-Braking] ");
    edit.Regist(0, 3, &set.counterPower.fR, 0.0f, 1.0f, 0.02f, "fR [Drift-Power] ");
    edit.Regist(0, 5, &set.moment.wedge.fValueLo, 1.0f, 40.0f, 0.5f, "fCHi [Moment]");
    edit.Regist(0, 6, &set.moment.wedge.fValueHi, 1.0f, 40.0f, 0.5f, "fCLo ");
    edit.Regist(0, 8, &set.steer.fT, 0.3488889f, 2.7911112f, 0.017444445f, "fT [Steer] ");
    edit.Regist(0, 9, &set.steer.fBrakingR, 0.0f, 1.0f, 0.02f, "fBrakingR ");
    edit.Regist(0, 11, &set.steer.speed.fValueLo, 0.3f, 2.0f, 0.1f, " ");
    edit.Regist(8, 11, &set.steer.speed.fXLo, 0.0f, 111111.11f, 5.0f, "VPre");
    edit.Regist(0, 12, &set.steer.speed.fValueHi, 0.3f, 2.0f, 0.1f, " ");
    edit.Regist(8, 12, &set.steer.speed.fXHi, 0.0f, 111111.11f, 5.0f, "VPost");
    edit.Regist(0, 14, &set.tire.lateral.fScale, 0.1f, 10.0f, 0.05f, "Mu-Side [Tire] ");
    edit.Regist(0, 15, &set.tire.longitudinal.fScale, 0.1f, 10.0f, 0.05f, "Mu-Trac ");
    edit.Regist(0, 17, &set.engine.fTorqueScale, 4.0f, 200000.0f, 1000.0f, "Trq [Eng] ");
    edit.Regist(0, 18, &set.gear.fFinal, 0.1f, 20.0f, 0.02f, "FinalGear ");
}

void CSetting::DriveEdit() {
    edit.Drive(0);
    edit.Disp(0, 0);
}

}  // namespace vx
