// The candidate pools of one opponent choice (participants, their mates, the linked cabinets' last
// players), the skill table, and the pickers that take one opponent at a time from a pool or from
// the store.
#include "game/clGhost.h"

#include "game/GhostSelectionContext.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"

#include <algorithm>
#include <vector>

using namespace nsGhostSelection;

namespace {

// The skill table is indexed by level and needs a spare row on each side: with levels 1 to 8,
// booking or checking a level also touches its neighbours, down to row 0 and up to row 9.
constexpr int FIRST_LEVEL = 1;
constexpr int LAST_LEVEL = 8;

bool IsLevel(int level) { return level >= FIRST_LEVEL && level <= LAST_LEVEL; }

bool IsCar(int car) { return car >= 1 && car <= stGhostPinPlayerData::CARS; }

// Returns 0 outside the course range. The pools use a skill of 0 as their mark for an empty entry,
// so such a result never makes a live candidate.
int SkillOn(stGhostPinPlayerData const& record, enGameCourseId course) {
    if (course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) return 0;
    return record.m_trail[static_cast<size_t>(course - 1)].m_skill.get();
}

int SkillOn(stGhostNonPinPlayerData const& record, enGameCourseId /*course*/) { return record.m_trail.m_skill.get(); }

// The broad window goes first if both flags are set. For level 4 it accepts 3, 4 and 5, the
// pinpoint window accepts only 4, and with neither flag any skill passes.
bool InWindow(int skill, int level, bool broad, bool pinpoint) {
    if (broad) return skill >= level - 1 && skill <= level + 1;
    if (pinpoint) return skill == level;
    return true;
}

}  // namespace

// ---- presence check ----

bool clGhost::CheckTrailFile(stGhostPinPlayerData const& record) const {
    // The flag in the record is tested first, as it costs no file access. The photo file is
    // required only while the camera is in use; the trail for the current course is required in
    // either case.
    if (!record.m_photo.m_active) return false;
    if (CameraInUse() && !SaveFileOpens(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None))) {
        return false;
    }
    return SaveFileOpens(nsGhostData::GetTrailFileName(record.GetId(), CurrentCourse()));
}

bool clGhost::CheckTrailFile(stGhostNonPinPlayerData const& record) const {
    if (!record.m_photo.m_active) return false;
    enGameCourseId const course = CurrentCourse();
    if (CameraInUse() && !SaveFileOpens(nsGhostData::GetPhotoFileName(record.GetId(), course))) return false;
    return SaveFileOpens(nsGhostData::GetTrailFileName(record.GetId(), course));
}

// ---- pool loaders ----

int clGhost::LoadOptionNearest() {
    // Fills one entry per cabinet, at the cabinet's own index. This cabinet's last player comes
    // from the store, the others' from the link, but every record is read from the local store. An
    // entry is written only after all checks, so a refused candidate leaves it alone.
    clGame const* const game = clGame::getInstance();
    clGhostManager* const store = Store();
    enGameCourseId const course = CurrentCourse();
    if (store == nullptr || course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) return 0;
    if (game != nullptr && game->m_continued_course[static_cast<size_t>(course - 1)] != 0) return 0;
    clNet const* const net = clNet::getInstance();
    int const own = OwnPcb();
    int count = 0;
    for (int pcb = 0; pcb < NEAREST; ++pcb) {
        clGhostId id;
        bool pin = false;
        bool compareDate = false;
        clDateTime date;
        if (pcb == own) {
            stGhostLastPlayData last;
            if (!store->searchByCourse(course, last)) continue;
            id = last.m_id;
            pin = last.m_is_player;
        } else {
            if (net == nullptr || !net->CheckFound(pcb) || !net->getNearPinUse(pcb, course - 1)) continue;
            id = net->getNearPinId(pcb, course - 1);
            date = net->getNearPinDate(pcb, course - 1);
            pin = net->getNearPinPpd(pcb, course - 1);
            // An announced player may have a different play on record here. Only the same history
            // date shows that both sides mean the same one; the own cabinet's entry needs no such
            // test.
            compareDate = true;
        }
        if (SearchNearest(id) >= 0) continue;
        stGhostNearest& entry = m_nearest[static_cast<size_t>(pcb)];
        int skill = 0;
        if (pin) {
            stGhostPinPlayerData record;
            if (!store->searchById(id, record)) continue;
            if (compareDate && !(record.m_history.m_date == date)) continue;
            if (!CheckTrailFile(record)) continue;
            entry.m_pin_data = record;
            skill = SkillOn(record, course);
        } else {
            stGhostNonPinPlayerData record;
            if (!store->searchById(id, course, record)) continue;
            if (compareDate && !(record.m_history.m_date == date)) continue;
            if (!CheckTrailFile(record)) continue;
            entry.m_non_pin_data = record;
            skill = SkillOn(record, course);
        }
        // The skill doubles as the sign of a live entry: with 0 here, SearchNearest and
        // PoolEntryMatches treat the entry as empty. The is-player flag then tells the readers
        // which of the two data members was filled.
        entry.m_skill = static_cast<int8_t>(skill);
        entry.m_is_player = pin;
        ++count;
    }
    return count;
}

