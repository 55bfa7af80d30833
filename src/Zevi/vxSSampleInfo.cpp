/*
 * Keeps a sample of a car's course position, speed, rotation and contact values, and blends,
 * merges and stores such samples. Bridge makes a sample between two others, and the HitInfo
 * methods bring in contact values from another one. Serialize and Deserialize use fixed
 * little-endian offsets that must change together.
 */
#include "Zevi/vxSSampleInfo.h"

#include <cmath>
#include <cstring>

namespace vx {

namespace {

// Writing byte by byte makes the image independent of the machine's own byte order.
void PutU32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

void PutU16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PutF32(uint8_t* out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

uint32_t GetU32(uint8_t const* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

uint16_t GetU16(uint8_t const* in) {
    return static_cast<uint16_t>(in[0] | in[1] << 8);
}

float GetF32(uint8_t const* in) {
    uint32_t const bits = GetU32(in);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The weight is not clamped, so a t outside 0 to 1 extrapolates.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// a + trunc(d x t) with d = b - a as a signed 16-bit value: the short way round.
geo::CAngle BridgeAngle(geo::CAngle a, geo::CAngle b, float t) {
    // From 32000 to -32000 the raw difference of -64000 wraps to 1536, so t = 0.5 adds 768 and the
    // result wraps to -32768.
    float const d = static_cast<float>((b - a).Units());
    return a + geo::CAngle::Wrap(geo::TruncToInt32(d * t));
}

}  // namespace

SSampleInfo091028::SSampleInfo091028() {
    Reset();
}

void SSampleInfo091028::Reset() {
    Odo = 0.0f;
    fPX = 0.0f;
    H = 0.0f;
    Speed = 0.0f;
    rot = geo::CEuler();
    rot.order = geo::CEuler::ZXY;
    nAreaId = 0;
    // Boost rests at 1, unlike the other numbers, which start at 0.
    Boost = 1.0f;
    Wall = 0.0f;
    Hit = 0.0f;
    Id = 0;
    nFlag = 0;
}

SSampleInfo091028 SSampleInfo091028::Bridge(SSampleInfo091028 const& next, float t) const {
    // Starting from a copy keeps this sample's Id, nFlag and rotation order, which are not
    // blended.
    SSampleInfo091028 out = *this;
    out.Odo = Lerp(Odo, next.Odo, t);
    out.fPX = Lerp(fPX, next.fPX, t);
    out.H = Lerp(H, next.H, t);
    out.Speed = Lerp(Speed, next.Speed, t);
    // Each angle is blended on its own, which makes sense only when both samples use the same
    // rotation order.
    for (int axis = 0; axis < 3; ++axis) {
        out.rot.a[axis] = BridgeAngle(rot.a[axis], next.rot.a[axis], t);
    }
    // An area id cannot be blended, so the next sample's is taken whatever t is.
    out.nAreaId = next.nAreaId;
    out.Boost = Lerp(Boost, next.Boost, t);
    out.Wall = Lerp(Wall, next.Wall, t);
    out.Hit = Lerp(Hit, next.Hit, t);
    return out;
}

void SSampleInfo091028::HitInfoOverWrite(SSampleInfo091028 const& other) {
    Wall = other.Wall;
    Hit = other.Hit;
    Id = other.Id;
}

void SSampleInfo091028::HitInfoMerge(SSampleInfo091028 const& other) {
    Wall = Wall > other.Wall ? Wall : other.Wall;
    Hit = Hit > other.Hit ? Hit : other.Hit;
}

// Straight-line distance over odometer and lateral position, without height: differences of 3000
// and 4000 give 5000.
float SSampleInfo091028::GetPathLength(SSampleInfo091028 const& other) const {
    float const dOdo = other.Odo - Odo;
    float const dPX = other.fPX - fPX;
    return std::sqrt(dOdo * dOdo + dPX * dPX);
}

void SSampleInfo091028::Print() const {
    // The engine's debug output prints nothing.
}

void SSampleInfo091028::Serialize(uint8_t out[BYTES]) const {
    PutF32(out + 0, Odo);
    PutF32(out + 4, fPX);
    PutF32(out + 8, H);
    PutF32(out + 12, Speed);
    for (int axis = 0; axis < 3; ++axis) {
        PutU16(out + 16 + 2 * axis, static_cast<uint16_t>(rot.a[axis].Units()));
    }
    // The angles fill bytes 16 to 21; this zero pad puts the order at 24.
    PutU16(out + 22, 0);
    PutU32(out + 24, static_cast<uint32_t>(rot.order));
    PutU32(out + 28, static_cast<uint32_t>(nAreaId));
    PutF32(out + 32, Boost);
    PutF32(out + 36, Wall);
    PutF32(out + 40, Hit);
    PutU16(out + 44, static_cast<uint16_t>(Id));
    PutU16(out + 46, nFlag);
}

SSampleInfo091028 SSampleInfo091028::Deserialize(uint8_t const in[BYTES]) {
    SSampleInfo091028 s;
    s.Odo = GetF32(in + 0);
    s.fPX = GetF32(in + 4);
    s.H = GetF32(in + 8);
    s.Speed = GetF32(in + 12);
    for (int axis = 0; axis < 3; ++axis) {
        // The signed cast restores negative angles: 0xFFFF becomes -1, not 65535.
        s.rot.a[axis] = geo::CAngle(static_cast<int16_t>(GetU16(in + 16 + 2 * axis)));
    }
    s.rot.order = static_cast<geo::CEuler::Eorder>(static_cast<int32_t>(GetU32(in + 24)));
    s.nAreaId = static_cast<int32_t>(GetU32(in + 28));
    s.Boost = GetF32(in + 32);
    s.Wall = GetF32(in + 36);
    s.Hit = GetF32(in + 40);
    s.Id = static_cast<int16_t>(GetU16(in + 44));
    s.nFlag = GetU16(in + 46);
    return s;
}

}  // namespace vx
