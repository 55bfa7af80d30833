// The built-in default ghosts in the opponent slots: which levels are tried first, which ghosts
// rest, and the rotation of their photos.
#include "game/clGhost.h"

#include "common/Rand.h"
#include "game/GhostDefaultFaceList.h"
#include "game/GhostSelectionContext.h"
#include "game/clGameSettings.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <cstring>
#include <vector>

using namespace nsGhostSelection;

namespace {

int DefaultFaceSetting() {
    return clGameSettings::DefaultFace();
}

// The next untried candidate from e on, wrapping; marks it tried.
int TakeUntried(std::vector<bool>& tried, int e) {
    // At least one entry must still be unmarked, or this loop would never end; the callers keep to
    // that by drawing at most once per list entry. With marks {no, yes, yes} and e = 1 the walk
    // goes 1, 2, 0 and returns 0.
    int const n = static_cast<int>(tried.size());
    while (tried[static_cast<size_t>(e)]) e = (e + 1) % n;
    tried[static_cast<size_t>(e)] = true;
    return e;
}

}  // namespace

int clGhost::FirstFreeSlot() const {
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (!m_extract[static_cast<size_t>(slot)].IsFilled()) return slot;
    }
    return -1;
}

// Hands out one path and moves m_face_point on to the next. With the index at 7 and a list of 5,
// entry 7 % 5 = 2 is handed out and 3 is stored; after entry 4 the index returns to 0. The list
// must not be empty, because its size is the divisor.
char const* clGhost::NextDefaultFace() {
    stGhostFaceList const& list = ghost_defalut_face_list[DefaultFaceSetting()];
    // The operator may have switched to a shorter list since the index last moved.
    int point = m_face_point % list.m_size;
    // In C++ the remainder keeps the sign of a negative index: -1 % 5 is -1, and adding 5 gives
    // the valid entry 4.
    if (point < 0) point += list.m_size;
    m_face_point = (point + 1) % list.m_size;
    return list.m_path[point];
}

// Writes a default ghost into the lowest empty slot. Duplicates, rest counters and the trail file
// are the callers' business. With no slot free it returns before NextDefaultFace is reached, so a
// failed call uses up no photo.
bool clGhost::FillDefault(stGhostDefaultPlayerData const& record, int8_t life, enGhostType type, bool book) {
    int const free = FirstFreeSlot();
    if (free < 0) return false;
    stGhostExtract& slot = m_extract[static_cast<size_t>(free)];
    slot.m_owner_pcb = static_cast<uint8_t>(OwnPcb());
    slot.m_skill = static_cast<int8_t>(record.GetLevel());
    slot.m_car = record.GetCar();
    slot.m_ghost_db = enGhostDB_Default;
    slot.m_ghost_type = type;
    slot.m_id = record.GetId();
    slot.m_count = record.m_custom.m_count;
    slot.m_dress = record.m_custom.m_dress;
    slot.m_progress = record.m_custom.m_progress.get();
    slot.m_life_time = life;
    CopyPath(slot.m_trail_file, nsGhostData::GetTrailFileName(record.m_trail_number, CurrentCourse(), record.GetLevel()));
    CopyPath(slot.m_photo_file, NextDefaultFace());
    if (book) {
        SetOptionSkill(record.GetLevel());
        CheckOptionNorm();
    }
    return true;
}

bool clGhost::SetOption(stGhostDefaultPlayerData const& record) {
    return FillDefault(record, stGhostExtract().m_life_time, enGhostType_Default, true);
}

bool clGhost::SetExtract(stGhostDefaultPlayerData const& record, char life) {
    return FillDefault(record, static_cast<int8_t>(life), enGhostType_None, false);
}

// Compares level and car, not the id, and looks only at default ghosts: two records with the same
// level and car count as the same opponent.
bool clGhost::SearchExtract(stGhostDefaultPlayerData const& record) const {
    for (stGhostExtract const& slot : m_extract) {
        if (slot.IsFilled() && slot.m_ghost_db == enGhostDB_Default && slot.m_skill == record.GetLevel() &&
            slot.m_car == record.GetCar()) {
            return true;
        }
    }
    return false;
}

bool clGhost::CheckTrailFile(stGhostDefaultPlayerData const& record) const {
    return DataFileOpens(nsGhostData::GetTrailFileName(record.m_trail_number, CurrentCourse(), record.GetLevel()));
}

