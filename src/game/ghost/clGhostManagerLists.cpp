// The candidate lists the opponent selection draws its stored players from: copies of the stored
// records, filtered by course and skill class. Every draw takes exactly one value of the
// selection's generator, so that linked cabinets seeded alike choose the same opponents.
#include "game/ghost/clGhostManagerPimpl.h"

#include "game/clGhost.h"
#include "game/ghost/GhostRandomDraw.h"

#include <algorithm>

namespace nsGhostRandomDraw {

namespace {
// Selects stored players as opponent candidates and returns them as copies, so callers may reorder
// or change them without touching the store. The random, least-play and near-skill getters all
// start from getPinPlayerDataList or getNonPinPlayerDataList, which filter by course and skill,
// and then narrow the result through nsGhostRandomDraw. Draw supplies the random value, from a
// replaceable source kept here for the whole process or else from the running clGhost.
tSource& Source() {
    static tSource source;
    return source;
}
}  // namespace

// An installed source takes precedence over clGhost. With neither present the result is low, which
// stays in range but is the same each time.
int Draw(int low, int high) {
    if (Source()) return Source()(low, high);
    clGhost* const ghost = clGhost::getInstance();
    return ghost != nullptr ? ghost->GetRandom(low, high) : low;
}

// The source stays in force until it is replaced; setting an empty one hands drawing back to
// clGhost.
void SetSource(tSource source) {
    Source() = std::move(source);
}

}  // namespace nsGhostRandomDraw

namespace {

bool IsCourse(enGameCourseId course) {
    return course >= enGameCourseId_Chicago && course <= enGameCourseId_NewYork;
}

// Sorting puts the oldest play first, so the cut keeps the oldest records: dates 5, 3, 4 with a
// limit of 2 leave 3, 4. Equal dates keep the map's order. Unsorted, the cut keeps the first
// records in map order.
template <class tRecord>
void SortAndCut(std::vector<tRecord>& list, int limit, bool sort) {
    if (sort) {
        std::stable_sort(list.begin(), list.end(), [](tRecord const& a, tRecord const& b) {
            return a.m_history.m_date < b.m_history.m_date;
        });
    }
    // The size is compared as a signed int because a limit of -1, taken as size_t, would be huge
    // and cut nothing. A negative limit empties the list.
    if (static_cast<int>(list.size()) > limit) list.resize(static_cast<size_t>(std::max(0, limit)));
}

// Taking the second list by value lets its records be moved into the pool instead of copied again.
template <class tRecord>
void Append(std::vector<tRecord>& pool, std::vector<tRecord> more) {
    pool.insert(pool.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Ranks by the stored m_life_time and then cuts from the end, so no draw happens in this step.
template <class tRecord>
std::vector<tRecord> CutLeast(std::vector<tRecord> pool, int limit) {
    std::vector<tRecord> least =
        nsGhostRandomDraw::KeepLeast(std::move(pool), [](tRecord const& r) { return r.m_life_time.get(); });
    if (static_cast<int>(least.size()) > limit) least.resize(static_cast<size_t>(std::max(0, limit)));
    return least;
}

}  // namespace

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerDataList(enGameCourseId course, int skill, int count,
                                                                        bool sort) const {
    std::vector<stGhostPinPlayerData> list;
    if (!IsCourse(course)) return list;
    list.reserve(PIN_PLAYER_LIMIT);
    for (auto const& entry : m_pimpl->m_pin_player) {
        // A PIN player has a skill per course, and only the one for the asked course counts.
        // Unlike in the non-PIN list, -1 is no wildcard here.
        if (entry.second.m_trail[static_cast<size_t>(course - 1)].m_skill.get() == skill) list.push_back(entry.second);
    }
    SortAndCut(list, std::min(count, PIN_PLAYER_LIMIT), sort);
    return list;
}

std::vector<stGhostNonPinPlayerData> clGhostManager::getNonPinPlayerDataList(enGameCourseId course, int skill,
                                                                              int count, bool sort) const {
    std::vector<stGhostNonPinPlayerData> list;
    if (!IsCourse(course)) return list;
    list.reserve(NON_PIN_PLAYER_LIMIT);
    for (auto const& entry : m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)]) {
        // A skill of -1 takes the players of every class.
        if (skill == -1 || entry.second.m_trail.m_skill.get() == skill) list.push_back(entry.second);
    }
    SortAndCut(list, std::min(count, NON_PIN_PLAYER_LIMIT), sort);
    return list;
}

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerMatchSkillRandomDataList(enGameCourseId course,
                                                                                        int skill, int count) const {
    // The full unsorted match list goes into the draw, so a small count cannot shrink the set of
    // candidates beforehand.
    return nsGhostRandomDraw::DrawOrKeep(getPinPlayerDataList(course, skill, PIN_PLAYER_LIMIT, false),
                                         std::min(count, PIN_PLAYER_LIMIT));
}

std::vector<stGhostNonPinPlayerData> clGhostManager::getNonPinPlayerMatchSkillRandomDataList(enGameCourseId course,
                                                                                              int skill,
                                                                                              int count) const {
    return nsGhostRandomDraw::DrawOrKeep(getNonPinPlayerDataList(course, skill, NON_PIN_PLAYER_LIMIT, false),
                                         std::min(count, NON_PIN_PLAYER_LIMIT));
}

// Covers all PIN players, whatever their course or skill, in the map's order.
std::vector<tGhostPin> clGhostManager::getPinCodeList() const {
    std::vector<tGhostPin> pins;
    pins.reserve(PIN_PLAYER_LIMIT);
    for (auto const& entry : m_pimpl->m_pin_player) pins.push_back(entry.second.m_pin);
    return pins;
}

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerLeastPlayDataList(enGameCourseId course, int skill,
                                                                                 int count) const {
    // The count is applied only after ranking; cutting earlier could drop the very records with
    // the least value.
    return CutLeast(getPinPlayerDataList(course, skill, PIN_PLAYER_LIMIT, false), std::min(count, PIN_PLAYER_LIMIT));
}

std::vector<stGhostNonPinPlayerData> clGhostManager::getNonPinPlayerLeastPlayDataList(enGameCourseId course,
                                                                                       int skill, int count) const {
    return CutLeast(getNonPinPlayerDataList(course, skill, NON_PIN_PLAYER_LIMIT, false),
                    std::min(count, NON_PIN_PLAYER_LIMIT));
}

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerNearSkillRandomDataList(enGameCourseId course,
                                                                                       int skill, int count) const {
    std::vector<stGhostPinPlayerData> pool;
    // The pool follows the order of NearSkills and, within one skill, the map's order. A drawn
    // position means the same player on two cabinets only if both orders agree.
    for (int const s : nsGhostRandomDraw::NearSkills(skill)) Append(pool, getPinPlayerDataList(course, s, PIN_PLAYER_LIMIT, false));
    return nsGhostRandomDraw::DrawOrKeep(std::move(pool), count);
}

std::vector<stGhostNonPinPlayerData> clGhostManager::getNonPinPlayerNearSkillRandomDataList(enGameCourseId course,
                                                                                             int skill,
                                                                                             int count) const {
    std::vector<stGhostNonPinPlayerData> pool;
    for (int const s : nsGhostRandomDraw::NearSkills(skill)) {
        Append(pool, getNonPinPlayerDataList(course, s, NON_PIN_PLAYER_LIMIT, false));
    }
    // One draw is made over the merged pool, not one per skill, so a skill with more players fills
    // more of it.
    return nsGhostRandomDraw::DrawOrKeep(std::move(pool), count);
}