// Loads the participants' records and drops members the store cannot supply. It has to run before
// LoadOptionMate and SetOptionSkillAndNorm, which read m_data of every member still in use without
// checking it.
int clGhost::LoadOptionPlayer() {
    clGhostManager const* const store = Store();
    int count = 0;
    for (stGhostPlayer& member : m_member) {
        if (!member.m_use) continue;
        if (store != nullptr && store->searchById(member.m_id, member.m_data)) {
            ++count;
        } else {
            member.m_use = false;
        }
    }
    return count;
}

// Gathers mates from all courses, block by block and within a block member by member, which
// decides who gets in when the pool runs full. The nearest pool must be loaded first, or a mate
// who is also a last player would not be recognised as a VIP.
int clGhost::LoadOptionMate() {
    clGhostManager const* const store = Store();
    if (store == nullptr) return 0;
    enGameCourseId const course = CurrentCourse();
    int count = 0;
    for (int block = 0; block < stGhostPinPlayerData::COURSES; ++block) {
        for (stGhostPlayer const& member : m_member) {
            if (!member.m_use) continue;
            for (stGhostMate const& mate : member.m_data.m_course_mate[static_cast<size_t>(block)]) {
                // One player can be a mate of several members or on several courses; the search
                // keeps him from taking a second pool entry.
                if (mate.m_count == 0 || SearchMate(mate.m_id) >= 0) continue;
                auto const free = std::find_if(m_mates.begin(), m_mates.end(),
                                               [](stGhostMates const& entry) { return entry.m_skill == 0; });
                if (free == m_mates.end()) continue;
                stGhostPinPlayerData record;
                if (!store->searchById(mate.m_id, record) || !CheckTrailFile(record)) continue;
                free->m_data = record;
                // The mate may come from another course's block, but the skill is the one for the
                // current course. If that is 0, the entry still counts as free and the next mate
                // can overwrite it.
                free->m_skill = static_cast<int8_t>(SkillOn(record, course));
                free->m_vip = false;
                int const nearest = SearchNearest(mate.m_id);
                if (nearest >= 0) {
                    // Both a mate and a last player here: reachable only as a VIP from now on.
                    free->m_vip = true;
                    m_nearest[static_cast<size_t>(nearest)].m_skill = 0;
                }
                ++count;
            }
        }
    }
    return count;
}

// Books all participants first and clears the marks afterwards, so that the check sees every car.
// A lone participant at level 4 keeps the mark there; participants at 4 and 5 make two cars around
// each of these levels, and both marks go.
void clGhost::SetOptionSkillAndNorm() {
    enGameCourseId const course = CurrentCourse();
    for (stGhostPlayer const& member : m_member) {
        if (!member.m_use) continue;
        int const skill = SkillOn(member.m_data, course);
        if (!IsLevel(skill)) continue;
        SetOptionSkill(skill);
        m_skill_table[static_cast<size_t>(skill)].m_norm = true;
    }
    CheckOptionNorm();
}

