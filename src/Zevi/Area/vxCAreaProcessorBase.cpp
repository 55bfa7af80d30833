/*
 * Supplies defaults for processors without a decision point or a list, and finds the junction
 * blocks beside a car's area. The lookup asks the derived class for the areas behind, at and ahead
 * of the car, then reads the block from the road that is not driven.
 */
#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

float CAreaProcessorBase::GetDecideOdo(SAreaProcessorInfo const&, float) const {
    return NO_ODO;
}

float CAreaProcessorBase::GetDecidePrepOdo(SAreaProcessorInfo const&, float) const {
    return NO_ODO;
}

float CAreaProcessorBase::GetLZ(SPathInfo const&) const {
    return 0.0f;
}

float CAreaProcessorBase::GetMaxLZ() const {
    return NO_ODO;
}

SJctBlockDisp CAreaProcessorBase::GetInfoJctBlockDisp(SAreaProcessorInfo const& info) const {
    SJctBlockDisp out;
    SAreaData const* now = GetAreaNow(info);
    if (now == nullptr) {
        return out;
    }
    SAreaData const* prev = GetAreaPrev(info);
    SAreaData const* next = ReferAreaNext(info);

    if (now->pPrev2 != nullptr) {
        // A merge at the start of this area: the block of the road that joins.
        SAreaData const* partner = (prev == now->pPrev) ? now->pPrev2 : now->pPrev;
        out.ePrev = partner != nullptr ? partner->eBlockMerge : EJctBlockId_NONE;
    } else if (prev != nullptr) {
        // The previous area may have split: if this area is its pNext, the road not taken is
        // pNext2.
        SAreaData const* other = (now == prev->pNext) ? prev->pNext2 : prev->pNext;
        out.ePrev = other != nullptr ? other->eBlockNotTaken : EJctBlockId_NONE;
    }

    // While the next area is undecided, eNext stays NONE and ePrev is still reported.
    if (next == nullptr) {
        return out;
    }
    if (now->pNext2 != nullptr) {
        SAreaData const* other = (next == now->pNext) ? now->pNext2 : now->pNext;
        out.eNext = other != nullptr ? other->eBlockNotTaken : EJctBlockId_NONE;
    } else {
        // Without a split here, another road may join at the start of the next area.
        SAreaData const* other = (now == next->pPrev) ? next->pPrev2 : next->pPrev;
        out.eNext = other != nullptr ? other->eBlockMerge : EJctBlockId_NONE;
    }
    return out;
}

}  // namespace vx
