// The opponents of a single race and this cabinet's proposal for a battle: racers' friends near
// their levels first, then the thinnest levels, then default ghosts; and the count of each chosen
// stored player's uses.
#include "game/clGhost.h"

#include "game/GhostSelectionContext.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"

#include <bitset>

using namespace nsGhostSelection;

namespace {

constexpr int FIRST_LEVEL = 1;
constexpr int LAST_LEVEL = 8;

// The race entry's PIN as the store's search takes it (the store finds nobody for an entry that
// plays without one).
char const* EntryPin(clGame const& game, int entry) {
    if (entry < 0 || entry >= clGame::ENTRY_COUNT) return nullptr;
    return reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(&game.m_entry[static_cast<size_t>(entry)]));
}

// The own cabinet and every other cabinet whose battle bit is set.
int BattleCabinets(clGame const* game) {
    // The own cabinet counts once whether or not its bit is set, so its bit is cleared before the
    // others are counted. Bits 1011 with own entry 0 become 1010, which makes 1 + 2 = 3.
    if (game == nullptr) return 1;
    unsigned bits = game->m_battle_bits & 0x0fu;
    bits &= ~(1u << game->OwnEntry());
    return 1 + static_cast<int>(std::bitset<4>(bits).count());
}

}  // namespace

// From one cabinet up, a row's shares and its cabinets add up to eight cars: three cabinets take 2
// + 2 + 1 = 5 opponents.
int clGhost::GetBattleShare(int cabinets, int place) {
    if (cabinets < 0 || cabinets > clGame::PCB_COUNT || place < 0 || place >= clGame::PCB_COUNT) return 0;
    return max_tbl[cabinets][place];
}

void clGhost::OptionSingle() { OptionChoose(false); }

void clGhost::OptionBattle() { OptionChoose(true); }

// Participants must be marked before their records load, the mates are gathered from those
// participants, and the skill table comes last. In a single race without PIN data these steps are
// skipped, so no level is marked and the choice goes straight to the turns below.
void clGhost::OptionChoose(bool battle) {
    Init();
    InitOptionAll();
    LoadOptionNearest();
    clGame const* const game = clGame::getInstance();
    if (battle) {
        ExtractSetPlayerPin();
        LoadOptionPlayer();
        LoadOptionMate();
        SetOptionSkillAndNorm();
    } else if (game != nullptr && game->CheckPinPlayerData()) {
        stGhostPlayer& own = m_member[static_cast<size_t>(OwnPcb())];
        own.m_use = true;
        own.m_id = game->GetPinPlayerData().GetId();
        LoadOptionPlayer();
        LoadOptionMate();
        SetOptionSkillAndNorm();
    }
    // Starts with the racers themselves and grows with VIPs and mates, but not with nearest
    // players; the last turn compares it with 3.
    int friends = battle ? BattleCabinets(game) : 1;

    // Reads the table at each call, so a mark that an earlier pick has changed counts at once.
    auto const marked = [this](int level) { return m_skill_table[static_cast<size_t>(level)].m_norm; };
    if (GetOptionNorm() > 0) {
        for (int s = FIRST_LEVEL; s <= LAST_LEVEL; ++s) {
            if (marked(s) && GetOptionVipSkillBroadArea(static_cast<char>(s))) ++friends;
        }
    }
    if (GetOptionNorm() > 0) {
        // After a mate the next marked level tries a nearest player first, and the other way round.
        bool mateFirst = true;
        // The preference flips only when the preferred kind was placed. If level 3 gets a mate,
        // level 4 tries a nearest player first; if none fits and a mate steps in, level 5 still
        // tries a nearest player first.
        for (int s = FIRST_LEVEL; s <= LAST_LEVEL; ++s) {
            if (!marked(s)) continue;
            char const level = static_cast<char>(s);
            if (mateFirst) {
                if (GetOptionMateSkillBroadArea(level)) {
                    ++friends;
                    mateFirst = false;
                } else {
                    GetOptionNearestSkillBroadArea(level);
                }
            } else if (GetOptionNearestSkillBroadArea(level)) {
                mateFirst = true;
            } else if (GetOptionMateSkillBroadArea(level)) {
                ++friends;
            }
        }
    }

    // Taken once, because the free count shrinks with each placement: tested afresh against a
    // rising turn, four free places would end the loop after two.
    int const turns = GetExtractFree();
    for (int turn = 0; turn < turns; ++turn) {
        // When no friend of any level is found, the last turn goes on like the others.
        if (turn == turns - 1 && friends <= 3 && CheckOptionSkill()) {
            // Every level has company already: the last place goes to a friend of any level.
            if (GetOptionVipSkillDesregard() || GetOptionMateSkillDesregard() || GetOptionNearestSkillDesregard()) {
                continue;
            }
        }
        // Asked again every turn, since the cars booked so far shift which level is thinnest. The
        // sources are then tried in order and the first success ends the turn, so a turn places at
        // most one opponent.
        char const level = static_cast<char>(GetOptionLaxSkill());
        if (GetOptionVipSkillPinpoint(level) || GetOptionMateSkillPinpoint(level)) {
            ++friends;
            continue;
        }
        if (GetOptionNearestSkillPinpoint(level) || GetOptionPinPlayerDB(level) || GetOptionNonPinDB(level)) continue;
        GetOptionDefaultDB(level);
    }
    // A turn can end with nobody placed. This fill ignores rest and missing trail files, so it can
    // still find a ghost where GetOptionDefaultDB found none.
    if (GetExtractFree() > 0) ExtractCommonCoercionDefaultDB(SLOTS);
}