// ---- skill table ----

bool clGhost::SetOptionSkill(int level) {
    // A car weighs 1.1 at its own level and 0.499 on either side. Against the limit of 0.9 in
    // CheckOptionSkill, one neighbour is not enough, but two are: cars at 3 and 5 give level 4 a
    // weight of 0.998. Levels outside 1 to 8 are refused before the table is touched.
    if (!IsLevel(level)) return false;
    m_skill_table[static_cast<size_t>(level)].m_cars += 1;
    m_skill_table[static_cast<size_t>(level)].m_weight += 1.1f;
    m_skill_table[static_cast<size_t>(level - 1)].m_weight += 0.499f;
    m_skill_table[static_cast<size_t>(level + 1)].m_weight += 0.499f;
    return true;
}

// Clears the mark of a level once it and its two neighbours hold at least two cars together. It
// never sets a mark, so it can be repeated after each placement.
void clGhost::CheckOptionNorm() {
    for (int s = FIRST_LEVEL; s <= LAST_LEVEL; ++s) {
        int const cars = m_skill_table[static_cast<size_t>(s - 1)].m_cars + m_skill_table[static_cast<size_t>(s)].m_cars +
                         m_skill_table[static_cast<size_t>(s + 1)].m_cars;
        if (cars >= 2) m_skill_table[static_cast<size_t>(s)].m_norm = false;
    }
}

// The number of levels that still carry the mark, that is, participants' levels without a second
// car at or next to them.
int clGhost::GetOptionNorm() const {
    int marked = 0;
    for (int s = FIRST_LEVEL; s <= LAST_LEVEL; ++s) marked += m_skill_table[static_cast<size_t>(s)].m_norm ? 1 : 0;
    return marked;
}

// True once every level is covered, by a car of its own or by two cars next to it. Since only
// levels 1 to 8 are booked, level 1 borrows weight from level 2 alone: without a car of its own it
// needs two cars there.
bool clGhost::CheckOptionSkill() const {
    for (int s = FIRST_LEVEL; s <= LAST_LEVEL; ++s) {
        if (m_skill_table[static_cast<size_t>(s)].m_weight < 0.9f) return false;
    }
    return true;
}

// Finds the level with the least weight. The scan runs downwards and replaces the result only for
// a strictly smaller weight, so the highest level wins a tie; with all weights equal it returns 8.
int clGhost::GetOptionLaxSkill() const {
    int lax = LAST_LEVEL;
    for (int s = LAST_LEVEL - 1; s >= FIRST_LEVEL; --s) {
        if (m_skill_table[static_cast<size_t>(s)].m_weight < m_skill_table[static_cast<size_t>(lax)].m_weight) lax = s;
    }
    return lax;
}

// ---- slot writer and pool maintenance ----

void clGhost::FillStored(stGhostExtract& slot, int skill, int car, enGhostDB db, enGhostType type, clGhostId const& id,
                         stGhostCustom const& custom, std::string const& trail, std::string const& photo) {
    // Leaves the life time and the PIN digits unwritten. The SetExtract writers set the life
    // afterwards, and writers of PIN players add the digits with CopyPin.
    slot.m_owner_pcb = static_cast<uint8_t>(OwnPcb());
    slot.m_skill = static_cast<int8_t>(skill);
    slot.m_car = car;
    slot.m_ghost_db = db;
    slot.m_ghost_type = type;
    slot.m_id = id;
    slot.m_count = custom.m_count;
    slot.m_dress = custom.m_dress;
    slot.m_progress = custom.m_progress.get();
    CopyPath(slot.m_trail_file, trail);
    CopyPath(slot.m_photo_file, photo);
}

