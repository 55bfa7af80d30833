/*
 * Has the toolkit write the draw shaders from the asset directory into data/draw under the output
 * root, printing its error text on failure.
 */
#include "datagen/DataGenerator.h"

#include "toolkit/DrawShaderWriter.h"

#include <cstdio>

namespace {

bool WriteDrawShaderSources(nsDataGen::stContext const& context) {
    std::string error;
    if (!nsToolkit::WriteDrawShaders(context.assetDir, context.root + "/data/draw", &error)) {
        std::fprintf(stderr, "[DATAGEN] draw shaders: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("draw_shaders", WriteDrawShaderSources);
