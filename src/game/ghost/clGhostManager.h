#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostDefaultPlayerData.h"
#include "game/ghost/stGhostLastPlayData.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The cabinet's player store: every PIN player, the non-PIN players of each course and the last
// play of each course.
//
// Stand-in until the whole store exists: records live in memory, keyed by the id they hold; the
// files are real (the callers write them, the trims delete them); nothing is loaded at start-up.
// Course arguments come in two kinds, as each operation says: a course index 0-3 or a course
// id 1-4.
class clGhostManager : public teSingleton<clGhostManager> {
public:
    static constexpr int PIN_PLAYER_LIMIT = 1000;
    static constexpr int NON_PIN_PLAYER_LIMIT = 200;  // per course
    static constexpr int NON_PIN_PLAYER_DAYS = 5;
    static constexpr int LAST_PLAY_HOURS = 6;
    static constexpr int COURSES = 4;

    clGhostManager();
    ~clGhostManager();

    int playerCount() const { return 0; }
    // Writes the player records as a spreadsheet XML file at path; true on success.
    bool dump(char const* path) const;

    // Stores a PIN player, replacing one of the same id, then trims to the capacity. Always true.
    bool addPinPlayerData(stGhostPinPlayerData const& record);
    // Reads the PIN record file at the save-tree path and stores it, replacing one of the same
    // id; false, storing nothing, when it is not a valid PIN record.
    bool addPinPlayerData(char const* path);
    // Stores a non-PIN player of course index 0-3, then trims; false, changing nothing, when the
    // id is stored already for that course or the index is outside 0-3.
    bool addNonPinPlayerData(int index, stGhostNonPinPlayerData const& record);
    // Reads the non-PIN record file and stores it as above (no trim).
    bool addNonPinPlayerData(int index, char const* path);
    // Memory only: inserts or replaces.
    void Save(stGhostPinPlayerData const& record);
    void Save(stGhostNonPinPlayerData const& record, int index);
    void Save(stGhostLastPlayData const& record, int index);

    bool has(clGhostId const& id) const;
    bool has(clGhostId const& id, enGameCourseId course) const;
    bool has(tGhostPin const& pin) const;
    // 12 raw digit values, each clamped to -1..9.
    bool has(char const* pin) const;
    // The first PIN player in store order with these digits into out; false, out unchanged, when
    // there is none.
    bool searchByPin(tGhostPin const& pin, stGhostPinPlayerData& out) const;
    bool searchByPin(char const* pin, stGhostPinPlayerData& out) const;
    bool searchById(clGhostId const& id, stGhostPinPlayerData& out) const;
    bool searchById(clGhostId const& id, enGameCourseId course, stGhostNonPinPlayerData& out) const;
    // The course's last play when it is younger than six hours (a missing one is made: no player,
    // dated now); false for a course outside 1-4.
    bool searchByCourse(enGameCourseId course, stGhostLastPlayData& out);

    int getPinPlayerSize() const { return static_cast<int>(m_pin_player.size()); }
    int getNonPinPlayerSize(int index) const;
    // Every stored PIN player, in the order of the store's map.
    std::vector<stGhostPinPlayerData const*> getPinPlayerDataNoSortList() const;
    // The stored non-PIN players of course 1-4, in map order; none for another course.
    std::vector<stGhostNonPinPlayerData const*> getNonPinPlayerDataNoSortList(enGameCourseId course) const;

    // Above the capacity, deletes the players with the oldest last play with their files.
    void removeOldPinPlayerData();
    // Per course: above the capacity the oldest, then every player last played five days ago or
    // earlier, each with its files.
    void removeOldNonPinPlayerData();

    // ---- Candidate lists (clGhostManagerLists.cpp) ----
    // Copies of the PIN players whose skill on course 1-4 equals skill, at most count (at most
    // 1000): the least recently played first when sorted, else in store order. Another course: none.
    std::vector<stGhostPinPlayerData> getPinPlayerDataList(enGameCourseId course, int skill, int count, bool sort) const;
    // The same for the course's non-PIN players (at most 200); skill -1 takes all of them.
    std::vector<stGhostNonPinPlayerData> getNonPinPlayerDataList(enGameCourseId course, int skill, int count,
                                                                  bool sort) const;
    // Up to count of the players of exactly that skill, drawn without repeats from the opponent
    // selection's generator (clGhost::GetRandom) in draw order; the whole class in store order,
    // drawing nothing, when it holds count players or fewer.
    std::vector<stGhostPinPlayerData> getPinPlayerMatchSkillRandomDataList(enGameCourseId course, int skill, int count) const;
    std::vector<stGhostNonPinPlayerData> getNonPinPlayerMatchSkillRandomDataList(enGameCourseId course, int skill,
                                                                                  int count) const;

    // ---- Built-in default ghosts (clGhostManagerDefault.cpp) ----
    // The course's default ghosts of that level, in table order (count only reserves room).
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerDataList(enGameCourseId course, int level, int count) const;
    // Up to count of them drawn as the lists above draw.
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerMatchSkillRandomDataList(enGameCourseId course, int level,
                                                                                    int count) const;
    // The rest counter of a default ghost on course 1-4, kept in memory only; -1 for an id that is
    // no default ghost (or another course). Setting keeps the low 8 bits; other ids change nothing.
    int getDefaultLife(clGhostId const& id, enGameCourseId course) const;
    void setDefaultLife(int life, clGhostId const& id, enGameCourseId course);

    clDateTime getPinDataListDate() const { return m_pin_data_list_date; }
    clDateTime getNonPinDataListDate() const { return m_non_pin_data_list_date; }

private:
    using tPinMap = std::map<clGhostId, stGhostPinPlayerData>;
    using tNonPinMap = std::map<clGhostId, stGhostNonPinPlayerData>;

    static bool IsIndex(int index) { return index >= 0 && index < COURSES; }
    bool StoreNonPin(int index, stGhostNonPinPlayerData const& record);
    void RemoveNonPin(int index, tNonPinMap::iterator entry);

    // The id is a default ghost (type DEF, row 0-79) and the course is 1-4.
    static bool IsDefaultRow(clGhostId const& id, enGameCourseId course);

    tPinMap m_pin_player;
    std::array<tNonPinMap, COURSES> m_non_pin_player;  // element course - 1
    std::map<int, stGhostLastPlayData> m_last_play;    // key: course index 0-3
    clDateTime m_pin_data_list_date;                   // when the PIN map last changed
    clDateTime m_non_pin_data_list_date;               // when a non-PIN map last changed
    std::array<std::array<int8_t, 80>, COURSES> m_default_life{};  // element course - 1, table row
};