// A negative digit is replaced by NO_DIGIT, since a plain cast to uint8_t would turn -1 into 255.
void clGhost::CopyPin(stGhostExtract& slot, stGhostPinPlayerData const& record) const {
    for (size_t i = 0; i < slot.m_pin.size(); ++i) {
        int const digit = record.m_pin[i].get();
        slot.m_pin[i] = digit < 0 ? stGhostExtract::NO_DIGIT : static_cast<uint8_t>(digit);
    }
}

// The car is counted before the marks are checked, then the player leaves both pools so that no
// later draw offers him again. A skill outside 1 to 8 is not booked, but the pools are cleared all
// the same.
void clGhost::BookPlaced(int skill, clGhostId const& id) {
    if (IsLevel(skill)) SetOptionSkill(skill);
    CheckOptionNorm();
    DellOptionMateAndNearest(id);
}

// Places an opponent and books him, in contrast to SetExtract, which only fills the slot. It does
// not look for duplicates; the callers ask SearchExtract first. On false neither the slot, the
// table nor the pools have changed.
bool clGhost::SetOption(stGhostPinPlayerData const& record, enGhostDB db, enGhostType type) {
    int const free = FirstFreeSlot();
    int const car = record.m_history.m_car.get();
    // The car picks the customisation entry: a car outside 1-8 has none and cannot be shown.
    if (free < 0 || !IsCar(car)) return false;
    enGameCourseId const course = CurrentCourse();
    int const skill = SkillOn(record, course);
    stGhostExtract& slot = m_extract[static_cast<size_t>(free)];
    FillStored(slot, skill, car, db, type, record.GetId(), record.m_custom[static_cast<size_t>(car - 1)],
               nsGhostData::GetTrailFileName(record.GetId(), course),
               nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None));
    CopyPin(slot, record);
    BookPlaced(skill, record.GetId());
    return true;
}

bool clGhost::SetOption(stGhostNonPinPlayerData const& record, enGhostDB db, enGhostType type) {
    int const free = FirstFreeSlot();
    int const car = record.m_history.m_car.get();
    if (free < 0 || !IsCar(car)) return false;
    enGameCourseId const course = CurrentCourse();
    int const skill = SkillOn(record, course);
    FillStored(m_extract[static_cast<size_t>(free)], skill, car, db, type, record.GetId(), record.m_custom,
               nsGhostData::GetTrailFileName(record.GetId(), course),
               nsGhostData::GetPhotoFileName(record.GetId(), course));
    BookPlaced(skill, record.GetId());
    return true;
}

// Both pools are searched because the same player can stand in each. Setting the skill to 0 frees
// an entry; its data stays until it is overwritten.
bool clGhost::DellOptionMateAndNearest(clGhostId const& id) {
    bool found = false;
    int const mate = SearchMate(id);
    if (mate >= 0) {
        m_mates[static_cast<size_t>(mate)].m_skill = 0;
        found = true;
    }
    int const nearest = SearchNearest(id);
    if (nearest >= 0) {
        m_nearest[static_cast<size_t>(nearest)].m_skill = 0;
        found = true;
    }
    return found;
}

int clGhost::SearchMate(clGhostId const& id) const {
    for (size_t i = 0; i < m_mates.size(); ++i) {
        if (m_mates[i].m_skill > 0 && m_mates[i].m_data.GetId() == id) return static_cast<int>(i);
    }
    return -1;
}

// Only live player entries can match. A last player without a PIN is not found here, whatever his
// id.
int clGhost::SearchNearest(clGhostId const& id) const {
    for (size_t i = 0; i < m_nearest.size(); ++i) {
        stGhostNearest const& entry = m_nearest[i];
        if (entry.m_skill > 0 && entry.m_is_player && entry.m_pin_data.GetId() == id) return static_cast<int>(i);
    }
    return -1;
}

