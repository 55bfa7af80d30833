#include "datagen/DataGenerator.h"

#include "toolkit/ShaderSources.h"

#include <cstdio>

namespace {

// The screen-space programs' sources are authored in the repository and copied as they are.
bool CopyShaderSources(nsDataGen::stContext const& context) {
    std::vector<nsToolkit::stShaderSource> sources;
    std::string error;
    if (!nsToolkit::ReadShaderSources(context.assetDir, &sources, &error) ||
        !nsToolkit::WriteShaderSources(context.root, sources, &error)) {
        std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("shader_resource", CopyShaderSources);
