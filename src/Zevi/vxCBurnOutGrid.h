#pragma once

namespace vx {

// Which grid slots start with a burn-out.
class CBurnOutGrid {
public:
    static constexpr int GRID_SLOTS = 8;

    bool bBurnOut[GRID_SLOTS] = {};

    // In Battle the slots beside the linked cabinets' cars; otherwise two target slots drawn
    // from the engine's shared random state.
    void Prep(int ownGridSlot, int linkedRivalCount);
    bool Get(int slot) const { return slot >= 0 && slot < GRID_SLOTS && bBurnOut[slot]; }
};

}  // namespace vx
