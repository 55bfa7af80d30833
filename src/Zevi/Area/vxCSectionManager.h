#pragma once

#include "Geo/geoCVector2.h"
#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/Area/vxCSection.h"
#include "Zevi/Area/vxSFirstPoint.h"

namespace vx {

// A section a few areas away: its area, its index there and a fraction within it.
struct SSectInfo {
    SAreaData const* pArea = nullptr;
    int nSect = 0;
    float fRate = 0.0f;
};

// The four sections of the centre line around a car (previous, current, next, the one after),
// moved along as the car advances or backs up, across area boundaries through the race's area
// processor.
class CSectionManager {
public:
    CSection Sect[4];
    float fSigmaAZMax = 0.0f;                 // mm, course odometer of the current area's start
    CAreaProcessorBase* pAreaProc = nullptr;  // the race's, not owned
    SAreaProcessorInfo AreaInfo;
    int nSectCur = 0;                         // current section within the current area

    void Init(CAreaProcessorBase& proc);
    // Places the window; returns the odometer within the start area.
    float SetFirst(SFirstPoint const& first);
    void Set_Sections();
    // Crosses at most one area boundary when the section index left the current area.
    void Cover_PrevOrNext();
    // Moves the window by a course odometer (at most two sections per call).
    void Drive(float courseOdo);
    // Moves the window by the sides of a world point (z, x) against the start lines.
    void Drive(geo::CVector2 const& q);
    // 0, 1 or 2: which of the sections 0..2 holds the odometer or point.
    int GetPrevCur_OfNeighbor(float courseOdo) const;
    int GetPrevCur_OfNeighbor(geo::CVector2 const& q) const;
    EJctState GetJctState() const;
    SSectInfo GetSectInfo_InterArea(int k) const;
    SSectInfo GetSectInfo_InterArea(float courseOdo) const;
    SPathInfo GetPathInfo_InterArea(float courseOdo) const;

    SAreaData const* GetArea() const { return AreaInfo.pArea; }

private:
    // Row r counted from the current area's first row (negative into the previous area, from
    // the section count on into the next), with the course odometer of its area's start. False
    // when the course has no such row.
    bool GetRelRow(int r, SSectionData const** row, float* base) const;
};

}  // namespace vx
