/*
 * Drives a list once from front to back and uses the areas' own links where the list has no
 * neighbour to offer. GetFirstInfo places a car by list position, and each move asks the matching
 * getter first, so it lands on the area that getter names. Init has to run before the rest, since
 * it sets the list and its count.
 */
#include "Zevi/Area/vxCAreaProcessorStraight.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"

#include <algorithm>

namespace vx {

void CAreaProcessorStraight::Init(SAreaData const* const* list) {
    pList = list;
    nArea = CountList(list);
}

float CAreaProcessorStraight::GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                                           float odo) const {
    if (nArea == 0) {
        *info = {nullptr, 0};
        return 0.0f;
    }
    int i = std::min(std::max(info->nIndex, 0), nArea - 1);
    while (i < nArea && pList[i] != area) {
        ++i;
    }
    if (i == nArea) {
        *info = {pList[0], 0};
        return 0.0f;
    }
    // Each area passed takes its length off the odometer: with lengths 100 and 200, 150 from the
    // first area becomes 50 in the second.
    while (odo >= pList[i]->fLength) {
        odo -= pList[i]->fLength;
        ++i;
        if (i == nArea) {
            *info = {pList[nArea - 1], nArea - 1};
            return 0.0f;
        }
    }
    *info = {pList[i], i};
    return odo;
}

SAreaData const* CAreaProcessorStraight::GetAreaNow(SAreaProcessorInfo const& info) const {
    return info.pArea;
}

SAreaData const* CAreaProcessorStraight::GetAreaPrev(SAreaProcessorInfo const& info) const {
    // Index 0 has no predecessor in the list. With an empty list this test holds for every index,
    // so the list is not read.
    if (info.nIndex < 1 || info.nIndex > nArea - 1) {
        return info.pArea != nullptr ? info.pArea->pPrev : nullptr;
    }
    return pList[info.nIndex - 1];
}

SAreaData const* CAreaProcessorStraight::GetAreaNext(SAreaProcessorInfo const& info) const {
    // Only indices 0 to nArea - 2 have a successor in the list.
    if (info.nIndex < 0 || info.nIndex > nArea - 2) {
        return info.pArea != nullptr ? info.pArea->pNext : nullptr;
    }
    return pList[info.nIndex + 1];
}

SAreaData const* CAreaProcessorStraight::ReferAreaNext(SAreaProcessorInfo const& info) const {
    return GetAreaNext(info);
}

void CAreaProcessorStraight::MoveToPrev(SAreaProcessorInfo& info) {
    SAreaData const* prev = GetAreaPrev(info);
    if (prev == nullptr) {
        return;  // nothing before the first area: the car stays where it is
    }
    info.pArea = prev;
    // The index keeps counting outside the list, to -1 or nArea for example. That makes the
    // getters use links there, and stepping back brings it into the list's range again.
    info.nIndex -= 1;
}

void CAreaProcessorStraight::MoveToNext(SAreaProcessorInfo& info) {
    SAreaData const* next = GetAreaNext(info);
    if (next == nullptr) {
        return;  // nothing after the last area
    }
    info.pArea = next;
    info.nIndex += 1;
}

float CAreaProcessorStraight::GetLZ(SPathInfo const& path) const {
    return ListLZ(pList, nArea, path);
}

float CAreaProcessorStraight::GetMaxLZ() const {
    return ListMaxLZ(pList, nArea);
}

}  // namespace vx
