#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostDefaultPlayerData.h"
#include "game/ghost/stGhostLastPlayData.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/ghost/stGhostSplitSearchTmp.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The cabinet's player store: every PIN player, the non-PIN players of each course and the last
// play of each course, in memory and as record, trail and photo files in both save trees.
//
// Callers write a record's file themselves (the record's Save) and then hand the record over here;
// the adds and Saves change memory only. load() reads the record files back at boot; the removals,
// trims and clean-ups delete the players' files as well. Course arguments come in two kinds, as
// each operation says: a course index 0-3 or a course id 1-4; a value out of range gives false, an
// empty list or no change. Main thread and sequence fibers, one at a time; no locks.
class clGhostManager : public teSingleton<clGhostManager> {
public:
    static constexpr int PIN_PLAYER_LIMIT = 1000;
    static constexpr int NON_PIN_PLAYER_LIMIT = 200;  // per course
    static constexpr int NON_PIN_PLAYER_DAYS = 5;
    static constexpr int LAST_PLAY_HOURS = 6;
    static constexpr int COURSES = nsGhostData::COURSES;
    static constexpr int DEFAULT_ROWS = 80;

    // The kind of file name the orphan clean-up compares.
    enum eCompare { COMPARE_TRAIL = 0, COMPARE_PHOTO = 1 };

    clGhostManager();
    ~clGhostManager();
    clGhostManager(clGhostManager const&) = delete;
    clGhostManager& operator=(clGhostManager const&) = delete;

    // PIN players plus the non-PIN players of every course.
    int playerCount() const;
    // Writes the whole store as an XML spreadsheet file at path (clGhostManagerDump.cpp): the PIN
    // players, the non-PIN players of each course, the last plays and the build's status. 1 when
    // written (synced: and on disk); 0 for a null path or a file that cannot be created or written.
    int dump(char const* path, bool synced = false) const;

    // ---- Loading ----
    // Reads the record files of both save trees into the maps (PIN players, non-PIN players per
    // course, the last play of each course), then trims. Only bodies of exactly a record's size,
    // version 0 and the directory's id type are taken; a damaged copy is repaired from the other.
    void load();
    // The save-tree paths ("save0/..." or "save1/...", a file of both trees once) under dir whose
    // path holds a match of the regular expression pattern, sorted byte-wise.
    std::vector<std::string> getPathList(std::string const& dir, std::string const& pattern) const;

    // ---- Adding and replacing (memory only) ----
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
    // Memory only: inserts or replaces (course index 0-3 for the last two).
    void Save(stGhostPinPlayerData const& record);
    void Save(stGhostNonPinPlayerData const& record, int index);
    void Save(stGhostLastPlayData const& record, int index);

    // ---- Lookups ----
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
    // The first PIN player in store order whose dummy id is dummy: its id into id; false, id
    // unchanged, when there is none.
    bool searchByDummyId(clGhostId const& dummy, clGhostId& id) const;
    // One slice of a search by id that compares at most steps records; a change of the map between
    // two slices starts the walk again from the first record.
    void splitSearchById(stGhostSplitSearchTmp& state, clGhostId const& id, stGhostPinPlayerData& out,
                         int steps) const;
    void splitSearchById(stGhostSplitSearchTmp& state, clGhostId const& id, enGameCourseId course,
                         stGhostNonPinPlayerData& out, int steps) const;

    // ---- Sizes, lists, dates ----
    int getPinPlayerSize() const;
    int getNonPinPlayerSize(int index) const;
    // Every stored PIN player, oldest last play first (equal dates in no defined order).
    std::vector<stGhostPinPlayerData const*> getPinPlayerDataList() const;
    // The course's non-PIN players, oldest last play first; none for a course outside 1-4.
    std::vector<stGhostNonPinPlayerData const*> getNonPinPlayerDataList(enGameCourseId course) const;
    // Every stored PIN player, in the order of the store's map.
    std::vector<stGhostPinPlayerData const*> getPinPlayerDataNoSortList() const;
    // The stored non-PIN players of course 1-4, in map order; none for another course.
    std::vector<stGhostNonPinPlayerData const*> getNonPinPlayerDataNoSortList(enGameCourseId course) const;
    // The same lists with the stored records writable, for the merge summaries, which round each
    // record's id and date in place. Neither the keys nor the list dates change through them.
    std::vector<stGhostPinPlayerData*> getPinPlayerDataNoSortListWritable();
    std::vector<stGhostNonPinPlayerData*> getNonPinPlayerDataNoSortListWritable(enGameCourseId course);
    void updatePinDataListDate();
    void updateNonPinDataListDate();
    clDateTime getPinDataListDate() const;
    clDateTime getNonPinDataListDate() const;
    void dispPinCodeList() const {}

