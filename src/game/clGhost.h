#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/stCarParts.h"
#include "game/stGhostExtract.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class clMTRandom;
struct stGhostDefaultPlayerData;

// One participant of a race: a PIN player on one of the linked cabinets.
struct stGhostPlayer {
    bool m_use = false;
    clGhostId m_id;
    stGhostPinPlayerData m_data;
};

// One entry of the mates pool.
struct stGhostMates {
    int8_t m_skill = 0;  // skill on the current course; 0 for a free or used-up entry
    bool m_vip = false;  // also one of the nearest players
    stGhostPinPlayerData m_data;
};

// The nearest player of one cabinet: the player of its last play on the current course.
struct stGhostNearest {
    int8_t m_skill = 0;       // 0 for none or used up
    bool m_is_player = false; // has a PIN: m_pin_data holds the record, else m_non_pin_data
    stGhostPinPlayerData m_pin_data;
    stGhostNonPinPlayerData m_non_pin_data;
};

// How full one skill level is.
struct stGhostSkill {
    bool m_norm = false;  // a participant sits here and still wants an opponent near it
    int m_cars = 0;       // participants and chosen opponents at this level
    float m_weight = 0;   // 1.1 per car here plus 0.499 per car at a neighbouring level
};

// The head of a race entry: what an opponent slot decides about the car.
struct stGameHeader {
    int32_t m_car_id = 1;        // enGameCarId
    int32_t m_transmission = 1;  // enGameTransmission
    stCarParts m_parts;
};

// The ghost opponents of the next race: seven slots, the candidate pools of one choice, the skill
// table and the choice's own random generator, which a battle seeds alike on every cabinet. Only
// the main thread and the sequence fibers use it, one at a time.
class clGhost : public teSingleton<clGhost> {
public:
    static constexpr int SLOTS = 7;
    static constexpr int MEMBERS = 4;
    static constexpr int MATES = 320;
    static constexpr int NEAREST = 4;
    static constexpr int SKILL_LEVELS = 10;
    static constexpr int WORK_RECORDS = 4;
    static constexpr int RANDOM_MAX = 2147483647;

    clGhost();
    ~clGhost();
    clGhost(clGhost const&) = delete;
    clGhost& operator=(clGhost const&) = delete;

    // Clears the seven slots; the pools stay.
    void Init();
    // Empties the pools and the skill table; the slots stay.
    void InitOptionAll();

    // Slot 0-6, or all seven for -1; any other value does nothing.
    void ExtractClear(int slot);
    static void ExtractClear(stGhostExtract* slot);
    // Takes a slot through the checks of a received one (car 0-8, skill -1 to 8, paths cut at 59
    // characters); false, the slot unchanged, for an index outside 0-6 or a refused slot.
    bool SetExtract(int slot, stGhostExtract const* from);
    // The same from the 172-byte image linked cabinets send.
    bool SetExtractImage(int slot, uint8_t const* image, size_t size);
    // Null for an index outside 0-6.
    stGhostExtract* GetExtract(int slot);
    stGhostExtract const* GetExtract(int slot) const;
    int GetExtractSize() const;
    bool CheckExtract() const { return GetExtractSize() == SLOTS; }
    // Empty slots left once every other battle member has had its share; never below 0.
    int GetExtractFree() const;
    // The id belongs to a participant in use or to a filled slot.
    bool SearchExtract(clGhostId const& id) const;
    // A filled default-ghost slot has this skill.
    bool SearchExtract(int skill) const;
    bool SearchSkill(int skill) const;
    // The slot's car and parts into head (its transmission stays); false for a bad index or null.
    bool GetExtractGameHeader(int slot, stGameHeader* head) const;

    void SetRandom(unsigned seed);
    // low + a draw modulo the span when low < high; low, drawing nothing, otherwise.
    int GetRandom(int low, int high);

