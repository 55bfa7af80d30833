#pragma once

#include <vector>

// Draws n records without repeats from pool through the opponent selection's generator, in draw
// order: every draw chooses among the records still in the pool and removes the one it took, so
// that stores with the same records and generators seeded alike give the same lists.
namespace nsGhostRandomDraw {

// A value low..high from the opponent selection's generator (low, drawing nothing, without one).
int Draw(int low, int high);

template <class tRecord>
std::vector<tRecord> DrawWithoutRepeats(std::vector<tRecord> pool, int n) {
    std::vector<tRecord> drawn;
    if (n <= 0) return drawn;
    drawn.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n && !pool.empty(); ++i) {
        int const at = Draw(0, static_cast<int>(pool.size()) - 1);
        drawn.push_back(pool[static_cast<size_t>(at)]);
        pool.erase(pool.begin() + at);
    }
    return drawn;
}

// The whole pool, in its order, when it holds limit records or fewer; limit drawn ones otherwise.
template <class tRecord>
std::vector<tRecord> DrawOrKeep(std::vector<tRecord> pool, int limit) {
    if (static_cast<int>(pool.size()) <= limit) return pool;
    return DrawWithoutRepeats(std::move(pool), limit);
}

}  // namespace nsGhostRandomDraw