    // ---- Capacities, eviction, clean-up ----
    // Above the capacity, deletes the players with the oldest last play with their files.
    void removeOldPinPlayerData();
    // Per course: above the capacity the oldest, then every player last played five days ago or
    // earlier, each with its files.
    void removeOldNonPinPlayerData();
    // Frees space after a write failed for lack of it: the PIN player with the oldest last play;
    // false when none is stored.
    bool removeOldOnePinPlayerData();
    // The non-PIN player with the oldest last play of every course (up to four); false when none
    // is stored.
    bool removeOldOneNonPinPlayerData();
    // Removes one player with its files: a PIN player (index unused, callers pass -1), or the
    // non-PIN player of course index 0-3. Every removal deletes the record file first, so that an
    // interrupted one leaves only orphan files for the boot's clean-up.
    void remove(clGhostId const& id, int index);
    // As above, but appends the player's file paths to paths (photo, trails, record) instead of
    // deleting them; a null list gets nothing.
    void remove(std::vector<std::string>* paths, clGhostId const& id, int index);
    // Deletes the listed save-tree files ("save0/..." or relative) from both trees; empties paths.
    void remove(std::vector<std::string>* paths);
    // Deletes every saved file under dir whose path matches pattern; false when one stayed.
    bool removeFiles(std::string const& dir, std::string const& pattern);
    // Erases the first entry that contains name.
    void searchMatch(std::vector<std::string>* paths, std::string const& name) const;
    // Erases from paths the names of the records' files of that kind.
    void checkUnuse(std::vector<stGhostPinPlayerData const*>* records, std::vector<std::string>* paths,
                    eCompare kind) const;
    void checkUnuse(std::vector<stGhostNonPinPlayerData const*>* records, std::vector<std::string>* paths,
                    eCompare kind) const;
    // Deletes the trail and photo files of no stored player and the temporary files that killed
    // writes left in the store's directories; records and last plays stay.
    void removeUnuseData();
    // Deletes every stored player and every record, trail and photo file; each course's last play
    // goes back to the default record. False when a file could not be removed (the maps are
    // emptied all the same).
    bool clear();
    // Deletes every photo file; the records stay (a record whose photo is gone shows no photo).
    // False when a photo file could not be removed.
    bool removeAllPhoto();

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
    // The players of exactly that skill whose life counter is the class's smallest, in store
    // order, at most count (and the cap).
    std::vector<stGhostPinPlayerData> getPinPlayerLeastPlayDataList(enGameCourseId course, int skill, int count) const;
    std::vector<stGhostNonPinPlayerData> getNonPinPlayerLeastPlayDataList(enGameCourseId course, int skill,
                                                                           int count) const;
    // Up to count (not capped) drawn as above from the classes skill-1..skill+1 that lie in 1-8,
    // pooled in that order.
    std::vector<stGhostPinPlayerData> getPinPlayerNearSkillRandomDataList(enGameCourseId course, int skill,
                                                                           int count) const;
    std::vector<stGhostNonPinPlayerData> getNonPinPlayerNearSkillRandomDataList(enGameCourseId course, int skill,
                                                                                 int count) const;
    // The PIN of every stored PIN player, in store order.
    std::vector<tGhostPin> getPinCodeList() const;

    // ---- Built-in default ghosts (clGhostManagerDefault.cpp) ----
    // The course's default ghosts of that level, in table order (count only reserves room).
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerDataList(enGameCourseId course, int level, int count) const;
    // Up to count of them drawn as the lists above draw.
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerMatchSkillRandomDataList(enGameCourseId course, int level,
                                                                                    int count) const;
    // Those of the level whose life counter on the course is the smallest, in table order (count
    // does not cut the list).
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerLeastPlayDataList(enGameCourseId course, int level,
                                                                             int count) const;
    // Up to count drawn from the levels level-1..level+1 that lie in 1-8, pooled in that order.
    std::vector<stGhostDefaultPlayerData> getDefaultPlayerNearSkillRandomDataList(enGameCourseId course, int level,
                                                                                   int count) const;
    // Nothing to read: the tables are compiled in.
    void loadDefaultData() {}
    // The rest counter of a default ghost on course 1-4, kept in memory only; -1 for an id that is
    // no default ghost (or another course). Setting keeps the low 8 bits; other ids change nothing.
    int getDefaultLife(clGhostId const& id, enGameCourseId course) const;
    void setDefaultLife(int life, clGhostId const& id, enGameCourseId course);

private:
    struct stPimpl;

    static bool IsIndex(int index) { return index >= 0 && index < COURSES; }
    // The id is a default ghost (type DEF, row 0-79) and the course is 1-4.
    static bool IsDefaultRow(clGhostId const& id, enGameCourseId course);

    void LoadPinPlayers();
    void LoadNonPinPlayers();
    void LoadLastPlays();
    bool StoreNonPin(int index, stGhostNonPinPlayerData const& record);
    void StorePin(stGhostPinPlayerData const& record);
    void StampPin();
    void StampNonPin();

    std::unique_ptr<stPimpl> m_pimpl;
};
