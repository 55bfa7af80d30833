#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// Walks a copy of a car's area info through the areas around it, for queries that look a few
// areas away. The car's own info and the processor stay as they are: with the free-run
// processor, whose moves change the processor itself, the first step takes its chosen areas and
// further steps follow the areas' own links.
class CAreaWalker {
public:
    CAreaWalker(CAreaProcessorBase& proc, SAreaProcessorInfo const& info);

    SAreaData const* Now() const { return Info.pArea; }
    SAreaProcessorInfo const& GetInfo() const { return Info; }
    SAreaData const* Prev() const;
    SAreaData const* Next() const;
    // The next area as far as it is known (null while undecided).
    SAreaData const* Refer() const;
    // False (and nothing changes) when there is no area to step to.
    bool StepPrev();
    bool StepNext();

private:
    CAreaProcessorBase* pProc;
    SAreaProcessorInfo Info;
    bool bFree;
    int nSteps = 0;  // steps taken so far (the free run's own choices apply only at the start)
};

}  // namespace vx