bool clGhost::GetOptionDefaultDB(char level) {
    clGhostManager const* const store = Store();
    if (store == nullptr) return false;
    std::vector<stGhostDefaultPlayerData> const list =
        store->getDefaultPlayerMatchSkillRandomDataList(CurrentCourse(), level, SLOTS);
    int const n = static_cast<int>(list.size());
    std::vector<bool> tried(list.size(), false);
    for (int attempt = 0; attempt < n; ++attempt) {
        stGhostDefaultPlayerData const& record = list[static_cast<size_t>(TakeUntried(tried, GetRandom(0, n - 1)))];
        if (SearchExtract(static_cast<int>(level))) continue;
        if (!CheckTrailFile(record)) continue;
        // Only a ghost actually placed counts: a full set of slots is no success.
        return SetOption(record);
    }
    return false;
}

// Places at most one ghost per level and passes over levels that already have an opponent, until n
// are placed or the slots are full. An n of 0 or less places nothing.
int clGhost::ExtractDefaults(int n, bool forced) {
    clGhostManager* const store = Store();
    if (store == nullptr || GetExtractSize() == SLOTS) return 0;
    enGameCourseId const course = CurrentCourse();
    int count = 0;
    for (int const level : LEVEL_ORDER) {
        if (count >= n || GetExtractSize() == SLOTS) break;
        if (SearchSkill(level)) continue;
        std::vector<stGhostDefaultPlayerData> const list = store->getDefaultPlayerDataList(course, level, 10);
        int const size = static_cast<int>(list.size());
        std::vector<bool> tried(list.size(), false);
        for (int attempt = 0; attempt < size; ++attempt) {
            int draw = 0;
            if (size > 1) {
                // The program-wide generator's upper bound is excluded: size, not size - 1, lets
                // the last candidate be drawn too.
                draw = forced ? GetRandom(0, size - 1) : Rand::Get(0, size);
            }
            stGhostDefaultPlayerData const& record = list[static_cast<size_t>(TakeUntried(tried, draw))];
            if (SearchExtract(record)) continue;
            if (!forced) {
                // A resting ghost pays one off its counter whenever it is drawn and passed over:
                // with a life of 3 it is refused at 3, 2 and 1 and can be placed once it reads 0.
                // Candidates not drawn before the level is served pay nothing. The forced run
                // consults neither the counter nor the trail file.
                int const life = store->getDefaultLife(record.GetId(), course);
                if (life >= 1) {
                    store->setDefaultLife(life - 1, record.GetId(), course);
                    continue;
                }
                if (!CheckTrailFile(record)) continue;
            }
            // The level loop has just made sure of an empty slot, so the result needs no check.
            // The 3 is the rest that SetLifeExtract later writes to the store for this ghost.
            FillDefault(record, 3, enGhostType_None, false);
            ++count;
            break;
        }
    }
    return count;
}

int clGhost::ExtractCommonDefaultDB(int n) { return ExtractDefaults(n, false); }

int clGhost::ExtractCommonCoercionDefaultDB(int n) { return ExtractDefaults(n, true); }

// Makes no random draws and ignores rest counters: it takes the first record of each level and
// restarts the photo rotation, so the same store and starting slots give the same line-up and
// photos.
int clGhost::ExtractCommonDebugDefaultDB() {
    m_face_point = 0;
    clGhostManager const* const store = Store();
    if (store == nullptr || GetExtractSize() == SLOTS) return 0;
    int count = 0;
    for (int const level : LEVEL_ORDER) {
        if (GetExtractSize() == SLOTS) break;
        std::vector<stGhostDefaultPlayerData> const list = store->getDefaultPlayerDataList(CurrentCourse(), level, 10);
        if (list.empty() || SearchExtract(list.front())) continue;
        if (FillDefault(list.front(), stGhostExtract().m_life_time, enGhostType_None, false)) ++count;
    }
    return count;
}

// False means only that the slot number is out of range. An empty slot or a stored player's slot
// is left as it is and still returns true.
bool clGhost::SetExtractDefaultFace(int slot) {
    if (slot < 0 || slot >= SLOTS) return false;
    stGhostExtract& extract = m_extract[static_cast<size_t>(slot)];
    if (!extract.IsFilled() || extract.m_ghost_db != enGhostDB_Default) return true;
    CopyPath(extract.m_photo_file, NextDefaultFace());
    return true;
}
