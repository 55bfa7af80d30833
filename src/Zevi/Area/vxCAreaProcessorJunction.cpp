#include "Zevi/Area/vxCAreaProcessorJunction.h"

#include <algorithm>

namespace vx {

bool CAreaProcessorJunction::Append(SAreaData const* area) {
    if (area == nullptr || nChain >= CHAIN_MAX) {
        return false;
    }
    apChain[nChain++] = area;
    return true;
}

void CAreaProcessorJunction::Extend() {
    // Bounded by the chain's room: a course whose areas loop without a branch ends here too.
    while (nChain > 0 && Last()->pNext2 == nullptr && Append(Last()->pNext)) {
    }
}

void CAreaProcessorJunction::Init(SAreaData const* area) {
    nChain = 0;
    if (area == nullptr) {
        return;
    }
    // Without a previous area the chain starts at the area itself.
    Append(area->pPrev);
    Append(area);
    Extend();
}

float CAreaProcessorJunction::GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area,
                                           float odo) const {
    if (nChain == 0) {
        *info = {nullptr, 0};
        return 0.0f;
    }
    int i = nChain - 1;
    while (i >= 0 && apChain[i] != area) {
        --i;
    }
    if (i < 0) {
        i = nChain - 1;
    }
    *info = {apChain[i], i};
    float const high = (area != nullptr ? area->fLength : apChain[i]->fLength) - 10.0f;
    return std::min(std::max(odo, 0.0f), high);
}

SAreaData const* CAreaProcessorJunction::GetAreaNow(SAreaProcessorInfo const& info) const {
    return info.pArea;
}

SAreaData const* CAreaProcessorJunction::GetAreaPrev(SAreaProcessorInfo const& info) const {
    if (info.nIndex < 1 || info.nIndex > nChain) {
        // Before the chain's start the area's own link is all there is.
        return info.pArea != nullptr ? info.pArea->pPrev : nullptr;
    }
    return apChain[info.nIndex - 1];
}

SAreaData const* CAreaProcessorJunction::GetAreaNext(SAreaProcessorInfo const& info) const {
    if (info.nIndex + 1 >= nChain || info.nIndex < 0) {
        // At the chain's end (and beyond it) the area's own first link.
        return info.pArea != nullptr ? info.pArea->pNext : nullptr;
    }
    return apChain[info.nIndex + 1];
}

SAreaData const* CAreaProcessorJunction::ReferAreaNext(SAreaProcessorInfo const& info) const {
    if (info.nIndex + 1 >= nChain || info.nIndex < 0) {
        return nullptr;
    }
    return apChain[info.nIndex + 1];
}

void CAreaProcessorJunction::MoveToPrev(SAreaProcessorInfo& info) {
    if (info.nIndex < 1 || info.nIndex > nChain) {
        return;  // nothing is kept before the chain's first area
    }
    info.nIndex -= 1;
    info.pArea = apChain[info.nIndex];
}

void CAreaProcessorJunction::MoveToNext(SAreaProcessorInfo& info) {
    if (info.nIndex + 1 >= nChain) {
        // Driven into an undecided branch: it takes the first branch, as far as the chain has
        // room; a full chain keeps the car where it is.
        if (nChain == 0 || !Append(Last()->pNext)) {
            return;
        }
        Extend();
    }
    info.nIndex += 1;
    info.pArea = apChain[info.nIndex];
}

float CAreaProcessorJunction::SumTo(SAreaProcessorInfo const& info, float base) const {
    float sum = base;
    for (int i = std::max(info.nIndex, 0); i <= nChain - 2; ++i) {
        sum += apChain[i]->fLength;
    }
    return sum;
}

float CAreaProcessorJunction::GetDecideOdo(SAreaProcessorInfo const& info, float base) const {
    if (nChain == 0) {
        return NO_ODO;
    }
    return SumTo(info, base) + Last()->fDecideAZ;
}

float CAreaProcessorJunction::GetDecidePrepOdo(SAreaProcessorInfo const& info, float base) const {
    if (nChain == 0) {
        return NO_ODO;
    }
    return SumTo(info, base) + Last()->fDecidePrepAZ;
}

void CAreaProcessorJunction::DecideBranch(bool second) {
    if (nChain == 0) {
        return;
    }
    SAreaData const* last = Last();
    SAreaData const* chosen = (second && last->pNext2 != nullptr) ? last->pNext2 : last->pNext;
    Append(chosen);
    Extend();
}

void CAreaProcessorJunction::DecideBranch(float s) {
    if (nChain == 0) {
        return;
    }
    DecideBranch(Last()->fDecideSplit < s);
}

int CAreaProcessorJunction::JudgeBranch(int index, float odo, float s) {
    if (nChain == 0 || index < nChain - 1) {
        return 0;
    }
    if (Last()->pNext2 == nullptr) {
        Extend();
    } else if (odo >= Last()->fDecideAZ) {
        DecideBranch(Last()->fDecideSplit < s);
    }
    return 0;
}

void CAreaProcessorJunction::ForwardToNextBranchArea() {
    Extend();
}

void CAreaProcessorJunction::GetDecideLine(geo::CVector3* left, geo::CVector3* right,
                                           geo::CVector3* point) const {
    if (nChain == 0) {
        *left = *right = *point = geo::CVector3{};
        return;
    }
    Last()->GetCPLineApprox(left, right, point, Last()->fDecideAZ, Last()->fDecideSplit);
}

}  // namespace vx
