/*
 * Ranks the grid slots by ascending goal time through a sorted list of slot numbers, so the times
 * stay in place. NO_TIME is the largest float, which puts slots without a time last.
 */
#include "Zevi/vxSGoalTimeList.h"

#include "Wraps/vxCSE.h"

#include <utility>

namespace vx {

void SGoalTimeList::Reset() {
    for (int i = 0; i < SLOTS; ++i) {
        fTimeAry[i] = NO_TIME;
        nRankAry[i] = i;
    }
}

void SGoalTimeList::SetRank() {
    int order[SLOTS];
    for (int i = 0; i < SLOTS; ++i) {
        order[i] = i;
    }
    // Bubble sort: it swaps only strictly greater neighbours, so equal times keep slot order.
    for (int pass = 0; pass < SLOTS - 1; ++pass) {
        for (int i = 0; i < SLOTS - 1 - pass; ++i) {
            if (fTimeAry[order[i]] > fTimeAry[order[i + 1]]) {
                std::swap(order[i], order[i + 1]);
            }
        }
    }
    // Inverts the list: if it starts 2, 0, slot 2 gets rank 0 and slot 0 rank 1.
    for (int place = 0; place < SLOTS; ++place) {
        nRankAry[order[place]] = place;
    }
}

void SGoalTimeList::Print() const {
    for (int i = 0; i < SLOTS; ++i) {
        MesPrint("Grid %d: time %f rank %d \n", i, fTimeAry[i], nRankAry[i]);
    }
}

}  // namespace vx
