#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// Free driving of the developers' map runner: the branch is chosen by the car's side of the road
// near an area's end (or start, when backing up). Its state belongs to one car.
class CAreaProcessorFreeRun : public CAreaProcessorBase {
public:
    static constexpr float CHOICE_REACH = 15000.0f;  // mm from an area end where choices are made
    static constexpr float PLACE_MARGIN = 30000.0f;  // mm kept from the area ends at placement

    void Init(SAreaData const* area);

    float GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area, float odo) const override;
    SAreaData const* GetAreaNow(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaPrev(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaNext(SAreaProcessorInfo const& info) const override;
    SAreaData const* ReferAreaNext(SAreaProcessorInfo const& info) const override;
    void MoveToPrev(SAreaProcessorInfo& info) override;
    void MoveToNext(SAreaProcessorInfo& info) override;
    EJctOperation GetJctOperation() const override { return EJctOperation_FreeRun; }

    // odo: the car's odometer within its area; lateral: its distance from the section chord.
    void BranchFreely(float odo, float lateral);

private:
    SAreaData const* pNow = nullptr;
    SAreaData const* pPrevChosen = nullptr;
    SAreaData const* pNextChosen = nullptr;
};

}  // namespace vx
