#pragma once

#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

// The generated sample data tree, written once per test program into a temporary directory by the
// generator's own steps (programs that include this link them); the default ghosts' recorded
// trails come from the copy the generator wrote once per build. Returns the directory holding
// data/; empty when a step failed.
inline std::string SampleTreeRoot() {
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
#ifdef GAME_DEFAULT_GHOST_DIR
        nsDataGen::SetPrebuiltRoot(GAME_DEFAULT_GHOST_DIR);
#endif
        if (!nsDataGen::RunSteps(nsDataGen::stContext{made->path(), GAME_ASSET_DIR})) {
            return std::unique_ptr<TempDir>();
        }
        return made;
    }();
    return dir ? dir->path() : std::string();
}
