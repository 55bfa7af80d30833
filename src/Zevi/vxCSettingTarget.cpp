/*
 * Builds the settings of one car in place: CopyDefault resets the whole set to shared defaults,
 * then SetDimension replaces the body geometry and hit box. Invalid input returns before the
 * reset, so the set built earlier survives.
 */
#include "Zevi/vxCSettingTarget.h"

namespace vx {

STargetSettingSet* CTargetSetting::GetSettingPt(enGameCarId car, STireDimension const& dimension) {
    if (GetHitBox(car) == nullptr || dimension.IsInvalid()) {
        return nullptr;
    }
    CopyDefault();
    SetDimension(dimension, car);
    return &set;
}

void CTargetSetting::CopyDefault() {
    set = STargetSettingSet{};
    set.env = DefaultEnv;
    set.band = CBandSetting::GetNone();
    set.body = normalBody;
    set.hitBox = HitBoxDefault;
    set.sway = SwayData;
    set.sus = normalSus;
}

void CTargetSetting::SetDimension(STireDimension const& dimension, enGameCarId car) {
    SetBodyDimension(set.body, dimension);
    SHitBoxData const* const box = GetHitBox(car);
    set.hitBox = box != nullptr ? *box : HitBoxDefault;
}

}  // namespace vx
