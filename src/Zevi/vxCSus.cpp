/*
 * Turns a suspension's stroke and stroke speed into a force from a quadratic spring and two
 * sampled damper curves. CSpring and CDumper give the two parts singly, CSus their sum. All three
 * keep pointers to the setting data, which has to outlive them.
 */
#include "Zevi/vxCSus.h"

#include "Geo/geoCAngle.h"

#include <algorithm>

namespace vx {

namespace {

// With fX0 100, fK1 2 and fK2 0.1, a stroke of 90 gives 10 * (1 + 2) = 30.
float SpringForce(SSpringData const& s, float x) {
    float const d = s.fX0 - x;
    return d * (s.fK2 * d + s.fK1);
}

}  // namespace

// Holding n to 1..64 keeps index i + 1 inside the 65 values. With range 640 and 64 segments, speed
// 25 falls midway between values 2 and 3; beyond the range the last used value holds.
float DumperTableValue(SDumperData const& table, float speed) {
    int const n = std::clamp<int>(table.nCount, 1, SDumperData::MAX_VALUE - 1);
    float const step = table.fRange / static_cast<float>(n);
    float const inverse = 1.0f / step;
    int const i = geo::TruncToInt32(speed * inverse);
    if (i >= 0 && i < n) {
        float const f = (speed - static_cast<float>(i) * step) * inverse;
        return (1.0f - f) * table.fValue[i] + f * table.fValue[i + 1];
    }
    return table.fValue[n];
}

float CSpring::GetForce(float stroke) {
    bBottomPrev = bBottom;
    bOverPrev = bOver;
    bBottom = false;
    bOver = false;
    if (stroke > pData->fTop) {
        bOver = true;
        return 0.0f;
    }
    float x = stroke;
    // Below fBottom the force stays at its bottom value; bBottom set with bBottomPrev clear marks
    // the first such call.
    if (x < pData->fBottom) {
        bBottom = true;
        x = pData->fBottom;
    }
    return SpringForce(*pData, x);
}

void CDumper::Init(SDumperData const& compression, SDumperData const& rebound) {
    pCompression = &compression;
    pRebound = &rebound;
}

float CDumper::GetForce(float strokeSpeed) const {
    if (strokeSpeed < 0.0f) {
        return DumperTableValue(*pCompression, -strokeSpeed);
    }
    return -DumperTableValue(*pRebound, strokeSpeed);
}

float CDumper::GetTableForce(SDumperData const& table, float strokeSpeed) const {
    return strokeSpeed < 0.0f ? 0.0f : DumperTableValue(table, strokeSpeed);
}

void CSus::Init(SSusData const& data) {
    Init(data.compression, data.rebound, data.spring);
}

void CSus::Init(SDumperData const& compression, SDumperData const& rebound, SSpringData const& spring) {
    pCompression = &compression;
    pRebound = &rebound;
    pSpring = &spring;
}

float CSus::GetForce(float stroke, float strokeSpeed) {
    if (stroke > pSpring->fTop) {
        return 0.0f;
    }
    bBottomPrev = bBottom;
    bOverPrev = bOver;
    bBottom = false;
    bOver = false;
    float x = stroke;
    if (x < pSpring->fBottom) {
        bBottom = true;
        x = pSpring->fBottom;
    }
    float const damper = strokeSpeed < 0.0f ? DumperTableValue(*pCompression, -strokeSpeed)
                                            : -DumperTableValue(*pRebound, strokeSpeed);
    // Rebound damping can outweigh the spring, 30 - 50 for instance; the floor at 0 keeps the
    // suspension from pulling the body down.
    return std::max(0.0f, SpringForce(*pSpring, x) + damper);
}

}  // namespace vx
