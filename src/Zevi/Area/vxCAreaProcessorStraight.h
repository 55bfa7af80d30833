#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// A fixed list of areas driven once; before and after the list the areas' own links apply.
class CAreaProcessorStraight : public CAreaProcessorBase {
public:
    // Takes a null-terminated list, kept by pointer.
    void Init(SAreaData const* const* list);

    float GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area, float odo) const override;
    SAreaData const* GetAreaNow(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaPrev(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaNext(SAreaProcessorInfo const& info) const override;
    SAreaData const* ReferAreaNext(SAreaProcessorInfo const& info) const override;
    void MoveToPrev(SAreaProcessorInfo& info) override;
    void MoveToNext(SAreaProcessorInfo& info) override;
    EJctOperation GetJctOperation() const override { return EJctOperation_Straight; }
    float GetLZ(SPathInfo const& path) const override;
    float GetMaxLZ() const override;

private:
    SAreaData const* const* pList = nullptr;
    int nArea = 0;
};

}  // namespace vx
