/*
 * Keeps the seven opponent slots of a race and answers questions about them, beside the candidate
 * pools and the random generator that choosing opponents draws on. SetExtract and SetExtractImage
 * check the index and leave the contents to the slot type's Accept or Read, and the searches count
 * a slot only when it is filled. Each filled slot lowers what GetExtractFree reports, which also
 * holds back one place per other battle cabinet.
 */
#include "game/clGhost.h"

#include "common/clMTRandom.h"
#include "game/clGame.h"

#include <algorithm>
#include <bitset>

// m_mates gets its full length here because InitOptionAll resets the entries that exist and adds
// none.
clGhost::clGhost() : m_mates(MATES) {
    sm_instance = this;
    Init();
    InitOptionAll();
    m_random = std::make_unique<clMTRandom>(0, RANDOM_MAX);
}

clGhost::~clGhost() = default;

void clGhost::Init() { ExtractClear(-1); }

void clGhost::InitOptionAll() {
    for (stGhostPlayer& member : m_member) {
        // m_id keeps its old value, so it means something only while m_use is true.
        member.m_use = false;
        member.m_data.Init();
    }
    for (stGhostMates& mate : m_mates) {
        mate.m_skill = 0;
        mate.m_vip = false;
        mate.m_data.Init();
    }
    for (stGhostNearest& nearest : m_nearest) {
        nearest.m_skill = 0;
        nearest.m_is_player = false;
        nearest.m_pin_data.Init();
        nearest.m_non_pin_data.Init();
    }
    m_skill_table.fill(stGhostSkill());
}

void clGhost::ExtractClear(int slot) {
    if (slot == -1) {
        for (stGhostExtract& each : m_extract) each.Clear();
    } else if (slot >= 0 && slot < SLOTS) {
        m_extract[slot].Clear();
    }
}

void clGhost::ExtractClear(stGhostExtract* slot) {
    if (slot != nullptr) slot->Clear();
}

bool clGhost::SetExtract(int slot, stGhostExtract const* from) {
    if (slot < 0 || slot >= SLOTS || from == nullptr) return false;
    return stGhostExtract::Accept(*from, &m_extract[slot]);
}

bool clGhost::SetExtractImage(int slot, uint8_t const* image, size_t size) {
    if (slot < 0 || slot >= SLOTS) return false;
    return stGhostExtract::Read(image, size, &m_extract[slot]);
}

stGhostExtract* clGhost::GetExtract(int slot) {
    return slot >= 0 && slot < SLOTS ? &m_extract[slot] : nullptr;
}

stGhostExtract const* clGhost::GetExtract(int slot) const {
    return slot >= 0 && slot < SLOTS ? &m_extract[slot] : nullptr;
}

int clGhost::GetExtractSize() const {
    return static_cast<int>(std::count_if(m_extract.begin(), m_extract.end(),
                                          [](stGhostExtract const& slot) { return slot.IsFilled(); }));
}

int clGhost::GetExtractFree() const {
    int others = 0;
    if (clGame const* const game = clGame::getInstance()) {
        unsigned bits = game->m_battle_bits & 0x0fu;
        // The own cabinet needs no place held back, and the range test keeps the shift count
        // valid. With bits 0111, own cabinet 0 and three filled slots, 0110 leaves two others and
        // the result is 7 - 3 - 2 = 2.
        if (game->m_own_pcb >= 0 && game->m_own_pcb < clGame::PCB_COUNT) bits &= ~(1u << game->m_own_pcb);
        others = static_cast<int>(std::bitset<4>(bits).count());
    }
    // Six filled slots and three other cabinets would give -2, hence the floor at 0.
    return std::max(0, SLOTS - GetExtractSize() - others);
}

bool clGhost::SearchExtract(clGhostId const& id) const {
    for (stGhostPlayer const& member : m_member) {
        if (member.m_use && member.m_id == id) return true;
    }
    return std::any_of(m_extract.begin(), m_extract.end(),
                       [&id](stGhostExtract const& slot) { return slot.IsFilled() && slot.m_id == id; });
}

// A stored player of the same skill does not match here; SearchSkill accepts a filled slot from
// any source.
bool clGhost::SearchExtract(int skill) const {
    return std::any_of(m_extract.begin(), m_extract.end(), [skill](stGhostExtract const& slot) {
        return slot.IsFilled() && slot.m_ghost_db == enGhostDB_Default && slot.m_skill == skill;
    });
}

bool clGhost::SearchSkill(int skill) const {
    return std::any_of(m_extract.begin(), m_extract.end(),
                       [skill](stGhostExtract const& slot) { return slot.IsFilled() && slot.m_skill == skill; });
}

bool clGhost::GetExtractGameHeader(int slot, stGameHeader* head) const {
    stGhostExtract const* const from = GetExtract(slot);
    // Whether the slot is filled is not tested, so true only means that the index and the pointer
    // were usable.
    if (from == nullptr || head == nullptr) return false;
    head->m_car_id = from->m_car;
    head->m_parts = from->UnpackDress();
    return true;
}

// A new generator restarts the sequence: equal seeds give equal results only if the same GetRandom
// calls follow in the same order.
void clGhost::SetRandom(unsigned seed) { m_random = std::make_unique<clMTRandom>(0, RANDOM_MAX, seed); }

int clGhost::GetRandom(int low, int high) {
    if (!m_random) m_random = std::make_unique<clMTRandom>(0, RANDOM_MAX);
    if (low >= high) return low;
    // Both ends are included, and 64 bits keep the span from overflowing for far apart limits. For
    // 3 to 7 the span is 5, so a draw of 12 gives 3 + 12 % 5 = 5.
    long long const span = static_cast<long long>(high) - low + 1;
    long long const draw = (*m_random)();
    return static_cast<int>(low + draw % span);
}
