#include "Zevi/Area/vxCAreaWalker.h"

namespace vx {

CAreaWalker::CAreaWalker(CAreaProcessorBase& proc, SAreaProcessorInfo const& info)
    : pProc(&proc), Info(info), bFree(proc.GetJctOperation() == EJctOperation_FreeRun) {}

SAreaData const* CAreaWalker::Prev() const {
    if (bFree && nSteps != 0) {
        return Info.pArea != nullptr ? Info.pArea->pPrev : nullptr;
    }
    return pProc->GetAreaPrev(Info);
}

SAreaData const* CAreaWalker::Next() const {
    if (bFree && nSteps != 0) {
        return Info.pArea != nullptr ? Info.pArea->pNext : nullptr;
    }
    return pProc->GetAreaNext(Info);
}

SAreaData const* CAreaWalker::Refer() const {
    if (bFree && nSteps != 0) {
        return Next();
    }
    return pProc->ReferAreaNext(Info);
}

bool CAreaWalker::StepPrev() {
    SAreaData const* prev = Prev();
    if (prev == nullptr) {
        return false;
    }
    if (bFree) {
        Info = {prev, 0};
    } else {
        SAreaProcessorInfo moved = Info;
        pProc->MoveToPrev(moved);
        // Where the processor keeps nothing further back, the area's own link is followed.
        Info = moved.pArea == prev ? moved : SAreaProcessorInfo{prev, Info.nIndex - 1};
    }
    ++nSteps;
    return true;
}

bool CAreaWalker::StepNext() {
    SAreaData const* next = Next();
    if (next == nullptr) {
        return false;
    }
    if (bFree) {
        Info = {next, 0};
    } else {
        if (pProc->ReferAreaNext(Info) == nullptr) {
            // An undecided branch: looking ahead must not decide it, so the walk follows the
            // area's own first link without moving the processor.
            Info = {next, Info.nIndex + 1};
        } else {
            SAreaProcessorInfo moved = Info;
            pProc->MoveToNext(moved);
            Info = moved.pArea == next ? moved : SAreaProcessorInfo{next, Info.nIndex + 1};
        }
    }
    ++nSteps;
    return true;
}

}  // namespace vx
