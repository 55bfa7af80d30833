#pragma once

#include "common/teSingleton.h"

// The cabinet's player store.
//
// Stand-in until the ghost store exists: it holds no players, so its export is a workbook whose
// player sheet has no rows.
class clGhostManager : public teSingleton<clGhostManager> {
public:
    clGhostManager();
    ~clGhostManager();

    int playerCount() const { return 0; }
    // Writes the player records as a spreadsheet XML file at path; true on success.
    bool dump(char const* path) const;
};
