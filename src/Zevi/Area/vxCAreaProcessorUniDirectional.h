#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// A one-way road that always takes the first branches, or always the second ones.
class CAreaProcessorUniDirectional : public CAreaProcessorBase {
public:
    // flag 0: first branches, 1: second branches.
    void Init(int flag);

    float GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area, float odo) const override;
    SAreaData const* GetAreaNow(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaPrev(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaNext(SAreaProcessorInfo const& info) const override;
    SAreaData const* ReferAreaNext(SAreaProcessorInfo const& info) const override;
    void MoveToPrev(SAreaProcessorInfo& info) override;
    void MoveToNext(SAreaProcessorInfo& info) override;
    EJctOperation GetJctOperation() const override;

private:
    SAreaData const* PrevOf(SAreaData const* area) const;
    SAreaData const* NextOf(SAreaData const* area) const;

    int nFlag = 0;
};

}  // namespace vx
