#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// A closed list of areas driven round and round; the four cities are loops of one area.
class CAreaProcessorLoop : public CAreaProcessorBase {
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
    EJctOperation GetJctOperation() const override { return EJctOperation_Loop; }
    float GetLZ(SPathInfo const& path) const override;
    float GetMaxLZ() const override;

    int GetAreaCount() const { return nArea; }

private:
    int PrevIndex(int index) const;
    int NextIndex(int index) const;

    SAreaData const* const* pList = nullptr;
    int nArea = 0;
};

// Sum of the lengths of the areas of a null-terminated list before the given area plus the
// odometer; 0 when the area is not in the list.
float ListLZ(SAreaData const* const* list, int count, SPathInfo const& path);
float ListMaxLZ(SAreaData const* const* list, int count);
int CountList(SAreaData const* const* list);

}  // namespace vx
