/*
 * Moves one car through linked areas and lets its side of the road pick the branch. BranchFreely
 * stores a choice near either end, GetAreaNext and GetAreaPrev prefer it to the first link, and a
 * move uses it up. The position lives in pNow; the caller's info is only written from it.
 */
#include "Zevi/Area/vxCAreaProcessorFreeRun.h"

namespace vx {

void CAreaProcessorFreeRun::Init(SAreaData const* area) {
    pNow = area;
    pPrevChosen = nullptr;
    pNextChosen = nullptr;
}

float CAreaProcessorFreeRun::GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                                          float odo) const {
    *info = {pNow, 0};
    float const length = area != nullptr ? area->fLength : 0.0f;
    // In an area of 100000 mm an odometer of 95000 becomes 70000, and 5000 becomes 30000.
    if (odo > length - PLACE_MARGIN) {
        return length - PLACE_MARGIN;
    }
    if (odo < PLACE_MARGIN) {
        return PLACE_MARGIN;
    }
    return odo;
}

SAreaData const* CAreaProcessorFreeRun::GetAreaNow(SAreaProcessorInfo const&) const {
    return pNow;
}

SAreaData const* CAreaProcessorFreeRun::GetAreaPrev(SAreaProcessorInfo const&) const {
    if (pPrevChosen != nullptr) {
        return pPrevChosen;
    }
    return pNow != nullptr ? pNow->pPrev : nullptr;
}

SAreaData const* CAreaProcessorFreeRun::GetAreaNext(SAreaProcessorInfo const&) const {
    if (pNextChosen != nullptr) {
        return pNextChosen;
    }
    return pNow != nullptr ? pNow->pNext : nullptr;
}

SAreaData const* CAreaProcessorFreeRun::ReferAreaNext(SAreaProcessorInfo const&) const {
    return pNextChosen;
}

// A move before any choice was made takes the area's own first link, so the car never ends up
// without an area; with no link at all it stays.
void CAreaProcessorFreeRun::MoveToNext(SAreaProcessorInfo& info) {
    SAreaData const* next = GetAreaNext(info);
    if (next == nullptr) {
        return;
    }
    // Backing up then returns to the area just left, even where two roads merge. The old forward
    // choice belonged to that area and has to go.
    pPrevChosen = pNow;
    pNow = next;
    pNextChosen = nullptr;
    info = {pNow, 0};
}

void CAreaProcessorFreeRun::MoveToPrev(SAreaProcessorInfo& info) {
    SAreaData const* prev = GetAreaPrev(info);
    if (prev == nullptr) {
        return;
    }
    pNextChosen = pNow;
    pNow = prev;
    pPrevChosen = nullptr;
    info = {pNow, 0};
}

void CAreaProcessorFreeRun::BranchFreely(float odo, float lateral) {
    if (pNow == nullptr) {
        return;
    }
    bool const second = !(lateral < 0.0f);
    if (odo > pNow->fLength - CHOICE_REACH) {
        // The first choice holds, so changing sides near the end does not swap the branch.
        if (pNextChosen == nullptr) {
            pNextChosen = (second && pNow->pNext2 != nullptr) ? pNow->pNext2 : pNow->pNext;
        }
    } else if (odo >= CHOICE_REACH) {
        // Back in the middle both choices are forgotten, and the next approach decides anew.
        pPrevChosen = nullptr;
        pNextChosen = nullptr;
    } else if (pPrevChosen == nullptr) {
        pPrevChosen = (second && pNow->pPrev2 != nullptr) ? pNow->pPrev2 : pNow->pPrev;
    }
}

}  // namespace vx
