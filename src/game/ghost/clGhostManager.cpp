#include "game/ghost/clGhostManager.h"

clGhostManager::clGhostManager() {
    sm_instance = this;
}

clGhostManager::~clGhostManager() = default;
