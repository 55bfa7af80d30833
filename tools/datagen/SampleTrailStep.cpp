/*
 * Makes one default trail per city under data/ghost/default_trail and registers that as a step.
 * The recording writes straight to a full path instead of going through WriteFile, so the path is
 * joined to the root here.
 */
#include "datagen/DataGenerator.h"

#include "toolkit/SampleTrail.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct stCity {
    vx::EStage stage;
    char const* folder;
    char const* prefix;
};

// One trail for every city, recorded by driving the auto-pilot round the course, stored as the
// city's first default trail.
bool WriteSampleTrails(nsDataGen::stContext const& context) {
    stCity const cities[] = {{vx::EStage_Chicago, "Chicago", "ch"},
                             {vx::EStage_London, "London", "ln"},
                             {vx::EStage_SanFrancisco, "SanFrancisco", "sf"},
                             {vx::EStage_NewYork, "NewYork", "ny"}};
    for (stCity const& city : cities) {
        std::string const folder = context.root + "/data/ghost/default_trail/" + city.folder;
        std::error_code code;
        // The folder has to exist before the trail is written. One that is already there is no
        // error.
        std::filesystem::create_directories(folder, code);
        // Chicago's file, for example, is Chicago/ch00_Lv0.bin.
        std::string const path = folder + "/" + city.prefix + "00_Lv0.bin";
        std::string error;
        if (!nsToolkit::WriteSampleTrail(city.stage, path, &error)) {
            std::fprintf(stderr, "[DATAGEN] trail %s: %s\n", path.c_str(), error.c_str());
            // The first failure ends the step: trails of earlier cities stay on disk, later ones
            // are not attempted.
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("sample_trails", WriteSampleTrails);
