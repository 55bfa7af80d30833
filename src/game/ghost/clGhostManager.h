#pragma once

#include "common/teSingleton.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The cabinet's player store.
//
// Stand-in until the ghost store exists: it keeps the records registered with it in memory, keyed
// by id, reads them from and deletes them with their files in the save trees (the files are real,
// so that records moved between cabinets can be checked byte for byte), and exports a workbook
// whose player sheet has no rows.
class clGhostManager : public teSingleton<clGhostManager> {
public:
    static constexpr int PIN_PLAYER_LIMIT = 1000;
    static constexpr int COURSES = 4;

    clGhostManager();
    ~clGhostManager();

    int playerCount() const { return 0; }
    // Writes the player records as a spreadsheet XML file at path; true on success.
    bool dump(char const* path) const;

    // Every stored PIN player, in the order of the store's map.
    std::vector<stGhostPinPlayerData const*> getPinPlayerDataNoSortList() const;
    // The stored non-PIN players of course 1-4, in map order; none for another course.
    std::vector<stGhostNonPinPlayerData const*> getNonPinPlayerDataNoSortList(int course) const;
    // Reads the PIN-player record file at the save-tree path and stores it, replacing a record
    // with the same id; false when it is not a readable version-0 PIN-player record.
    bool addPinPlayerData(char const* path);
    // The same for a non-PIN player's record, stored under its course.
    bool addNonPinPlayerData(char const* path);
    // Above the limit, deletes the oldest PIN players (by date) with their photos and trails.
    void removeOldPinPlayerData();

private:
    std::map<clGhostId, stGhostPinPlayerData> m_pin;
    std::array<std::map<clGhostId, stGhostNonPinPlayerData>, COURSES> m_non_pin;
};
