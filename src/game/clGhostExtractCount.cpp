// The fixed-count extraction of the boot's demonstration race and the developer races: the own
// player's course mates, the nearest players, the stores level by level, then default ghosts. Store
// players and mates that were extracted sit out later extractions while their counters last.
#include "game/clGhost.h"

#include "common/Rand.h"
#include "game/GhostSelectionContext.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"

#include <array>
#include <vector>

using namespace nsGhostSelection;

namespace {

constexpr char STORE_LIFE = 3;
// Cast to int8_t in SetExtract this becomes -1 whether char is signed or not, and SetLifeExtract
// passes over values below 1. A last player is therefore never sent to rest by being chosen.
constexpr char NEAREST_LIFE = static_cast<char>(-1);  // 255: nothing to write back
constexpr int COURSE_MATES = stGhostPinPlayerData::COURSE_MATES;

bool IsCourse(enGameCourseId course) { return course >= enGameCourseId_Chicago && course <= enGameCourseId_NewYork; }

bool IsCar(int car) { return car >= 1 && car <= stGhostPinPlayerData::CARS; }

// The range check has to come before the array access, since the index is course - 1. Without a
// game object the course counts as not continued.
bool ContinuedHere(enGameCourseId course) {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && IsCourse(course) && game->m_continued_course[static_cast<size_t>(course - 1)] != 0;
}

// The next candidate from r on (wrapping) that is not yet marked; -1 when all are.
int NextUnmarked(std::vector<bool> const& marked, int r) {
    // The walk is bounded by n, so a fully marked list ends in -1 instead of looping, and an empty
    // list returns before the division by n. With entries 1 and 2 of four marked, r = 1 gives 3.
    int const n = static_cast<int>(marked.size());
    for (int step = 0; step < n; ++step) {
        int const e = (r + step) % n;
        if (!marked[static_cast<size_t>(e)]) return e;
    }
    return -1;
}

// The caller must have seen a counter above 0, because 0 - 1 would wrap to 255 in the uint8_t. The
// lowered value goes out through both the record's own Save and the store's, as in the other
// overload.
void LowerLife(stGhostPinPlayerData& record, clGhostManager& store, enGameCourseId /*course*/) {
    record.m_life_time = static_cast<uint8_t>(record.m_life_time.get() - 1);
    record.Save("");
    store.Save(record);
}

// Needs a real course: the course names the record's save and, less one, selects the place in the
// store.
void LowerLife(stGhostNonPinPlayerData& record, clGhostManager& store, enGameCourseId course) {
    record.m_life_time = static_cast<uint8_t>(record.m_life_time.get() - 1);
    record.Save(clGame::GetCourseName(course));
    store.Save(record, course - 1);
}

// One store player of a level: passed over when placed already or without photo permission,
// resting (its counter lowered and saved) while its life lasts; true when it was placed.
template <class tRecord>
bool TakeStorePlayer(clGhost& ghost, clGhostManager& store, tRecord& record, enGhostDB db, enGameCourseId course) {
    // These tests come before the counter so that a player who is already an opponent, or has no
    // active photo, does not work off rest in this extraction.
    if (ghost.SearchExtract(record.GetId()) || !record.m_photo.m_active) return false;
    if (record.m_life_time.get() != 0) {
        LowerLife(record, store, course);
        return false;
    }
    // The files are opened only once the rest is over. SetExtract can still refuse a record whose
    // car is out of range, and the caller then tries the next player.
    return ghost.CheckTrailFile(record) && ghost.SetExtract(record, STORE_LIFE, db);
}

// Walks the levels in the extraction's order, skipping levels already in a slot, and lets
// takeOne place at most one player of each until max are placed or no slot is empty.
template <class tTakeOne>
int ExtractByLevel(clGhost const& ghost, int max, tTakeOne takeOne) {
    // SearchSkill is asked afresh for each level because the slots fill up during the walk. A
    // level where takeOne finds nobody is simply left for the next source.
    int count = 0;
    for (int const level : clGhost::LEVEL_ORDER) {
        if (count >= max || ghost.GetExtractSize() == clGhost::SLOTS) break;
        if (!ghost.SearchSkill(level) && takeOne(level)) ++count;
    }
    return count;
}

}  // namespace

// ---- slot writers ----