    // ---- Default ghosts (clGhostDefault.cpp) ----
    // Puts one default ghost of exactly that level whose trail opens into the first free slot as
    // a default-pool pick; true only when one was placed.
    bool GetOptionDefaultDB(char level);
    // Fills up to n free slots, one per level in the order 4, 5, 6, 7, 8, 3, 2, 1 (levels already
    // in a slot skipped), with default ghosts whose trail opens, letting resting ghosts (life
    // counter 1 or more) sit out one draw each; returns how many it filled.
    int ExtractCommonDefaultDB(int n);
    // The same without rest and without requiring the trail file, drawing from m_random.
    int ExtractCommonCoercionDefaultDB(int n);
    // The first default ghost of each level; restarts the photo rotation.
    int ExtractCommonDebugDefaultDB();
    // The default ghost into the first free slot as a default-pool pick (skill table booked).
    bool SetOption(stGhostDefaultPlayerData const& record);
    // The default ghost into the first free slot with that life value.
    bool SetExtract(stGhostDefaultPlayerData const& record, char life);
    // A filled slot holds a default ghost of the record's level and car.
    bool SearchExtract(stGhostDefaultPlayerData const& record) const;
    // The default ghost's trail of the current course opens for reading.
    bool CheckTrailFile(stGhostDefaultPlayerData const& record) const;
    // Gives a default-ghost slot the next photo; false outside 0-6, true without change for a
    // slot that holds no default ghost.
    bool SetExtractDefaultFace(int slot);
    int GetDefaultFacePoint() const { return m_face_point; }
    void SetDefaultFacePoint(int point) { m_face_point = point; }
    static constexpr int LEVEL_ORDER[8] = {4, 5, 6, 7, 8, 3, 2, 1};

    // ---- Candidate pools and pickers (clGhostOption.cpp) ----
    // Fill m_nearest from the own last plays and the linked cabinets' announcements.
    int LoadOptionNearest();
    // Re-reads each used participant's record; a participant not in the store stops being used.
    int LoadOptionPlayer();
    // Fills m_mates from the participants' course mates of all four courses.
    int LoadOptionMate();
    void SetOptionSkillAndNorm();
    // The player may be shown and replayed on the current course: photo permission, the photo
    // file while the camera is in use, and the trail file.
    bool CheckTrailFile(stGhostPinPlayerData const& record) const;
    bool CheckTrailFile(stGhostNonPinPlayerData const& record) const;
    // Books one car at a level 1-8; false, booking nothing, outside.
    bool SetOptionSkill(int level);
    void CheckOptionNorm();
    int GetOptionNorm() const;
    bool CheckOptionSkill() const;
    int GetOptionLaxSkill() const;
    // The player into the first empty slot; false when all are filled or the record's car is not
    // 1-8 (it could not be shown).
    bool SetOption(stGhostPinPlayerData const& record, enGhostDB db, enGhostType type);
    bool SetOption(stGhostNonPinPlayerData const& record, enGhostDB db, enGhostType type);
    bool DellOptionMateAndNearest(clGhostId const& id);
    int SearchMate(clGhostId const& id) const;
    int SearchNearest(clGhostId const& id) const;
    bool SetOptionVip(int index);
    bool SetOptionMate(int index);
    bool SetOptionNearest(int index);
    bool GetOptionVipSkillBroadArea(char level);
    bool GetOptionVipSkillPinpoint(char level);
    bool GetOptionVipSkillDesregard();
    bool GetOptionMateSkillBroadArea(char level);
    bool GetOptionMateSkillPinpoint(char level);
    bool GetOptionMateSkillDesregard();
    bool GetOptionNearestSkillBroadArea(char level);
    bool GetOptionNearestSkillPinpoint(char level);
    bool GetOptionNearestSkillDesregard();
    bool GetOptionPinPlayerDB(char level);
    bool GetOptionNonPinDB(char level);

    // ---- Opponent choice for single and battle races (clGhostChoice.cpp) ----
    // Opponents taken from each battle cabinet's list (and extracted by ExtractExec(-1)): row the
    // number of battle cabinets 0-4, column the cabinet's place among them in ascending order.
    static constexpr int8_t max_tbl[5][4] = {{0, 0, 0, 0}, {7, 0, 0, 0}, {3, 3, 0, 0}, {2, 2, 1, 0}, {1, 1, 1, 1}};
    // The share of place 0-3 among that many battle cabinets; 0 outside the table.
    static int GetBattleShare(int cabinets, int place);
    // Fills the slots for a single race: the racer's VIPs, mates and nearest players near its
    // level, then the thinnest levels one turn at a time, then default ghosts.
    void OptionSingle();
    // This cabinet's proposal for a battle, with the battle members' PIN players as participants.
    void OptionBattle();
    // Participants from the PINs of the battle members' race entries; a member without a PIN is none.
    void ExtractSetPlayerPin();
    // One more use for each chosen stored player, saved to its file and the store; returns how many.
    int SetBattleCountExtract();

