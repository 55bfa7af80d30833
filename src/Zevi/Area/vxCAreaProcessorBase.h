#pragma once

#include "Zevi/Area/vxSAreaData.h"

#include <cstdint>

namespace vx {

// A car's place in the area sequence of its processor.
struct SAreaProcessorInfo {
    SAreaData const* pArea = nullptr;
    int32_t nIndex = 0;  // index in the processor's list; 0 for processors without a list
};

// An area and an odometer within it (mm).
struct SPathInfo {
    SAreaData const* pArea = nullptr;
    float fAZ = 0.0f;
};

// The two junction blocks around a car's area: behind it and ahead of it.
struct SJctBlockDisp {
    EJctBlockId ePrev = EJctBlockId_NONE;
    EJctBlockId eNext = EJctBlockId_NONE;
};

// Which area precedes and follows the one a car is in. One processor serves every car of a race;
// each car keeps its own SAreaProcessorInfo.
class CAreaProcessorBase {
public:
    static constexpr float NO_ODO = 3.4028235e38f;

    virtual ~CAreaProcessorBase() = default;

    // Places a new car in (or after) the given area; returns the odometer within the chosen area.
    virtual float GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                               float odo) const = 0;
    virtual SAreaData const* GetAreaNow(SAreaProcessorInfo const& info) const = 0;
    virtual SAreaData const* GetAreaPrev(SAreaProcessorInfo const& info) const = 0;
    // Never null for a well-formed course.
    virtual SAreaData const* GetAreaNext(SAreaProcessorInfo const& info) const = 0;
    // Null while the next area is not decided.
    virtual SAreaData const* ReferAreaNext(SAreaProcessorInfo const& info) const = 0;
    virtual void MoveToPrev(SAreaProcessorInfo& info) = 0;
    virtual void MoveToNext(SAreaProcessorInfo& info) = 0;
    virtual EJctOperation GetJctOperation() const = 0;
    virtual float GetDecideOdo(SAreaProcessorInfo const& info, float base) const;
    virtual float GetDecidePrepOdo(SAreaProcessorInfo const& info, float base) const;
    // Odometer of a path from the start of the processor's list (mm).
    virtual float GetLZ(SPathInfo const& path) const;
    virtual float GetMaxLZ() const;

    SJctBlockDisp GetInfoJctBlockDisp(SAreaProcessorInfo const& info) const;
};

}  // namespace vx
