/*
 * Chooses which grid slots start with a burn-out: Prep clears the flags, then sets them from
 * tables indexed by the own slot, either directly in a linked race or by random draws. Slot
 * numbers are clamped into the grid before a flag is set.
 */
#include "Zevi/vxCBurnOutGrid.h"

#include "Zevi/vxRandom.h"
#include "Zevi/vxSeq_Config.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

void Mark(bool* flags, int slot) {
    flags[std::min(std::max(slot, 0), CBurnOutGrid::GRID_SLOTS - 1)] = true;
}

}  // namespace

void CBurnOutGrid::Prep(int ownGridSlot, int linkedRivalCount) {
    std::fill(std::begin(bBurnOut), std::end(bBurnOut), false);
    int const c = std::min(std::max(ownGridSlot, 0), 3);
    if (linkedRivalCount > 0) {
        Mark(bBurnOut, nLxGridAry[c][0]);
        if (linkedRivalCount == 1) {
            Mark(bBurnOut, 4);
        } else {
            Mark(bBurnOut, nLxGridAry[c][1]);
        }
        return;
    }
    int const d = nMaxTgBONumAry[c];
    int pool[5] = {};
    std::copy(nTgGridAry[c], nTgGridAry[c] + d, pool);
    int left = d;
    for (int draw = 0; draw < std::min(d, 2); ++draw) {
        // One draw of the shared generator: floor((x >> 8) x 2^-24 x n).
        int const i = std::min(static_cast<int>(RandomGlobal::Get() * static_cast<float>(left)),
                               left - 1);
        Mark(bBurnOut, pool[i]);
        // Closing the gap keeps the second draw from picking the same entry: with 3 left and i =
        // 0, entries 1 and 2 move to 0 and 1.
        std::copy(pool + i + 1, pool + left, pool + i);
        --left;
    }
}

}  // namespace vx