// Works on a copy, because placing the player changes his pool entry through BookPlaced. False
// covers a bad index, a player SearchExtract already finds and a refusal by SetOption; the caller
// gives the entry up in each case.
bool clGhost::SetOptionVip(int index) {
    if (index < 0 || index >= static_cast<int>(m_mates.size())) return false;
    stGhostMates const entry = m_mates[static_cast<size_t>(index)];
    return !SearchExtract(entry.m_data.GetId()) && SetOption(entry.m_data, enGhostDB_PinPlayer, enGhostType_Vip);
}

bool clGhost::SetOptionMate(int index) {
    if (index < 0 || index >= static_cast<int>(m_mates.size())) return false;
    stGhostMates const entry = m_mates[static_cast<size_t>(index)];
    return !SearchExtract(entry.m_data.GetId()) && SetOption(entry.m_data, enGhostDB_PinPlayer, enGhostType_Mate);
}

// The flag picks the data member that LoadOptionNearest filled, and with it the source and type
// recorded in the slot.
bool clGhost::SetOptionNearest(int index) {
    if (index < 0 || index >= NEAREST) return false;
    stGhostNearest const entry = m_nearest[static_cast<size_t>(index)];
    if (entry.m_is_player) {
        return !SearchExtract(entry.m_pin_data.GetId()) &&
               SetOption(entry.m_pin_data, enGhostDB_NearestPin, enGhostType_NearestPin);
    }
    return !SearchExtract(entry.m_non_pin_data.GetId()) &&
           SetOption(entry.m_non_pin_data, enGhostDB_NearestNonPin, enGhostType_NearestNonPin);
}

// ---- pool pickers ----

bool clGhost::PoolEntryMatches(enPool pool, enWindow window, int level, int index) const {
    int skill = 0;
    if (pool == enPool::Nearest) {
        skill = m_nearest[static_cast<size_t>(index)].m_skill;
    } else {
        stGhostMates const& entry = m_mates[static_cast<size_t>(index)];
        // VIPs and ordinary mates share one array; the flag keeps each pool from drawing the
        // other's entries.
        if (entry.m_vip != (pool == enPool::Vip)) return false;
        skill = entry.m_skill;
    }
    // The test for more than 0 shuts out empty entries, which the window alone would let through:
    // at level 1 the broad window reaches down to 0, and the widest one accepts any skill.
    return skill > 0 && InWindow(skill, level, window == enWindow::BroadArea, window == enWindow::Pinpoint);
}

void clGhost::GiveUpPoolEntry(enPool pool, int index) {
    if (pool == enPool::Nearest) {
        m_nearest[static_cast<size_t>(index)].m_skill = 0;
    } else {
        m_mates[static_cast<size_t>(index)].m_skill = 0;
    }
}

bool clGhost::WritePoolEntry(enPool pool, int index) {
    switch (pool) {
    case enPool::Vip:
        return SetOptionVip(index);
    case enPool::Mate:
        return SetOptionMate(index);
    case enPool::Nearest:
        return SetOptionNearest(index);
    }
    return false;
}

// Collects the indices that fit the window and draws one of them, again and again until an
// opponent is placed. Each round gives up one entry, placed or not, so the matching set shrinks
// and the loop ends. False means that no candidate or no slot was left.
bool clGhost::PickFromPool(enPool pool, enWindow window, int level) {
    int const size = pool == enPool::Nearest ? NEAREST : static_cast<int>(m_mates.size());
    std::vector<int> matching;
    while (FirstFreeSlot() >= 0) {
        matching.clear();
        for (int i = 0; i < size; ++i) {
            if (PoolEntryMatches(pool, window, level, i)) matching.push_back(i);
        }
        if (matching.empty()) return false;
        // Both bounds of GetRandom can be drawn here, hence size - 1; the check above rules out an
        // empty set.
        int const index = matching[static_cast<size_t>(GetRandom(0, static_cast<int>(matching.size()) - 1))];
        bool const written = WritePoolEntry(pool, index);
        // A participant, an opponent already chosen or a car that cannot be shown: the entry is
        // given up and the draw starts again.
        GiveUpPoolEntry(pool, index);
        if (written) return true;
    }
    return false;
}

