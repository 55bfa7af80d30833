// The built-in default ghosts: records made from the compiled-in course tables, and their rest
// counters, which live in memory only.
#include "game/ghost/clGhostManagerPimpl.h"

#include "game/ghost/GhostDefaultTable.h"
#include "game/ghost/GhostRandomDraw.h"

#include <algorithm>

namespace {

// Builds ghost records on demand from the compiled-in course tables and keeps one small counter
// per table row beside them. The plain getter filters a course's rows by skill, and the random,
// least-play and near-skill getters pass its result to nsGhostRandomDraw. The row number becomes
// the serial of the record's id, and that is how getDefaultLife and setDefaultLife later find the
// counter of a record handed out earlier.
stGhostDefaultPlayerData MakeDefaultRecord(stGhostDefaultRow const& row, int index) {
    stGhostDefaultPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_DEF, index);
    record.m_custom.m_count = 0;
    record.m_custom.m_dress = PackGhostDefaultDress(row);
    record.m_custom.m_progress = 0;
    record.m_history.m_car = static_cast<int8_t>(row.m_car);
    record.m_history.m_count = 0;
    record.m_history.m_check = false;
    record.m_history.m_date = clDateTime();
    record.m_trail.m_skill = static_cast<int8_t>(row.m_skill);
    record.m_trail.m_valid = false;
    record.m_trail.m_time = 0.0f;  // no reader uses it; never left indeterminate
    record.m_trail_number = row.m_trail;
    return record;
}

}  // namespace

// Guards both counter accessors, which afterwards use course - 1 and the serial as raw array
// subscripts.
bool clGhostManager::IsDefaultRow(clGhostId const& id, enGameCourseId course) {
    return id.m_type == clGhostId::TYPE_DEF && id.m_serial.get() < static_cast<uint32_t>(GHOST_DEFAULT_ROWS) &&
           course >= enGameCourseId_Chicago && course <= enGameCourseId_NewYork;
}

std::vector<stGhostDefaultPlayerData> clGhostManager::getDefaultPlayerDataList(enGameCourseId course, int level,
                                                                                int count) const {
    std::vector<stGhostDefaultPlayerData> list;
    if (course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) return list;
    // A negative count would turn into a huge size_t, hence the clamp. The count only sizes this
    // reservation: with a count of 2 and five rows of the level, all five are returned, in table
    // order.
    list.reserve(static_cast<size_t>(std::max(0, count)));
    tGhostDefaultTable const& table = *g_default_data_list[static_cast<size_t>(course - 1)];
    for (int r = 0; r < GHOST_DEFAULT_ROWS; ++r) {
        if (table[static_cast<size_t>(r)].m_skill == level) list.push_back(MakeDefaultRecord(table[static_cast<size_t>(r)], r));
    }
    return list;
}

std::vector<stGhostDefaultPlayerData> clGhostManager::getDefaultPlayerMatchSkillRandomDataList(enGameCourseId course,
                                                                                                int level,
                                                                                                int count) const {
    // Asking for GHOST_DEFAULT_ROWS makes every matching row a candidate; the caller's count
    // matters only to the draw.
    return nsGhostRandomDraw::DrawOrKeep(getDefaultPlayerDataList(course, level, GHOST_DEFAULT_ROWS), count);
}

int clGhostManager::getDefaultLife(clGhostId const& id, enGameCourseId course) const {
    // An id without a counter reads as -1 instead of indexing out of the array.
    if (!IsDefaultRow(id, course)) return -1;
    return m_pimpl->m_default_life[static_cast<size_t>(course - 1)][id.m_serial.get()];
}

void clGhostManager::setDefaultLife(int life, clGhostId const& id, enGameCourseId course) {
    if (!IsDefaultRow(id, course)) return;
    // Only the low byte survives, read back as signed: 100 stays 100, 200 is stored as -56 and 256
    // as 0.
    m_pimpl->m_default_life[static_cast<size_t>(course - 1)][id.m_serial.get()] =
        static_cast<int8_t>(static_cast<uint8_t>(static_cast<unsigned>(life) & 0xffu));
}

std::vector<stGhostDefaultPlayerData> clGhostManager::getDefaultPlayerLeastPlayDataList(enGameCourseId course,
                                                                                         int level, int count) const {
    return nsGhostRandomDraw::KeepLeast(getDefaultPlayerDataList(course, level, count),
                                        [&](stGhostDefaultPlayerData const& r) { return getDefaultLife(r.GetId(), course); });
}

std::vector<stGhostDefaultPlayerData> clGhostManager::getDefaultPlayerNearSkillRandomDataList(enGameCourseId course,
                                                                                               int level,
                                                                                               int count) const {
    std::vector<stGhostDefaultPlayerData> pool;
    // Rows are pooled in the order NearSkills gives, then drawn from once as a single list, so
    // that order decides which record a drawn position means.
    for (int const s : nsGhostRandomDraw::NearSkills(level)) {
        std::vector<stGhostDefaultPlayerData> const rows = getDefaultPlayerDataList(course, s, GHOST_DEFAULT_ROWS);
        pool.insert(pool.end(), rows.begin(), rows.end());
    }
    return nsGhostRandomDraw::DrawOrKeep(std::move(pool), count);
}
