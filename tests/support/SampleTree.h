#pragma once

#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// The generated sample data tree. Programs built with GAME_SAMPLE_TREE_DIR read the tree the
// build wrote once and link its data into a temporary directory of their own, where the game's
// saves and the tests' own files go; the others write the tree into one with the generator's own
// steps (programs that include this link them), taking the default ghosts' recorded trails from
// the copy the generator wrote once per build. Returns the directory holding data/; empty when
// the tree is missing or a step failed.
inline std::string SampleTreeRoot() {
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
#ifdef GAME_SAMPLE_TREE_DIR
        std::string const data = std::string(GAME_SAMPLE_TREE_DIR) + "/data";
        std::error_code error;
        if (!std::filesystem::is_directory(data, error)) {
            return std::unique_ptr<TempDir>();
        }
        std::filesystem::create_directory_symlink(data, made->path() + "/data", error);
        if (error) {
            return std::unique_ptr<TempDir>();
        }
#else
#ifdef GAME_DEFAULT_GHOST_DIR
        nsDataGen::SetPrebuiltRoot(GAME_DEFAULT_GHOST_DIR);
#endif
        if (!nsDataGen::RunSteps(nsDataGen::stContext{made->path(), GAME_ASSET_DIR})) {
            return std::unique_ptr<TempDir>();
        }
#endif
        return made;
    }();
    return dir ? dir->path() : std::string();
}
