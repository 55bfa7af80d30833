/*
 * Builds a rival's settings in place: shared defaults, then body and hit box for the car, then
 * acceleration and tune values interpolated between a low and a high row. CopyDefault wipes the
 * whole set, so the car-dependent steps have to follow it, and the returned pointer refers to the
 * member that the next call rebuilds.
 */
#include "Zevi/vxCSettingRival.h"

#include <limits>

namespace vx {

namespace {

STuneData const noviceRiTune_Ary = {{1.0f, 0.95f, 1.0f, 1.0f, 1.0f}};
STuneData const fullRiTune_Ary = {{1.38f, 1.06f, 1.2f, 1.05f, 1.2f}};

}  // namespace

SRivalAccData const rivalAccMin_Target = {{6860.0f, 231388896.0f, 66666.664f, -2352.0f, 7840.0f}};
SRivalAccData const rivalAccMax_Target = {{6860.0f, 313055552.0f, 94444.445f, -2450.0f, 11760.0f}};

SRivalAccData SRivalAccData::Bridge(SRivalAccData const& other, float t) const {
    SRivalAccData out{};
    for (int i = 0; i < 5; ++i) {
        out.fValue[i] = fValue[i] + (other.fValue[i] - fValue[i]) * t;
    }
    return out;
}

SRivalSettingSet* CRivalSetting::GetSettingPt(EStage stage, float goalDistance, enGameCarId car,
                                             STireDimension const& dimension, int, int) {
    // Tested before anything is written, so a refused call keeps the earlier stage and set.
    if (GetHitBox(car) == nullptr || dimension.IsInvalid()) {
        return nullptr;
    }
    nStage = stage;
    CopyDefault();
    SetDimension(dimension, car);
    // Level 1 replaces the low rows from CopyDefault with the high ones: tune value 1 goes from
    // 0.95 to 0.95 + (1.06 - 0.95) x 1 = 1.06.
    set.fTuneLevel = 1.0f;
    Sub_SetAcc_Target(set.fTuneLevel);
    Sub_SetTune(set.fTuneLevel);
    set.fGoalDistance = goalDistance;
    return &set;
}

void CRivalSetting::CopyDefault() {
    set = SRivalSettingSet{};
    set.nCarId = 0;
    set.env = DefaultEnv;
    set.power = rivalPower;
    set.body = normalBody;
    set.hitBox = HitBoxDefault;
    set.sus = hardSus;
    set.acc = rivalAccMin_Target;
    set.sway = normalBodySway;
    set.band = CBandSetting::GetNone();
    set.tune = noviceRiTune_Ary;
    set.fTuneLevel = 0.0f;
    set.bAvoidPlayer = 1;
    set.event.fIncidentOdo = std::numeric_limits<float>::max();
    set.fGoalDistance = std::numeric_limits<float>::max();
}

void CRivalSetting::SetDimension(STireDimension const& dimension, enGameCarId car) {
    SetBodyDimension(set.body, dimension);
    SHitBoxData const* const box = GetHitBox(car);
    set.hitBox = box != nullptr ? *box : HitBoxDefault;
    set.nCarId = car;
}

void CRivalSetting::Sub_SetTune(float level) {
    // Value 0 stays at 1 whatever the level. The others are interpolated without clamping: at
    // level 0.5, value 2 becomes 1 + (1.2 - 1) x 0.5 = 1.1.
    set.tune.fValue[0] = 1.0f;
    for (int i = 1; i < STuneData::COUNT; ++i) {
        float const n = noviceRiTune_Ary.fValue[i];
        set.tune.fValue[i] = n + (fullRiTune_Ary.fValue[i] - n) * level;
    }
}

void CRivalSetting::Sub_SetAcc_Target(float level) {
    set.acc = rivalAccMin_Target.Bridge(rivalAccMax_Target, level);
}

void CRivalSetting::AddFeatureTarget(int /*course*/, int, int) {
    set.fTuneLevel = 1.0f;
    Sub_SetAcc_Target(1.0f);
    Sub_SetTune(1.0f);
}

}  // namespace vx
