/*
 * Keeps a pointer to one shared record of level settings and converts between program volume and
 * decibels with it. The setters share a template that refuses the call while no record is
 * attached, then tests the value, then writes the field, so a refused value leaves the record as
 * it was. The two conversions take a copy of the record or of the defaults, so they also work
 * before a record is attached.
 */
#include "zvSound2/common/zvSound2Common.h"

namespace {

ZVS_SOUND2_CONFIG_COMMON_PARAM* st_pCommon = nullptr;
constexpr float kZeroLevelWhenStopped = -90.0f;

// The check gets the whole record as well as the new value, so a limit can depend on another
// field.
template <typename Check>
int32_t SetField(float ZVS_SOUND2_CONFIG_COMMON_PARAM::*field, float value, Check check) {
    if (st_pCommon == nullptr) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    if (!check(*st_pCommon, value)) {
        return ZVD_SOUND2_ERROR_INVALID_VOLUME;
    }
    st_pCommon->*field = value;
    return ZVD_SOUND2_OK;
}

bool Any(ZVS_SOUND2_CONFIG_COMMON_PARAM const&, float) { return true; }

float GetField(float ZVS_SOUND2_CONFIG_COMMON_PARAM::*field) { return st_pCommon ? st_pCommon->*field : 0.0f; }

}  // namespace

ZVS_SOUND2_CONFIG_COMMON_PARAM zvSound2DefaultCommonParam() {
    return ZVS_SOUND2_CONFIG_COMMON_PARAM{12.0f, -90.0f, -3.0f, -45.0f, 0.1f, 0.0f, 0, 0};
}

void _zvSound2AttachCommonParam(ZVS_SOUND2_CONFIG_COMMON_PARAM* param) { st_pCommon = param; }
ZVS_SOUND2_CONFIG_COMMON_PARAM* _zvSound2GetCommonParam() { return st_pCommon; }
ZVS_SOUND2_CONFIG_COMMON_PARAM _zvSound2CommonOrDefault() {
    return st_pCommon ? *st_pCommon : zvSound2DefaultCommonParam();
}

int32_t zvSound2SetHeadRoom(float dB) {
    return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fHeadRoom, dB,
                    [](ZVS_SOUND2_CONFIG_COMMON_PARAM const&, float v) { return !(v < 0.0f); });
}
int32_t zvSound2SetVolZeroDecibel(float dB) { return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fZeroLevel, dB, Any); }
int32_t zvSound2SetDownmixRearVolOfs(float dB) {
    return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fDownmixRearVolOfs, dB, Any);
}
// The knee is compared with the zero level in force at the call, so when both change, set the zero
// level first. With a zero level of -90, -45 is accepted and -100 is refused.
int32_t zvSound2SetVolTargetDecibel(float dB) {
    return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fProgVolTargetGain, dB,
                    [](ZVS_SOUND2_CONFIG_COMMON_PARAM const& c, float v) { return !(v < c.fZeroLevel); });
}
int32_t zvSound2SetVolTargetPoint(float volume) {
    return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fProgVolTargetPoint, volume,
                    [](ZVS_SOUND2_CONFIG_COMMON_PARAM const&, float v) { return v >= 0.0f && v <= 1.0f; });
}
int32_t zvSound2SetWiiControllerGain(float dB) {
    return SetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fWiiControllerGain, dB, Any);
}

float zvSound2GetHeadRoom() { return GetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fHeadRoom); }
float zvSound2GetVolZeroDecibel() { return st_pCommon ? st_pCommon->fZeroLevel : kZeroLevelWhenStopped; }
float zvSound2GetDownmixRearVolOfs() { return GetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fDownmixRearVolOfs); }
float zvSound2GetVolTargetDecibel() { return GetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fProgVolTargetGain); }
float zvSound2GetVolTargetPoint() { return GetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fProgVolTargetPoint); }
float zvSound2GetWiiControllerGain() { return GetField(&ZVS_SOUND2_CONFIG_COMMON_PARAM::fWiiControllerGain); }

// With the defaults (-90, knee -45 at 0.1), -67.5 dB gives 0.1 / 45 * 22.5 = 0.05 and -22.5 dB
// gives 0.55. Levels above 0 dB are not clamped and give more than 1.
float zvSound2DecibelsToVolume(float dB) {
    ZVS_SOUND2_CONFIG_COMMON_PARAM const c = _zvSound2CommonOrDefault();
    float const z = c.fZeroLevel;
    float const g = c.fProgVolTargetGain;
    float const p = c.fProgVolTargetPoint;
    if (dB <= z) {
        return 0.0f;
    }
    // Here dB is above z, so reaching the division means g is above z and the divisor is not zero.
    if (dB <= g) {
        return p / (g - z) * (dB - z);
    }
    // A knee at 0 dB would divide by zero: the upper segment is then empty and 0 dB is volume 1.
    return g == 0.0f ? 1.0f : dB * (p - 1.0f) / g + 1.0f;
}

float zvSound2VolumeToDecibels(float volume) {
    ZVS_SOUND2_CONFIG_COMMON_PARAM const c = _zvSound2CommonOrDefault();
    float const z = c.fZeroLevel;
    float const g = c.fProgVolTargetGain;
    float const p = c.fProgVolTargetPoint;
    if (volume <= 0.0f) {
        return z;
    }
    // The volume is above 0 here, so a knee point of 0 never enters this branch and p is a valid
    // divisor.
    if (volume <= p) {
        return z + volume * ((g - z) / p);
    }
    // A knee point of 1 leaves no upper segment and would divide by zero. Otherwise 0.55 with the
    // defaults gives 50 * -0.45 = -22.5 dB.
    return p == 1.0f ? 0.0f : g / (p - 1.0f) * (volume - 1.0f);
}