bool clGhost::SetExtract(stGhostPinPlayerData const& record, char life, enGhostDB db) {
    // Slot and car are checked before anything is written, so a refusal leaves the slots
    // unchanged. Unlike SetOption, this writer does not touch the skill table or the candidate
    // pools.
    int const free = FirstFreeSlot();
    int const car = record.m_history.m_car.get();
    if (free < 0 || !IsCar(car)) return false;
    enGameCourseId const course = CurrentCourse();
    // Trails are kept per course, so the skill is the one for the current course, and 0 outside
    // the course range. The customisation is indexed by car instead: car 1 reads entry 0.
    int const skill = IsCourse(course) ? record.m_trail[static_cast<size_t>(course - 1)].m_skill.get() : 0;
    stGhostExtract& slot = m_extract[static_cast<size_t>(free)];
    FillStored(slot, skill, car, db, enGhostType_None, record.GetId(), record.m_custom[static_cast<size_t>(car - 1)],
               nsGhostData::GetTrailFileName(record.GetId(), course),
               nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None));
    CopyPin(slot, record);
    slot.m_life_time = static_cast<int8_t>(life);
    return true;
}

// This kind of record holds one trail and one customisation, so neither is indexed, and its photo
// name depends on the course, whereas the other overload asks for the photo with
// enGameCourseId_None.
bool clGhost::SetExtract(stGhostNonPinPlayerData const& record, char life, enGhostDB db) {
    int const free = FirstFreeSlot();
    int const car = record.m_history.m_car.get();
    if (free < 0 || !IsCar(car)) return false;
    enGameCourseId const course = CurrentCourse();
    stGhostExtract& slot = m_extract[static_cast<size_t>(free)];
    FillStored(slot, record.m_trail.m_skill.get(), car, db, enGhostType_None, record.GetId(), record.m_custom,
               nsGhostData::GetTrailFileName(record.GetId(), course),
               nsGhostData::GetPhotoFileName(record.GetId(), course));
    slot.m_life_time = static_cast<int8_t>(life);
    return true;
}

bool clGhost::Extractable(stGhostPinPlayerData const& record) const {
    return !SearchExtract(record.GetId()) && CheckTrailFile(record);
}

bool clGhost::Extractable(stGhostNonPinPlayerData const& record) const {
    return !SearchExtract(record.GetId()) && CheckTrailFile(record);
}

// ---- the whole extraction ----

int clGhost::ExtractSingle() {
    // The sources run from the player's own circle to the general stock, and the forced pass comes
    // last because it ignores rests. Each is offered all SLOTS and stops by itself when they are
    // full, so the result is read from the slots rather than added up.
    Init();
    for (stGhostPlayer& member : m_member) member.m_use = false;
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->CheckPinPlayerData()) {
        stGhostPlayer& own = m_member[static_cast<size_t>(OwnPcb())];
        own.m_use = true;
        own.m_id = game->GetPinPlayerData().GetId();
    }
    ExtractSinglePlayerDB_01(SLOTS);
    ExtractCommonNearest();
    ExtractSingleNearest();
    ExtractCommonPlayerDB_02(SLOTS);
    ExtractCommonNoPinDB(SLOTS);
    ExtractCommonDefaultDB(SLOTS);
    ExtractCommonCoercionDefaultDB(SLOTS);
    return GetExtractSize();
}

int clGhost::ExtractExec(int count) {
    // A count of -1 asks for this cabinet's share of the opponents, worked out from the number of
    // cabinets and its place among them.
    if (count == -1) {
        clGame const* const game = clGame::getInstance();
        int cabinets = 0;
        int const place = game != nullptr ? game->GetBattleNumber(&cabinets) : 0;
        count = GetBattleShare(cabinets, place);
    }
    // From here count is what is still missing. With 3 wanted, one last player leaves 2, two store
    // players leave 0, the remaining sources are skipped and 3 - 0 = 3 is returned.
    int const wanted = count;
    if (count > 0) count -= ExtractCommonNearest();
    if (count > 0) count -= ExtractCommonPlayerDB_02(count);
    if (count > 0) count -= ExtractCommonNoPinDB(count);
    if (count > 0) count -= ExtractCommonDefaultDB(count);
    if (count > 0) count -= ExtractCommonCoercionDefaultDB(count);
    return wanted > 0 ? wanted - count : 0;
}

// ---- sources ----

