#pragma once

#include "common/teSingleton.h"

// The cabinet's player store.
//
// Stand-in until the ghost store exists: it holds no players.
class clGhostManager : public teSingleton<clGhostManager> {
public:
    clGhostManager();
    ~clGhostManager();

    int playerCount() const { return 0; }
};
