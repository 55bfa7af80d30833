// The candidate lists the opponent selection draws its stored players from.
#include "game/ghost/clGhostManagerPimpl.h"

#include "game/clGhost.h"
#include "game/ghost/GhostRandomDraw.h"

#include <algorithm>

namespace nsGhostRandomDraw {

int Draw(int low, int high) {
    clGhost* const ghost = clGhost::getInstance();
    return ghost != nullptr ? ghost->GetRandom(low, high) : low;
}

}  // namespace nsGhostRandomDraw

namespace {

bool IsCourse(enGameCourseId course) {
    return course >= enGameCourseId_Chicago && course <= enGameCourseId_NewYork;
}

template <class tRecord>
void SortAndCut(std::vector<tRecord>& list, int limit, bool sort) {
    if (sort) {
        std::stable_sort(list.begin(), list.end(), [](tRecord const& a, tRecord const& b) {
            return a.m_history.m_date < b.m_history.m_date;
        });
    }
    if (static_cast<int>(list.size()) > limit) list.resize(static_cast<size_t>(std::max(0, limit)));
}

}  // namespace

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerDataList(enGameCourseId course, int skill, int count,
                                                                        bool sort) const {
    std::vector<stGhostPinPlayerData> list;
    if (!IsCourse(course)) return list;
    list.reserve(PIN_PLAYER_LIMIT);
    for (auto const& entry : m_pimpl->m_pin_player) {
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
        if (skill == -1 || entry.second.m_trail.m_skill.get() == skill) list.push_back(entry.second);
    }
    SortAndCut(list, std::min(count, NON_PIN_PLAYER_LIMIT), sort);
    return list;
}

std::vector<stGhostPinPlayerData> clGhostManager::getPinPlayerMatchSkillRandomDataList(enGameCourseId course,
                                                                                        int skill, int count) const {
    return nsGhostRandomDraw::DrawOrKeep(getPinPlayerDataList(course, skill, PIN_PLAYER_LIMIT, false),
                                         std::min(count, PIN_PLAYER_LIMIT));
}

std::vector<stGhostNonPinPlayerData> clGhostManager::getNonPinPlayerMatchSkillRandomDataList(enGameCourseId course,
                                                                                              int skill,
                                                                                              int count) const {
    return nsGhostRandomDraw::DrawOrKeep(getNonPinPlayerDataList(course, skill, NON_PIN_PLAYER_LIMIT, false),
                                         std::min(count, NON_PIN_PLAYER_LIMIT));
}
