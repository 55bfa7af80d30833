/*
 * Follows the links between areas instead of a list, with one flag choosing which link to prefer.
 * Every step, whether a query, a move or a placement, goes through PrevOf and NextOf, so they all
 * agree on the road. A car's position lies entirely in the info's area pointer; the index is
 * written as 0 and moving a car leaves the processor unchanged.
 */
#include "Zevi/Area/vxCAreaProcessorUniDirectional.h"

namespace vx {

namespace {

// A placement walks at most this many areas; a road of areas without length ends it here.
constexpr int WALK_MAX = 1024;

}  // namespace

void CAreaProcessorUniDirectional::Init(int flag) {
    nFlag = flag == 1 ? 1 : 0;
}

EJctOperation CAreaProcessorUniDirectional::GetJctOperation() const {
    return nFlag == 1 ? EJctOperation_OneWaySecond : EJctOperation_OneWayFirst;
}

SAreaData const* CAreaProcessorUniDirectional::PrevOf(SAreaData const* area) const {
    if (area == nullptr) {
        return nullptr;
    }
    // The second link is optional: without one the first is taken, so the road does not end at an
    // area that has no branch.
    return (nFlag == 1 && area->pPrev2 != nullptr) ? area->pPrev2 : area->pPrev;
}

SAreaData const* CAreaProcessorUniDirectional::NextOf(SAreaData const* area) const {
    if (area == nullptr) {
        return nullptr;
    }
    return (nFlag == 1 && area->pNext2 != nullptr) ? area->pNext2 : area->pNext;
}

float CAreaProcessorUniDirectional::GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                                                 float odo) const {
    // One counter serves both loops, so the limit covers the whole placement.
    int steps = 0;
    while (area != nullptr && odo < 0.0f && steps++ < WALK_MAX) {
        SAreaData const* prev = PrevOf(area);
        if (prev == nullptr) {
            odo = 0.0f;
            break;
        }
        area = prev;
        // The length added is that of the area just entered: -30 with a previous area of 100
        // becomes 70 in it.
        odo += area->fLength;
    }
    while (area != nullptr && odo >= area->fLength && steps++ < WALK_MAX) {
        SAreaData const* next = NextOf(area);
        if (next == nullptr) {
            // At the road's end the odometer is held at the last area's far edge.
            odo = area->fLength;
            break;
        }
        odo -= area->fLength;
        area = next;
    }
    *info = {area, 0};
    return odo;
}

SAreaData const* CAreaProcessorUniDirectional::GetAreaNow(SAreaProcessorInfo const& info) const {
    return info.pArea;
}

SAreaData const* CAreaProcessorUniDirectional::GetAreaPrev(SAreaProcessorInfo const& info) const {
    return PrevOf(info.pArea);
}

SAreaData const* CAreaProcessorUniDirectional::GetAreaNext(SAreaProcessorInfo const& info) const {
    return NextOf(info.pArea);
}

SAreaData const* CAreaProcessorUniDirectional::ReferAreaNext(
    SAreaProcessorInfo const& info) const {
    return NextOf(info.pArea);
}

void CAreaProcessorUniDirectional::MoveToPrev(SAreaProcessorInfo& info) {
    SAreaData const* prev = PrevOf(info.pArea);
    // At a dead end the info stays untouched, so a caller can tell by the unchanged area pointer.
    if (prev != nullptr) {
        info = {prev, 0};
    }
}

void CAreaProcessorUniDirectional::MoveToNext(SAreaProcessorInfo& info) {
    SAreaData const* next = NextOf(info.pArea);
    if (next != nullptr) {
        info = {next, 0};
    }
}

}  // namespace vx
