// The attract demo's recorded races of London and San Francisco and the rival photos it shows.
#include "datagen/DataGenerator.h"

#include "toolkit/AttractDemoRecorder.h"

#include <cstdio>
#include <string>

namespace {

bool WriteAttractDemoStep(nsDataGen::stContext const& context) {
    std::string error;
    if (!nsToolkit::WriteAttractDemo(context.root, &error)) {
        std::fprintf(stderr, "[DATAGEN] attract demo: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("attract_demo", WriteAttractDemoStep);
