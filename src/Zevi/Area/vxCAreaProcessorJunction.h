#pragma once

#include "Geo/geoCVector3.h"
#include "Zevi/Area/vxCAreaProcessorBase.h"

namespace vx {

// A course whose branches are decided during the race: the chain of areas driven so far and
// ahead up to the next undecided branch. The chain only grows, and never beyond CHAIN_MAX areas.
class CAreaProcessorJunction : public CAreaProcessorBase {
public:
    static constexpr int CHAIN_MAX = 96;

    void Init(SAreaData const* area);

    float GetFirstInfo(SAreaProcessorInfo* info, SAreaData const* area, float odo) const override;
    SAreaData const* GetAreaNow(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaPrev(SAreaProcessorInfo const& info) const override;
    SAreaData const* GetAreaNext(SAreaProcessorInfo const& info) const override;
    SAreaData const* ReferAreaNext(SAreaProcessorInfo const& info) const override;
    void MoveToPrev(SAreaProcessorInfo& info) override;
    void MoveToNext(SAreaProcessorInfo& info) override;
    EJctOperation GetJctOperation() const override { return EJctOperation_Junction; }
    float GetDecideOdo(SAreaProcessorInfo const& info, float base) const override;
    float GetDecidePrepOdo(SAreaProcessorInfo const& info, float base) const override;

    void DecideBranch(bool second);
    // s: the car's lateral position, -1 at the left edge .. +1 at the right edge.
    void DecideBranch(float s);
    int JudgeBranch(int index, float odo, float s);
    void ForwardToNextBranchArea();
    void GetDecideLine(geo::CVector3* left, geo::CVector3* right, geo::CVector3* point) const;

    int GetChainLength() const { return nChain; }
    SAreaData const* GetChain(int i) const { return (i >= 0 && i < nChain) ? apChain[i] : nullptr; }

private:
    SAreaData const* Last() const { return apChain[nChain - 1]; }
    // Appends one area; refused (false) when the area is null or the chain is full.
    bool Append(SAreaData const* area);
    void Extend();
    float SumTo(SAreaProcessorInfo const& info, float base) const;

    SAreaData const* apChain[CHAIN_MAX] = {};
    int nChain = 0;
};

}  // namespace vx
