#pragma once

#include "game/clGame.h"

// Declared just before a test's own clGame: clears the singleton pointer once that game is gone,
// as the game's owner does (destructors leave it), so that a later test of the same process finds
// no game rather than a dead one.
struct stClearsGameAfter {
    stClearsGameAfter() = default;
    stClearsGameAfter(stClearsGameAfter const&) = delete;
    stClearsGameAfter& operator=(stClearsGameAfter const&) = delete;
    ~stClearsGameAfter() { clGame::sm_instance = nullptr; }
};
