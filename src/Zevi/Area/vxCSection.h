#pragma once

#include "Geo/geoCVector2.h"
#include "Zevi/Area/vxAreaRecords.h"
#include "Zevi/vxCLine2D.h"

namespace vx {

// One section of the centre line, from a row to the following row, as plane geometry ready for
// the position tracker. Plane vectors are (z, x); lengths mm.
class CSection {
public:
    CLine2D LineLeft;     // this row's left edge point towards the next row's
    CLine2D LineRight;
    geo::CVector2 vDir;   // unit, this row's centre towards the next row's
    // This row's centre plus its lateral unit times twice the wider of the two rows' roads, and
    // where the line through it along vDir meets the next row's lateral line: the outer line
    // towards which lateral directions fan.
    geo::CVector2 vOuter;
    geo::CVector2 vOuterProj;
    CLine2D LineStart;    // this row's lateral unit and centre
    float fLeft = 0.0f;   // row values, copied
    float fRight = 0.0f;
    float fY = 0.0f;
    float fLatY = 0.0f;
    float fInvR = 0.0f;
    float fStartOdo = 0.0f;  // course odometer of this row (mm)

    CSection();

    void Set(SSectionData const& row, float base, SSectionData const& next);
    // a from the row pair; b the section after it, built from a alone.
    static void GetPair(CSection* a, CSection* b, SSectionData const& row, float base,
                        SSectionData const& next);

    geo::CVector2 Center() const { return LineStart.vPoint; }
    geo::CVector2 Lateral() const { return LineStart.vDir; }
    // Signed side of a point against the start line: negative behind it.
    float Side(geo::CVector2 const& q) const { return LineStart.vDir.Cross(q - LineStart.vPoint); }
};

// A plane vector scaled to unit length; a zero vector stays zero.
geo::CVector2 Normalize2(geo::CVector2 const& v);

}  // namespace vx
