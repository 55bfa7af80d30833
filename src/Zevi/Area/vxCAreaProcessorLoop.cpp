/*
 * Treats the course as a ring: index arithmetic wraps at both ends of the list, so a non-empty
 * list has an area before and after each one. Init must run first, because the other methods work
 * from the pointer and count it stores. GetFirstInfo turns an area and an odometer into a list
 * index plus the distance left inside that area, and the moves then keep index and area pointer in
 * step. The free list functions are shared with the straight processor.
 */
#include "Zevi/Area/vxCAreaProcessorLoop.h"

#include <algorithm>
#include <cmath>

namespace vx {

int CountList(SAreaData const* const* list) {
    int n = 0;
    while (list != nullptr && list[n] != nullptr) {
        ++n;
    }
    return n;
}

float ListLZ(SAreaData const* const* list, int count, SPathInfo const& path) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The first match wins, so an area listed twice reports the distance of its earlier place.
        // With lengths 100 and 200, fAZ 50 in the second area gives 150.
        if (list[i] == path.pArea) {
            return sum + path.fAZ;
        }
        sum += list[i]->fLength;
    }
    return 0.0f;
}

float ListMaxLZ(SAreaData const* const* list, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += list[i]->fLength;
    }
    return sum;
}

void CAreaProcessorLoop::Init(SAreaData const* const* list) {
    pList = list;
    nArea = CountList(list);
}

int CAreaProcessorLoop::PrevIndex(int index) const {
    return index < 1 ? nArea - 1 : index - 1;
}

int CAreaProcessorLoop::NextIndex(int index) const {
    return index < nArea - 1 ? index + 1 : 0;
}

float CAreaProcessorLoop::GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                                       float odo) const {
    if (nArea == 0) {
        *info = {nullptr, 0};
        return 0.0f;
    }
    // The incoming index is only a hint, clamped into the list. The search goes round once from
    // there, so a repeated area resolves to its place at or after the hint; an area not found
    // leaves index 0.
    int const start = std::min(std::max(info->nIndex, 0), nArea - 1);
    int c = 0;
    for (int k = 0; k < nArea; ++k) {
        int const i = (start + k) % nArea;
        if (pList[i] == area) {
            c = i;
            break;
        }
    }
    // Whole laps are taken off first, so that a far odometer (or a list of areas without length)
    // cannot keep the walk going.
    float const lap = ListMaxLZ(pList, nArea);
    if (!(lap > 0.0f)) {
        *info = {pList[c], c};
        return odo;
    }
    if (odo >= lap) {
        odo = std::fmod(odo, lap);
    }
    // With lengths 100 and 200, starting in the second at 550: one lap of 300 comes off, 250
    // passes the second area's end, and the result is the first area at 50.
    while (odo >= pList[c]->fLength) {
        odo -= pList[c]->fLength;
        c = NextIndex(c);
    }
    *info = {pList[c], c};
    return odo;
}

SAreaData const* CAreaProcessorLoop::GetAreaNow(SAreaProcessorInfo const& info) const {
    return info.pArea;
}

SAreaData const* CAreaProcessorLoop::GetAreaPrev(SAreaProcessorInfo const& info) const {
    return nArea == 0 ? nullptr : pList[PrevIndex(info.nIndex)];
}

SAreaData const* CAreaProcessorLoop::GetAreaNext(SAreaProcessorInfo const& info) const {
    return nArea == 0 ? nullptr : pList[NextIndex(info.nIndex)];
}

SAreaData const* CAreaProcessorLoop::ReferAreaNext(SAreaProcessorInfo const& info) const {
    return GetAreaNext(info);
}

void CAreaProcessorLoop::MoveToPrev(SAreaProcessorInfo& info) {
    if (nArea == 0) {
        return;
    }
    info.nIndex = PrevIndex(info.nIndex);
    info.pArea = pList[info.nIndex];
}

void CAreaProcessorLoop::MoveToNext(SAreaProcessorInfo& info) {
    if (nArea == 0) {
        return;
    }
    info.nIndex = NextIndex(info.nIndex);
    info.pArea = pList[info.nIndex];
}

float CAreaProcessorLoop::GetLZ(SPathInfo const& path) const {
    return ListLZ(pList, nArea, path);
}

float CAreaProcessorLoop::GetMaxLZ() const {
    return ListMaxLZ(pList, nArea);
}

}  // namespace vx
