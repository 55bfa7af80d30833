/*
 * Rates how strongly another car is to be avoided and what a lateral offset from it costs. GetGrad
 * turns distance and time into a strength without using the object's own, so a second object built
 * with that result is needed for GetPotential. Objects keep only a pointer to their record, which
 * must outlive them.
 */
#include "Zevi/vxCPotentialData.h"

#include <algorithm>
#include <cmath>

namespace vx {

SPotentialData const Potential_Capital = {1.0f, 2100.0f, 1.0f, 2.3f, 2000.0f, -7000.0f};

SPotentialData SPotentialData::Bridge(SPotentialData const& other, float t) const {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(fHeight, other.fHeight),       mix(fHalfWidth, other.fHalfWidth),
            mix(fNearTime, other.fNearTime),   mix(fFarTime, other.fFarTime),
            mix(fGapBehind, other.fGapBehind), mix(fGapAhead, other.fGapAhead)};
}

SPotentialData const& ReferPotentialData(int32_t /*carId*/, bool /*flag*/) {
    return Potential_Capital;
}

CPotentialData::CPotentialData(SPotentialData const* data, float strength)
    : m_pData(data), m_fStrength(strength) {}

float CPotentialData::GetGrad(float gap, float time) const {
    SPotentialData const& d = *m_pData;
    bool const alongside = d.fGapAhead < gap && gap < d.fGapBehind;
    if (time > d.fFarTime && !alongside) return 0.0f;
    // With the shared record, 1.65 s gives (2.3 - 1.65) / 1.3 = 0.5. A negative time adds nothing,
    // but an alongside car still gets full strength.
    float const closing =
        time < 0.0f ? 0.0f
                    : std::clamp((d.fFarTime - time) / (d.fFarTime - d.fNearTime), 0.0f, 1.0f);
    return std::max(alongside ? 1.0f : 0.0f, closing) * d.fHeight;
}

float CPotentialData::GetPotential(float x) const {
    float const inside = m_pData->fHalfWidth - std::fabs(x);
    return inside > 0.0f ? inside * m_fStrength : 0.0f;
}

}  // namespace vx
