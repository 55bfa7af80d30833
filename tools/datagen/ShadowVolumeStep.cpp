#include "datagen/DataGenerator.h"

#include "common/clStencilShadow.h"
#include "toolkit/ShadowVolumeModel.h"

namespace {

// The stencil shadows' volume: a box of half size 1 that the car's posture scales and places.
bool WriteShadowVolume(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, clStencilShadow::MODEL_PATH,
                                nsToolkit::WriteModel(nsToolkit::MakeShadowVolumeModel(1.0f)));
}

}  // namespace

DATAGEN_STEP("model_shadow_volume", WriteShadowVolume);
