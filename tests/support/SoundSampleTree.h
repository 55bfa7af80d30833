#pragma once

#include <string>
#include "toolkit/BuildPaths.h"

// The generator's sample sounds alone (configuration images, banks, volume table, environment
// sets), written once by the build into the test build tree (the generator's "sound" step) and
// only read by the tests. Returns the directory holding data/.
inline std::string SoundSampleRoot() {
    return GAME_SOUND_SAMPLE_DIR;
}
