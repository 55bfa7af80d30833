#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// Draws n records without repeats from pool through the opponent selection's generator, in draw
// order: every draw chooses among the records still in the pool and removes the one it took, so
// that stores with the same records and generators seeded alike give the same lists.
namespace nsGhostRandomDraw {

// A value low..high from the opponent selection's generator (low, drawing nothing, without one).
int Draw(int low, int high);

// Where Draw takes its values: by default the opponent selection's generator. Tests put in one
// that records the ranges asked for; an empty function puts the default back.
using tSource = std::function<int(int low, int high)>;
void SetSource(tSource source);

// The classes skill-1..skill+1 that lie in 1-8, in this order: the near-class lists' pools.
inline std::vector<int> NearSkills(int skill) {
    std::vector<int> skills;
    for (int s = skill - 1; s <= skill + 1; ++s) {
        if (s >= 1 && s <= 8) skills.push_back(s);
    }
    return skills;
}

// The records of pool whose life counter (as life(record) gives it) is the pool's smallest, in
// pool order.
template <class tRecord, class tLife>
std::vector<tRecord> KeepLeast(std::vector<tRecord> pool, tLife life) {
    if (pool.empty()) return pool;
    auto least = life(pool.front());
    for (tRecord const& record : pool) least = std::min(least, life(record));
    std::vector<tRecord> kept;
    kept.reserve(pool.size());
    for (tRecord& record : pool) {
        if (life(record) == least) kept.push_back(std::move(record));
    }
    return kept;
}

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
