#pragma once

#include "datagen/DataGenerator.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

// The generator's sample sounds alone (configuration images, banks, volume table, environment
// sets), written once per test program into a temporary directory. Returns the directory holding
// data/; empty when the step failed.
inline std::string SoundSampleRoot() {
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
        nsDataGen::stContext const context{made->path(), GAME_ASSET_DIR};
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "sound" && !step.run(context)) return std::unique_ptr<TempDir>();
        }
        return made;
    }();
    return dir ? dir->path() : std::string();
}
