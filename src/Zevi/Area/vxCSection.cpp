/*
 * Turns neighbouring centre-line rows into plane geometry: edge lines, a start line across the
 * road, and an outer line beside it. Set needs both rows of a section; GetPair calls it for the
 * first section and then derives the second by continuing from the first one's end.
 */
#include "Zevi/Area/vxCSection.h"

#include <algorithm>

namespace vx {

geo::CVector2 Normalize2(geo::CVector2 const& v) {
    float const length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

CSection::CSection() {
    LineLeft.vDir = {-1.0f, 0.0f};
    LineRight.vDir = {-1.0f, 0.0f};
    LineStart.vDir = {-1.0f, 0.0f};
}

void CSection::Set(SSectionData const& row, float base, SSectionData const& next) {
    geo::CVector2 const c0{row.fZ, row.fX};
    geo::CVector2 const c1{next.fZ, next.fX};
    geo::CVector2 const lat0{row.fLatZ, row.fLatX};
    geo::CVector2 const lat1{next.fLatZ, next.fLatX};

    geo::CVector2 const left0 = c0 + lat0 * row.fLeft;
    geo::CVector2 const left1 = c1 + lat1 * next.fLeft;
    geo::CVector2 const right0 = c0 + lat0 * row.fRight;
    geo::CVector2 const right1 = c1 + lat1 * next.fRight;
    LineLeft.vDir = Normalize2(left1 - left0);
    LineLeft.vPoint = left0;
    LineRight.vDir = Normalize2(right1 - right0);
    LineRight.vPoint = right0;
    vDir = Normalize2(c1 - c0);

    // Left and right are signed offsets along the lateral, so -4000 and 4000 give a width of 8000
    // and an outer point 16000 from the centre.
    float const width = std::max(row.fRight - row.fLeft, next.fRight - next.fLeft);
    vOuter = c0 + lat0 * (2.0f * width);
    CLine2D nextStart;
    nextStart.vDir = lat1;
    nextStart.vPoint = c1;
    // Where the two rows' laterals are parallel, the step from vOuter to vOuterProj along vDir
    // equals that between the centres; in a bend it differs.
    vOuterProj = nextStart.GetIntersection(vDir, vOuter);

    LineStart.vDir = lat0;
    LineStart.vPoint = c0;
    fLeft = row.fLeft;
    fRight = row.fRight;
    fY = row.fY;
    fLatY = row.fLatY;
    fInvR = row.fInvRadius;
    // The row's fAZ counts from its own area's start, and base lifts it to the course odometer.
    fStartOdo = row.fAZ + base;
}

void CSection::GetPair(CSection* a, CSection* b, SSectionData const& row, float base,
                       SSectionData const& next) {
    a->Set(row, base, next);
    *b = *a;
    // There is no third row, so the directions copied from the first section stay.
    geo::CVector2 const c1{next.fZ, next.fX};
    geo::CVector2 const lat1{next.fLatZ, next.fLatX};
    b->LineStart.vDir = lat1;
    b->LineStart.vPoint = c1;
    b->LineLeft.vPoint = c1 + lat1 * a->fLeft;
    b->LineRight.vPoint = c1 + lat1 * a->fRight;
    b->vOuter = a->vOuterProj;
    // Repeats the first section's outer step: from 0 to 100 on the first, the second ends at 200.
    b->vOuterProj = a->vOuterProj * 2.0f - a->vOuter;
    b->fLeft = next.fLeft;
    b->fRight = next.fRight;
    b->fY = next.fY;
    b->fLatY = next.fLatY;
    b->fInvR = next.fInvRadius;
    b->fStartOdo = base + next.fAZ;
}

}  // namespace vx
