#include "datagen/DataGenerator.h"

#include "toolkit/ExampleFiles.h"

namespace {

// The textured test model, its motion and its textures.
bool WriteSampleModel(nsDataGen::stContext const& context) {
    for (auto const& file : nsToolkit::SampleCubeFiles()) {
        if (!nsDataGen::WriteFile(context, file.first, file.second)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("model_sample_cube", WriteSampleModel);
