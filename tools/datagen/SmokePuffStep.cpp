// The smoke puffs of the four smoke layers: one camera-facing quad each (the smoke manager turns
// it to the camera), unlit, with a soft round alpha texture of its own beside it. Named to run
// after the "models" step, whose cube placeholders of the same files it replaces.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace nsToolkit;

constexpr int TEXTURE_SIDE = 64;
constexpr float HALF_SIZE = 2.0f;  // display units at scale 1

struct stPuff {
    char const* stem;
    uint8_t grey;  // the puff's colour
};

stPuff const PUFFS[] = {
    {"ef_ch_smoke_w01", 226},
    {"ef_ch_smoke_start", 236},
    {"ef_steamer_pt01", 245},
    {"ef_snowsmoke01", 255},
};

// Opaque in the middle, fading smoothly to nothing at the rim.
stImage SoftRound(uint8_t grey) {
    stImage image;
    image.width = image.height = TEXTURE_SIDE;
    image.rgba.resize(static_cast<std::size_t>(TEXTURE_SIDE * TEXTURE_SIDE * 4));
    for (int y = 0; y < TEXTURE_SIDE; ++y) {
        for (int x = 0; x < TEXTURE_SIDE; ++x) {
            float const u = (static_cast<float>(x) + 0.5f) / TEXTURE_SIDE * 2.0f - 1.0f;
            float const v = (static_cast<float>(y) + 0.5f) / TEXTURE_SIDE * 2.0f - 1.0f;
            float const edge = std::max(0.0f, 1.0f - (u * u + v * v));
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * TEXTURE_SIDE + x) * 4)];
            p[0] = p[1] = p[2] = grey;
            p[3] = static_cast<uint8_t>(std::lround(255.0f * edge * edge));
        }
    }
    return image;
}

stMeshDesc Quad() {
    stMeshDesc mesh;
    float const h = HALF_SIZE;
    mesh.positions = {-h, -h, 0.0f, h, -h, 0.0f, h, h, 0.0f, -h, h, 0.0f};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.colours = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    mesh.texCoords = {0, 1, 1, 1, 1, 0, 0, 0};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {0.0f, 0.0f, 0.0f, h * 1.4143f};
    return mesh;
}

std::string PuffModel(stPuff const& puff) {
    // Blended by alpha: the street steam keeps this, the smoke manager sets its own on the others.
    stMaterialDesc material;
    material.cullOn = 0;
    material.lit = 0;
    material.depthWrite = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.textures[MDL_TEXTURE_DIFFUSE] = 0;
    stModelDesc model;
    model.materials.push_back(material);
    model.textures.push_back(std::string(puff.stem) + ".dds");
    stNodeDesc node;
    node.name = puff.stem;
    node.meshes.push_back(Quad());
    model.topNodes.push_back(node);
    return WriteModel(model);
}

bool WriteSmokePuffs(nsDataGen::stContext const& context) {
    std::string const directory = "data/model/effect/smoke/";
    for (stPuff const& puff : PUFFS) {
        if (!nsDataGen::WriteFile(context, directory + puff.stem + ".bin", PuffModel(puff)) ||
            !nsDataGen::WriteFile(context, directory + puff.stem + ".dds",
                                  WriteDDS(enDDSFormat::RGBA8, SoftRound(puff.grey), true))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("models_smoke_puffs", WriteSmokePuffs);