void clGhost::ExtractSetPlayerPin() {
    clGame const* const game = clGame::getInstance();
    clGhostManager const* const store = Store();
    for (int pcb = 0; pcb < MEMBERS; ++pcb) {
        stGhostPlayer& member = m_member[static_cast<size_t>(pcb)];
        // Cleared before any test, so a cabinet that has left the battle or has no stored PIN does
        // not remain a participant from an earlier choice.
        member.m_use = false;
        if (game == nullptr || store == nullptr || !game->IsBattleMember(pcb)) continue;
        char const* const pin = EntryPin(*game, pcb);
        // Scratch that the next cabinet overwrites; only the id is kept, and LoadOptionPlayer
        // reads the record again by it.
        stGhostPinPlayerData& found = m_work[1];
        if (pin != nullptr && store->searchByPin(pin, found)) {
            member.m_use = true;
            member.m_id = found.GetId();
        }
    }
}

// Default ghosts match neither branch and are not counted, nor is a player the store no longer
// finds.
int clGhost::SetBattleCountExtract() {
    clGhostManager* const store = Store();
    if (store == nullptr) return 0;
    enGameCourseId const course = CurrentCourse();
    int count = 0;
    for (stGhostExtract const& slot : m_extract) {
        if (!slot.IsFilled()) continue;
        if (slot.m_ghost_db == enGhostDB_PinPlayer) {
            stGhostPinPlayerData& record = m_work[0];
            if (!store->searchById(slot.m_id, record)) continue;
            // Stops at 255, where one more would wrap the byte to 0. A record already at 255 is
            // still saved and counted.
            if (record.m_life_time.get() < 255) record.m_life_time = static_cast<uint8_t>(record.m_life_time.get() + 1);
            record.Save("");
            store->Save(record);
            ++count;
        } else if (slot.m_ghost_db == enGhostDB_NonPinPlayer) {
            // Non-PIN records are kept by course, so without a valid course there is nothing to
            // look up.
            if (course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) continue;
            stGhostNonPinPlayerData record;
            if (!store->searchById(slot.m_id, course, record)) continue;
            if (record.m_life_time.get() < 255) record.m_life_time = static_cast<uint8_t>(record.m_life_time.get() + 1);
            record.Save(clGame::GetCourseName(course));
            // The store's save takes the course less one, while its search and the file name use
            // the course itself.
            store->Save(record, course - 1);
            ++count;
        }
    }
    return count;
}