int clGhost::ExtractSinglePlayerDB_01(int max) {
    // Works in two passes over the own record's mates for this course: first by date, honouring
    // the skip counters, then by random draws that ignore them. The counters live in the own
    // record, which is why it is saved at the end.
    clGame const* const game = clGame::getInstance();
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (FirstFreeSlot() < 0 || game == nullptr || store == nullptr || !IsCourse(course)) return 0;
    uint8_t const* const pin = clGame::GetStGamePlayerPinCode(&game->m_entry[static_cast<size_t>(game->OwnEntry())]);
    stGhostPinPlayerData& own = m_work[2];
    if (!store->searchByPin(reinterpret_cast<char const*>(pin), own)) return 0;
    auto& mates = own.m_course_mate[static_cast<size_t>(course - 1)];
    // The first pass uses tried to look at a mate once; taken keeps a mate out of the random pass.
    // Unused entries, with a count of 0, are marked in both.
    std::vector<bool> tried(COURSE_MATES, false);
    std::vector<bool> taken(COURSE_MATES, false);
    for (int i = 0; i < COURSE_MATES; ++i) {
        if (mates[static_cast<size_t>(i)].m_count == 0) tried[static_cast<size_t>(i)] = taken[static_cast<size_t>(i)] = true;
    }
    // A second work record is needed: mates refers into m_work[2], so loading a mate there would
    // overwrite the list being walked.
    stGhostPinPlayerData& mate = m_work[3];
    int count = 0;
    bool done = false;
    // Newest first: a mate whose skip counter is still up sits this extraction out.
    for (int i = 0; i < COURSE_MATES && !done; ++i) {
        if (tried[static_cast<size_t>(i)]) continue;
        // Entry i gives way to an untried mate with a later date that the store still holds. With
        // dates 5, 9, 7 and i = 0, entry 1 replaces 0, and entry 2 does not replace 1. Equal dates
        // keep the current choice.
        int choice = i;
        for (int j = 0; j < COURSE_MATES; ++j) {
            if (!tried[static_cast<size_t>(j)] && mates[static_cast<size_t>(choice)].m_date < mates[static_cast<size_t>(j)].m_date &&
                store->has(mates[static_cast<size_t>(j)].m_id)) {
                choice = j;
            }
        }
        tried[static_cast<size_t>(choice)] = taken[static_cast<size_t>(choice)] = true;
        stGhostMate& entry = mates[static_cast<size_t>(choice)];
        if (store->searchById(entry.m_id, mate) && Extractable(mate)) {
            // A mate on a raised counter works it down by one and is released for the random pass,
            // so it can still be chosen today if the slots are not filled otherwise.
            if (entry.m_skip > 0) {
                --entry.m_skip;
                taken[static_cast<size_t>(choice)] = false;
            } else if (SetExtract(mate, STORE_LIFE, enGhostDB_PinPlayer)) {
                ++count;
                // The 1 makes the date pass of the next extraction skip this mate; that pass
                // lowers it to 0, and the one after may place the mate again.
                entry.m_skip = 1;
            }
        }
        if (count >= max) done = true;
        if (FirstFreeSlot() < 0) break;
    }
    // Random draws among the mates not yet taken; the skip counters are not consulted here.
    for (int draw = 0; draw < COURSE_MATES && !done && FirstFreeSlot() >= 0; ++draw) {
        int const r = NextUnmarked(taken, Rand::Get(0, COURSE_MATES));
        if (r < 0) break;
        taken[static_cast<size_t>(r)] = true;
        stGhostMate& entry = mates[static_cast<size_t>(r)];
        if (store->searchById(entry.m_id, mate) && Extractable(mate) &&
            SetExtract(mate, STORE_LIFE, enGhostDB_PinPlayer)) {
            ++count;
            entry.m_skip = 1;
            if (count >= max) done = true;
        }
    }
    // Saved even when nobody was placed, because the first pass may have lowered skip counters
    // that the next extraction depends on.
    own.Save("");
    store->Save(own);
    return count;
}

// A date is given for players announced by another cabinet: the record found here must carry the
// same one, otherwise it stems from a different play and is refused. The pin flag decides which
// kind of record is looked up and overwrites m_work[0] if set.
bool clGhost::ExtractNearestPlayer(clGhostId const& id, bool pin, clDateTime const* date) {
    clGhostManager const* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (store == nullptr) return false;
    if (pin) {
        stGhostPinPlayerData& record = m_work[0];
        if (!store->searchById(id, record)) return false;
        if (date != nullptr && !(record.m_history.m_date == *date)) return false;
        return Extractable(record) && SetExtract(record, NEAREST_LIFE, enGhostDB_NearestPin);
    }
    stGhostNonPinPlayerData record;
    if (!store->searchById(id, course, record)) return false;
    if (date != nullptr && !(record.m_history.m_date == *date)) return false;
    return Extractable(record) && SetExtract(record, NEAREST_LIFE, enGhostDB_NearestNonPin);
}

