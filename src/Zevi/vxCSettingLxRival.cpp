/*
 * Builds one car's settings in place, shared defaults first and then the parts that depend on
 * wheels and car. CopyDefault wipes the whole set, so SetDimension has to follow it; a refused
 * request leaves the previous set as it was.
 */
#include "Zevi/vxCSettingLxRival.h"

namespace vx {

SLxRivalSettingSet* CLxRivalSetting::GetSettingPt(enGameCarId car, STireDimension const& dimension) {
    if (GetHitBox(car) == nullptr || dimension.IsInvalid()) {
        return nullptr;
    }
    CopyDefault();
    SetDimension(dimension, car);
    return &set;
}

void CLxRivalSetting::CopyDefault() {
    set = SLxRivalSettingSet{};
    set.env = DefaultEnv;
    set.body = normalBody;
    set.hitBox = HitBoxDefault;
    set.band = CBandSetting::GetNone();
}

void CLxRivalSetting::SetDimension(STireDimension const& dimension, enGameCarId car) {
    SetBodyDimension(set.body, dimension);
    SHitBoxData const* const box = GetHitBox(car);
    set.hitBox = box != nullptr ? *box : HitBoxDefault;
}

}  // namespace vx
