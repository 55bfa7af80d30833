#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"
#include "Zevi/Area/vxCSectionManager.h"

namespace vx {

// One quad of road surface: the left and right edge of one row, then the right and left edge of
// the next row (world mm).
struct SRoadPoly {
    geo::CVector3 v[4];
};

// A car's course-relative position: converts between world points and the course odometer with
// the lateral position PX (mm right of travel, measured from the smooth centre spline through the
// section start points). SX is the lateral distance from the straight chord between rows:
// SX = PX + the spline's offset from the chord.
class CSlit : public CSectionManager {
public:
    float fT = 0.0f;             // fraction within the current section
    float fSplineOfs = 0.0f;     // mm, centre spline's offset from the chord along vLateral
    geo::CVector2 vChord;        // chord point at fT
    geo::CVector2 vLateral;      // unit lateral direction at the tracked point
    geo::CVector2 vPos;          // tracked point (z, x)
    float fSX = 0.0f;            // mm
    float fPX = 0.0f;            // mm
    float fOdo = 0.0f;           // course odometer, mm
    float fSXLeft = 0.0f;        // edges of the road along vLateral, mm
    float fSXRight = 0.0f;
    float fPXLeft = 0.0f;
    float fPXRight = 0.0f;
    float fY = 0.0f;             // road height under the tracked point, mm
    float fInvR = 0.0f;          // 1/mm
    geo::CVector2 vTangent;      // unit direction of travel
    geo::CAngle aPhi;            // heading: from world +z towards +x

    void SetFirst(SFirstPoint const& first);
    void SetFirst(SAreaData const* area, float odo, float base, float px);
    void Consist(float odo, float px);
    void Consist(geo::CVector2 const& q);
    void MoveSX(float sx);

    float GetSXLeft();
    float GetSXRight();
    float GetY();
    float GetInvR();
    geo::CVector2 GetTangent();
    geo::CVector2 Get_SplinePos(float t) const;
    geo::CVector3 GetN() const;
    geo::CMatrix GetMatrix() const;
    float GetPXCompensationRate(float d) const;
    geo::CVector2 OdoPX2World_OfNeighbor(float odo, float px) const;
    geo::CVector3 OdoSX2World(float odo, float sx) const;
    STouchInfo GetTouchInfo_OfNeighbor(geo::CVector2 const& q) const;
    int GetHit_OfNeighbor(geo::CVector2* push, geo::CVector2* normal,
                          geo::CVector2 const& q) const;
    void GetTenRivalLine(geo::CVector3* left, geo::CVector3* right, float d) const;
    float GetApproxInvR_Sporadically(float a, float h) const;
    EAreaId GetAreaId_Next() const;
    SFirstPoint GetFirstPoint(float odo, float px) const;
    int GetNeighborPolygon(SRoadPoly* polys, int max, float ahead, float behind) const;

    float GetAZ() const { return fOdo - fSigmaAZMax; }

protected:
    // The chord point, lateral direction and spline offset at fraction t of the section pair
    // (k, k + 1), the lateral carried from section k onto the next start line.
    struct SPairPoint {
        float t = 0.0f;
        geo::CVector2 c;
        geo::CVector2 L;
        float fOffset = 0.0f;
    };
    SPairPoint PairAt(int k, float t, geo::CVector2 const* D) const;
    // t, chord point, the lateral direction towards the outer line and SX of a world point in the
    // section pair (k, k + 1).
    SPairPoint PairFromPoint(int k, geo::CVector2 const& q, float* sx) const;
    float PairRate(int k, float odo) const;
    float SplineOffset(int k, float t, geo::CVector2 const& c, geo::CVector2 const& D) const;
    geo::CVector2 SplinePoint(int k, float t) const;
    // Centre-line point at a course odometer anywhere on the known course.
    geo::CVector2 CenterAt(float odo) const;
    void UpdateAux();
    float HeightAt(float t, float sx) const;
};

}  // namespace vx