    // ---- Fixed-count extraction (clGhostExtractCount.cpp) ----
    // Clears the slots and fills up to seven from the fixed sequence of sources.
    int ExtractSingle();
    // Fills up to count slots (-1: this cabinet's battle share) without clearing; returns how many.
    int ExtractExec(int count);
    // Up to max of the own PIN player's course mates, newest first, honouring their skip counters.
    int ExtractSinglePlayerDB_01(int max);
    // The own cabinet's last player of the course; 1 when it was placed.
    int ExtractCommonNearest();
    // The last players the other linked cabinets announce for the course; returns how many.
    int ExtractSingleNearest();
    // Up to max stored PIN players, one per level not yet in a slot, resting those with life left.
    int ExtractCommonPlayerDB_02(int max);
    // The same from the course's non-PIN players, visited in random order within a level.
    int ExtractCommonNoPinDB(int max);
    int ExtractBattlePlayerDB_01(int /*max*/) { return 0; }
    // The player into the first empty slot with that life value, no pool and no booking; false
    // when none is empty or the record's car is not 1-8.
    bool SetExtract(stGhostPinPlayerData const& record, char life, enGhostDB db);
    bool SetExtract(stGhostNonPinPlayerData const& record, char life, enGhostDB db);
    // The slots' life values back into the players' records; returns how many it changed.
    int SetLifeExtract();

    // ---- Opponent photos and the near-player announcement (clGhostFace.cpp) ----
    // The photos of the filled slots into image ids 1609-1615; returns how many were loaded.
    int ExtractFaceLoad();
    // Announces this cabinet's last player of each course to the linked cabinets.
    void SetNetNearest();
    static constexpr int FIRST_OPPONENT_IMAGE = 1609;

    // Developer hooks.
    void Update() {}
    void ExtractDraw() {}
    void DrawPin() {}
    void DrawOption() {}

    int m_face_point = 0;  // rotating index into the operator's default-ghost photo list
    std::array<stGhostExtract, SLOTS> m_extract;
    std::array<stGhostPlayer, MEMBERS> m_member;  // by cabinet 0-3
    std::vector<stGhostMates> m_mates;            // MATES entries
    std::array<stGhostNearest, NEAREST> m_nearest;  // by cabinet 0-3
    std::array<stGhostSkill, SKILL_LEVELS> m_skill_table;  // by level 0-9; 1-8 are real levels
    // Scratch: nearest players and counters; battle members' PINs; the boot run's own and mate.
    std::array<stGhostPinPlayerData, WORK_RECORDS> m_work;

private:
    // Which pool a pool picker walks and which entries it may take.
    enum class enPool { Vip, Mate, Nearest };
    enum class enWindow { BroadArea, Pinpoint, Desregard };
    bool PickFromPool(enPool pool, enWindow window, int level);
    bool PoolEntryMatches(enPool pool, enWindow window, int level, int index) const;
    void GiveUpPoolEntry(enPool pool, int index);
    bool WritePoolEntry(enPool pool, int index);
    int FirstFreeSlot() const;
    // Fills the first free slot from a default ghost; false when none is free.
    bool FillDefault(stGhostDefaultPlayerData const& record, int8_t life, enGhostType type, bool book);
    int ExtractDefaults(int n, bool forced);
    // The next photo of the operator's list; m_face_point moves on.
    char const* NextDefaultFace();
    // The slot fields every stored player fills alike.
    void FillStored(stGhostExtract& slot, int skill, int car, enGhostDB db, enGhostType type, clGhostId const& id,
                    stGhostCustom const& custom, std::string const& trail, std::string const& photo);
    void BookPlaced(int skill, clGhostId const& id);
    // The choice shared by single races and battle proposals.
    void OptionChoose(bool battle);
    void CopyPin(stGhostExtract& slot, stGhostPinPlayerData const& record) const;
    // Candidates of the fixed-count extraction: not yet placed and presentable.
    bool Extractable(stGhostPinPlayerData const& record) const;
    bool Extractable(stGhostNonPinPlayerData const& record) const;
    // The nearest player of id into a slot (life 255), through the store of its kind; the stored
    // record's date must be date when one is given.
    bool ExtractNearestPlayer(clGhostId const& id, bool pin, clDateTime const* date);

    std::unique_ptr<clMTRandom> m_random;
};
