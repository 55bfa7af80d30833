// The removing half of the store: capacity and age trims, eviction when the disk is full, single
// removals, the orphan clean-up and clearing. Every removal here deletes the players' files too,
// the record file first (an interrupted removal then leaves only orphans, which the boot's
// clean-up deletes, never a record whose trail is gone).
#include "game/ghost/clGhostManagerPimpl.h"

#include "common/clFileSaveSystem.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/GhostRecordFile.h"

namespace {

constexpr int PIN_FILES = 6;      // photo, four trails, record
constexpr int NON_PIN_FILES = 3;  // photo, trail, record

enGameCourseId CourseOf(int index) {
    return static_cast<enGameCourseId>(index + 1);
}

// Up to this clock reading the calendar may just have been reset to its floor: the age limit is
// then the floor itself, so that players are not all taken for five days old.
clDateTime const& TimeOldestLimit() {
    static clDateTime const limit(2010, 1, 1, 0, 0, 0, 0, 0);
    return limit;
}

clDateTime const& TimeOldestLimitNonPinData() {
    static clDateTime const limit(2010, 1, 6, 0, 0, 0, 0, 0);
    return limit;
}

}  // namespace

void clGhostManager::remove(clGhostId const& id, int index) {
    std::vector<std::string> files;
    remove(&files, id, index);
    nsGhostRecordFile::RemovePlayer(files);
}

void clGhostManager::remove(std::vector<std::string>* paths, clGhostId const& id, int index) {
    if (id.m_type == clGhostId::TYPE_PPL) {
        auto const found = m_pimpl->m_pin_player.find(id);
        if (found == m_pimpl->m_pin_player.end()) {
            if (paths != nullptr) paths->insert(paths->end(), PIN_FILES, std::string());
            return;
        }
        if (paths != nullptr) found->second.GetRemoveList(paths);
        m_pimpl->m_pin_player.erase(found);
        ++m_pimpl->m_pin_changes;
    } else if (id.m_type == clGhostId::TYPE_NPL && IsIndex(index)) {
        tGhostNonPinMap& map = m_pimpl->m_non_pin_player[static_cast<size_t>(index)];
        auto const found = map.find(id);
        if (found == map.end()) {
            if (paths != nullptr) paths->insert(paths->end(), NON_PIN_FILES, std::string());
            return;
        }
        if (paths != nullptr) found->second.GetRemoveList(paths, CourseOf(index));
        map.erase(found);
        ++m_pimpl->m_non_pin_changes[static_cast<size_t>(index)];
    }
}

// A listed path starts with its tree directory, which is cut; a relative path is taken whole.
void clGhostManager::remove(std::vector<std::string>* paths) {
    if (paths == nullptr) {
        return;
    }
    for (std::string const& path : *paths) {
        bool const inTree = path.compare(0, std::string(clFileSaveSystem::Save0Path).size(), clFileSaveSystem::Save0Path) == 0 ||
                            path.compare(0, std::string(clFileSaveSystem::Save1Path).size(), clFileSaveSystem::Save1Path) == 0;
        std::string const relative = inTree ? path.substr(path.find('/') + 1) : path;
        if (!relative.empty()) {
            clFileSaveSystem::remove(relative);
        }
    }
    paths->clear();
}

bool clGhostManager::removeFiles(std::string const& dir, std::string const& pattern) {
    bool all = true;
    for (std::string const& path : clFileSaveSystem::getFileLists(dir, pattern)) {
        std::string::size_type const at = path.find(dir);
        if (at != std::string::npos && !clFileSaveSystem::remove(path.substr(at))) {
            all = false;
        }
    }
    return all;
}

// An empty name (an id without such a file) matches nothing rather than the first entry.
void clGhostManager::searchMatch(std::vector<std::string>* paths, std::string const& name) const {
    if (paths == nullptr || name.empty()) {
        return;
    }
    for (auto entry = paths->begin(); entry != paths->end(); ++entry) {
        if (entry->find(name) != std::string::npos) {
            paths->erase(entry);
            return;
        }
    }
}

void clGhostManager::checkUnuse(std::vector<stGhostPinPlayerData const*>* records, std::vector<std::string>* paths,
                                eCompare kind) const {
    if (records == nullptr || paths == nullptr) {
        return;
    }
    for (stGhostPinPlayerData const* const record : *records) {
        clGhostId const& id = record->GetId();
        if (kind == COMPARE_TRAIL) {
            for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
                searchMatch(paths, nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
            }
        } else if (kind == COMPARE_PHOTO) {
            searchMatch(paths, nsGhostData::GetPhotoFileName(id, enGameCourseId_None));
        }
    }
}

void clGhostManager::checkUnuse(std::vector<stGhostNonPinPlayerData const*>* records, std::vector<std::string>* paths,
                                eCompare kind) const {
    if (records == nullptr || paths == nullptr || (kind != COMPARE_TRAIL && kind != COMPARE_PHOTO)) {
        return;
    }
    for (stGhostNonPinPlayerData const* const record : *records) {
        for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
            enGameCourseId const c = static_cast<enGameCourseId>(course);
            searchMatch(paths, kind == COMPARE_TRAIL ? nsGhostData::GetTrailFileName(record->GetId(), c)
                                                     : nsGhostData::GetPhotoFileName(record->GetId(), c));
        }
    }
}

