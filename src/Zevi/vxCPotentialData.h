#pragma once

#include <cstdint>

namespace vx {

// The shape of the avoidance tent a rival raises around another car, and when it starts.
struct SPotentialData {
    float fHeight;      // strength of a full avoidance term
    float fHalfWidth;   // half width of the tent, mm
    float fNearTime;    // time to collision at which the term is at full strength, s
    float fFarTime;     // time to collision below which the term starts, s
    float fGapBehind;   // the other car counts as alongside when less than this far behind, mm
    float fGapAhead;    // ... and when less than minus this far ahead, mm (negative)

    SPotentialData Bridge(SPotentialData const& other, float t) const;
};
static_assert(sizeof(SPotentialData) == 24, "potential data record size");

extern SPotentialData const Potential_Capital;

// Every car and flag share the one record.
SPotentialData const& ReferPotentialData(int32_t carId, bool flag);

// A data record with a strength: the avoidance rule and the tent it raises.
class CPotentialData {
public:
    CPotentialData(SPotentialData const* data, float strength);

    // The strength of the avoidance term for b = own odometer - other odometer (mm) and a time
    // to collision (s); a negative time means the cars draw apart.
    float GetGrad(float gap, float time) const;
    // The tent at lateral offset x (mm) from the other car.
    float GetPotential(float x) const;

private:
    SPotentialData const* m_pData;
    float m_fStrength;
};

}  // namespace vx