bool clGhost::GetOptionVipSkillBroadArea(char level) { return PickFromPool(enPool::Vip, enWindow::BroadArea, level); }
bool clGhost::GetOptionVipSkillPinpoint(char level) { return PickFromPool(enPool::Vip, enWindow::Pinpoint, level); }
// The level is not looked at in this window, so the 0 has no effect.
bool clGhost::GetOptionVipSkillDesregard() { return PickFromPool(enPool::Vip, enWindow::Desregard, 0); }
bool clGhost::GetOptionMateSkillBroadArea(char level) { return PickFromPool(enPool::Mate, enWindow::BroadArea, level); }
bool clGhost::GetOptionMateSkillPinpoint(char level) { return PickFromPool(enPool::Mate, enWindow::Pinpoint, level); }
bool clGhost::GetOptionMateSkillDesregard() { return PickFromPool(enPool::Mate, enWindow::Desregard, 0); }
bool clGhost::GetOptionNearestSkillBroadArea(char level) {
    return PickFromPool(enPool::Nearest, enWindow::BroadArea, level);
}
bool clGhost::GetOptionNearestSkillPinpoint(char level) {
    return PickFromPool(enPool::Nearest, enWindow::Pinpoint, level);
}
bool clGhost::GetOptionNearestSkillDesregard() { return PickFromPool(enPool::Nearest, enWindow::Desregard, 0); }

// ---- store pickers ----

namespace {

// Tries the list's records once each, from random starting draws, until accept takes one.
template <class tRecord, class tAccept>
bool TryEachOnce(clGhost& ghost, std::vector<tRecord> const& list, tAccept accept) {
    // Each attempt uses up one record, so with n attempts the search below always finds an unused
    // one, and an empty list never reaches the draw. With 3 records and record 2 used, a draw of 2
    // wraps to 0.
    int const n = static_cast<int>(list.size());
    std::vector<bool> used(list.size(), false);
    for (int attempt = 0; attempt < n; ++attempt) {
        int e = ghost.GetRandom(0, n - 1);
        while (used[static_cast<size_t>(e)]) e = (e + 1) % n;
        used[static_cast<size_t>(e)] = true;
        if (accept(list[static_cast<size_t>(e)])) return true;
    }
    return false;
}

}  // namespace

// Takes one player of the level from the store. Players who are in a pool are left to the pool
// pickers, which place them with their own type. The file check stands last because it is the only
// one that opens files.
bool clGhost::GetOptionPinPlayerDB(char level) {
    clGhostManager const* const store = Store();
    if (store == nullptr) return false;
    std::vector<stGhostPinPlayerData> const list =
        store->getPinPlayerMatchSkillRandomDataList(CurrentCourse(), level, SLOTS);
    return TryEachOnce(*this, list, [this](stGhostPinPlayerData const& record) {
        clGhostId const& id = record.GetId();
        if (SearchMate(id) >= 0 || SearchNearest(id) >= 0 || SearchExtract(id) || !CheckTrailFile(record)) return false;
        return SetOption(record, enGhostDB_PinPlayer, enGhostType_PinPlayer);
    });
}

bool clGhost::GetOptionNonPinDB(char level) {
    clGhostManager const* const store = Store();
    if (store == nullptr) return false;
    std::vector<stGhostNonPinPlayerData> const list =
        store->getNonPinPlayerMatchSkillRandomDataList(CurrentCourse(), level, SLOTS);
    // No pool is searched here: SearchMate and SearchNearest know only players with PIN records. A
    // refusal, whether by these checks or by SetOption, moves on to the next record.
    return TryEachOnce(*this, list, [this](stGhostNonPinPlayerData const& record) {
        if (SearchExtract(record.GetId()) || !CheckTrailFile(record)) return false;
        return SetOption(record, enGhostDB_NonPinPlayer, enGhostType_NonPinPlayer);
    });
}
