#pragma once

#include "common/clFileSaveSystem.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <cstddef>
#include <string>

// Empty save trees in a directory of their own, the working directory while the object lives.
struct stScopedSaveTrees {
    stScopedSaveTrees() { CreateSaveDirectories(); }
    // Word `index` of the saved coin.bin; -1 while it was never saved.
    static int CoinWord(int index) {
        std::string body;
        if (!clFileSaveSystem::ReadCopy(0, clTestMode::COIN_FILE, body) || body.size() != 16) return -1;
        auto const at = static_cast<std::size_t>(index) * 4;
        return static_cast<unsigned char>(body[at]) | static_cast<unsigned char>(body[at + 1]) << 8;
    }
    // Whether a valid copy of the save file exists in either tree.
    static bool Saved(char const* name) {
        std::string body;
        return clFileSaveSystem::ReadCopy(0, name, body) || clFileSaveSystem::ReadCopy(1, name, body);
    }
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
};