void clGhostManager::removeUnuseData() {
    std::vector<stGhostPinPlayerData const*> pinPlayers = getPinPlayerDataNoSortList();
    std::array<std::vector<stGhostNonPinPlayerData const*>, COURSES> nonPinPlayers;
    for (int index = 0; index < COURSES; ++index) {
        nonPinPlayers[static_cast<size_t>(index)] = getNonPinPlayerDataNoSortList(CourseOf(index));
    }
    std::vector<std::string> trails = clFileSaveSystem::getFileLists(nsGhostData::TRAIL_DIRECTORY, "bin$");
    std::vector<std::string> photos = clFileSaveSystem::getFileLists(nsGhostData::PHOTO_DIRECTORY, "bin$");
    checkUnuse(&pinPlayers, &trails, COMPARE_TRAIL);
    for (auto& list : nonPinPlayers) checkUnuse(&list, &trails, COMPARE_TRAIL);
    checkUnuse(&pinPlayers, &photos, COMPARE_PHOTO);
    for (auto& list : nonPinPlayers) checkUnuse(&list, &photos, COMPARE_PHOTO);
    remove(&trails);
    remove(&photos);
    // A write killed before its rename leaves its temporary file, which only a later write of the
    // same name would clear: a player never saved again would keep it for good.
    for (char const* const directory : {nsGhostData::PIN_PLAYER_DIRECTORY, nsGhostData::NON_PIN_PLAYER_DIRECTORY,
                                        nsGhostData::LAST_PLAY_DIRECTORY, nsGhostData::TRAIL_DIRECTORY,
                                        nsGhostData::PHOTO_DIRECTORY}) {
        clFileSaveSystem::RemoveDeadTemporaries(directory);
    }
}

void clGhostManager::removeOldPinPlayerData() {
    int const surplus = getPinPlayerSize() - PIN_PLAYER_LIMIT;
    if (surplus <= 0) {
        return;
    }
    std::vector<stGhostPinPlayerData const*> const list = getPinPlayerDataList();
    for (int i = 0; i < surplus; ++i) {
        clGhostId const id = list[static_cast<size_t>(i)]->GetId();
        remove(id, -1);
    }
    StampPin();
}

void clGhostManager::removeOldNonPinPlayerData() {
    clDateTime const now;
    clDateTime limit = now;
    if (now <= TimeOldestLimitNonPinData()) {
        limit = TimeOldestLimit();
    } else {
        limit.addDay(-NON_PIN_PLAYER_DAYS, false, 0);
    }
    for (int index = 0; index < COURSES; ++index) {
        std::vector<stGhostNonPinPlayerData const*> const list = getNonPinPlayerDataList(CourseOf(index));
        int surplus = static_cast<int>(list.size()) - NON_PIN_PLAYER_LIMIT;
        for (stGhostNonPinPlayerData const* const record : list) {
            if (surplus-- > 0 || record->m_history.m_date <= limit) {
                clGhostId const id = record->GetId();
                remove(id, index);
            }
        }
    }
    StampNonPin();
}

bool clGhostManager::removeOldOnePinPlayerData() {
    std::vector<stGhostPinPlayerData const*> const list = getPinPlayerDataList();
    if (list.empty()) {
        return false;
    }
    clGhostId const id = list.front()->GetId();
    remove(id, -1);
    StampPin();
    return true;
}

bool clGhostManager::removeOldOneNonPinPlayerData() {
    bool removed = false;
    for (int index = 0; index < COURSES; ++index) {
        std::vector<stGhostNonPinPlayerData const*> const list = getNonPinPlayerDataList(CourseOf(index));
        if (!list.empty()) {
            clGhostId const id = list.front()->GetId();
            remove(id, index);
            removed = true;
        }
    }
    if (removed) {
        StampNonPin();
    }
    return removed;
}

bool clGhostManager::clear() {
    for (auto const& entry : m_pimpl->m_pin_player) {
        entry.second.Remove();
    }
    m_pimpl->m_pin_player.clear();
    ++m_pimpl->m_pin_changes;
    for (int index = 0; index < COURSES; ++index) {
        tGhostNonPinMap& map = m_pimpl->m_non_pin_player[static_cast<size_t>(index)];
        for (auto const& entry : map) {
            entry.second.Remove(CourseOf(index));
        }
        map.clear();
        ++m_pimpl->m_non_pin_changes[static_cast<size_t>(index)];
    }
    // The records' own removals above report nothing: what they left, these sweeps meet again.
    bool all = removeFiles(nsGhostData::PHOTO_DIRECTORY, "bin$");
    all = removeFiles(nsGhostData::TRAIL_DIRECTORY, "bin$") && all;
    all = removeFiles(nsGhostData::PIN_PLAYER_DIRECTORY, "gst$") && all;
    all = removeFiles(nsGhostData::NON_PIN_PLAYER_DIRECTORY, "gst$") && all;
    all = removeFiles(nsGhostData::PIN_PLAYER_DIRECTORY, "tmp$") && all;
    all = removeFiles(nsGhostData::NON_PIN_PLAYER_DIRECTORY, "tmp$") && all;
    all = removeFiles(nsGhostData::LAST_PLAY_DIRECTORY, "gst$") && all;
    all = removeFiles(nsGhostData::LAST_PLAY_DIRECTORY, "tmp$") && all;
    // The last plays' files are gone: no deleted player may still be offered as an opponent.
    for (int index = 0; index < COURSES; ++index) {
        m_pimpl->m_last_play[index] = stGhostLastPlayData();
    }
    StampPin();
    StampNonPin();
    return all;
}

bool clGhostManager::removeAllPhoto() {
    return removeFiles(nsGhostData::PHOTO_DIRECTORY, "bin$");
}