// Places at most one opponent, the last player this cabinet's store has for the course. No date is
// passed because the id comes from the same store as the record.
int clGhost::ExtractCommonNearest() {
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (FirstFreeSlot() < 0 || store == nullptr || !IsCourse(course) || ContinuedHere(course)) return 0;
    stGhostLastPlayData last;
    if (!store->searchByCourse(course, last)) return 0;
    return ExtractNearestPlayer(last.m_id, last.m_is_player, nullptr) ? 1 : 0;
}

// The own cabinet is left out, as ExtractCommonNearest serves it from the store. The loop does not
// watch for full slots; SetExtract refuses once none is free.
int clGhost::ExtractSingleNearest() {
    clNet const* const net = clNet::getInstance();
    enGameCourseId const course = CurrentCourse();
    if (FirstFreeSlot() < 0 || net == nullptr || !IsCourse(course) || ContinuedHere(course)) return 0;
    int const own = OwnPcb();
    int count = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb == own || !net->CheckFound(pcb) || !net->getNearPinUse(pcb, course - 1)) continue;
        clDateTime const date = net->getNearPinDate(pcb, course - 1);
        if (ExtractNearestPlayer(net->getNearPinId(pcb, course - 1), net->getNearPinPpd(pcb, course - 1), &date)) {
            ++count;
        }
    }
    return count;
}

// Goes through each level's list in the order the store returns it and stops at the first player
// placed. The players passed over on the way may have had their counters lowered, so the list
// cannot be const.
int clGhost::ExtractCommonPlayerDB_02(int max) {
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (FirstFreeSlot() < 0 || store == nullptr || !IsCourse(course)) return 0;
    return ExtractByLevel(*this, max, [&](int level) {
        std::vector<stGhostPinPlayerData> list = store->getPinPlayerDataList(course, level, 16, true);
        for (stGhostPinPlayerData& record : list) {
            if (TakeStorePlayer(*this, *store, record, enGhostDB_PinPlayer, course)) return true;
        }
        return false;
    });
}

int clGhost::ExtractCommonNoPinDB(int max) {
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (FirstFreeSlot() < 0 || store == nullptr || !IsCourse(course)) return 0;
    return ExtractByLevel(*this, max, [&](int level) {
        std::vector<stGhostNonPinPlayerData> list = store->getNonPinPlayerDataList(course, level, 16, true);
        int const n = static_cast<int>(list.size());
        std::vector<bool> visited(list.size(), false);
        for (int draw = 0; draw < n; ++draw) {
            // Get's upper bound is excluded: n lets the last player be drawn too.
            int const e = NextUnmarked(visited, n > 1 ? Rand::Get(0, n) : 0);
            if (e < 0) break;
            visited[static_cast<size_t>(e)] = true;
            if (TakeStorePlayer(*this, *store, list[static_cast<size_t>(e)], enGhostDB_NonPinPlayer, course)) return true;
        }
        return false;
    });
}

// Puts the chosen opponents to rest by copying each slot's life to the record it came from. It has
// to run while the slots still hold the line-up and the current course is the one they were chosen
// for, since non-PIN and default ghosts are looked up by course. Returns how many were written.
int clGhost::SetLifeExtract() {
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (store == nullptr) return 0;
    int count = 0;
    for (stGhostExtract const& slot : m_extract) {
        if (!slot.IsFilled() || slot.m_life_time < 1) continue;
        uint8_t const life = static_cast<uint8_t>(slot.m_life_time);
        if (slot.m_ghost_db == enGhostDB_PinPlayer) {
            stGhostPinPlayerData& record = m_work[0];
            if (!store->searchById(slot.m_id, record)) continue;
            record.m_life_time = life;
            record.Save("");
            store->Save(record);
            ++count;
        } else if (slot.m_ghost_db == enGhostDB_NonPinPlayer && IsCourse(course)) {
            stGhostNonPinPlayerData record;
            if (!store->searchById(slot.m_id, course, record)) continue;
            record.m_life_time = life;
            record.Save(clGame::GetCourseName(course));
            store->Save(record, course - 1);
            ++count;
        } else if (slot.m_ghost_db == enGhostDB_Default && store->getDefaultLife(slot.m_id, course) >= 0) {
            // Reached only if the store reports a counter of 0 or more for this ghost on this
            // course; a negative answer leaves the store as it is.
            store->setDefaultLife(life, slot.m_id, course);
            ++count;
        }
    }
    return count;
}
