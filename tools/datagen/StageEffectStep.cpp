// The stage effects' own sample data: San Francisco's three dead-leaf models (a leaf-shaped quad
// each with a brown texture of its own), New York's round snow flake and its three steam plumes
// (upright quads, 3 m wide and up to 7 m tall, whose soft white texture scrolls upwards). The leaves' vertex colours
// are zero: their batch adds each leaf's colour to them, so a leaf in the open shows its texture as
// it is, one under cover dark, and its alpha is the leaf's own.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using namespace nsToolkit;

constexpr int FLAKE_SIDE = 16;

// A pointed leaf about 3 units long lying in the XZ plane: tip, two wide sides, stalk end.
stMeshDesc LeafMesh() {
    stMeshDesc mesh;
    mesh.positions = {0.0f, 0.0f, 1.6f, 0.8f, 0.0f, 0.1f, 0.0f, 0.0f, -1.4f, -0.8f, 0.0f, 0.1f};
    mesh.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    mesh.colours.assign(16, 0.0f);
    mesh.texCoords = {0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.5f};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {0.0f, 0.0f, 0.0f, 1.7f};
    return mesh;
}

// The brown of one leaf with a darker midrib down its length (v runs from tip to stalk).
stImage LeafTexture(std::array<float, 3> const& brown) {
    constexpr int SIDE = 8;
    stImage image;
    image.width = image.height = SIDE;
    image.rgba.resize(static_cast<std::size_t>(SIDE * SIDE * 4));
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            float const shade = (x == SIDE / 2 || x == SIDE / 2 - 1) ? 0.7f : 1.0f;
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * SIDE + x) * 4)];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(255.0f * brown[static_cast<std::size_t>(c)] * shade));
            p[3] = 255;
        }
    }
    return image;
}

std::string LeafModel(int k) {
    stModelDesc model;
    stMaterialDesc material;
    material.cullOn = 0;  // a leaf shows both faces as it tumbles
    material.lit = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    material.depthWrite = 0;
    material.textures[0] = 0;
    model.materials.push_back(material);
    model.textures.push_back("ef_fallenleaves" + std::to_string(k) + ".dds");
    stNodeDesc node;
    node.name = "ef_fallenleaves" + std::to_string(k);
    node.meshes.push_back(LeafMesh());
    model.topNodes.push_back(node);
    return WriteModel(model);
}

// White, opaque in the middle and round: the point sprite shows a soft dot.
stImage Flake() {
    stImage image;
    image.width = image.height = FLAKE_SIDE;
    image.rgba.resize(static_cast<std::size_t>(FLAKE_SIDE * FLAKE_SIDE * 4));
    for (int y = 0; y < FLAKE_SIDE; ++y) {
        for (int x = 0; x < FLAKE_SIDE; ++x) {
            float const u = (static_cast<float>(x) + 0.5f) / FLAKE_SIDE * 2.0f - 1.0f;
            float const v = (static_cast<float>(y) + 0.5f) / FLAKE_SIDE * 2.0f - 1.0f;
            float const edge = std::clamp((1.0f - std::sqrt(u * u + v * v)) * 2.5f, 0.0f, 1.0f);
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * FLAKE_SIDE + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255.0f * edge));
        }
    }
    return image;
}

// Densest low in the middle, thinning upwards and to the sides; v = 0 at the top.
stImage SteamTexture() {
    constexpr int SIDE = 32;
    stImage image;
    image.width = image.height = SIDE;
    image.rgba.resize(static_cast<std::size_t>(SIDE * SIDE * 4));
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            float const u = (static_cast<float>(x) + 0.5f) / SIDE * 2.0f - 1.0f;
            float const v = (static_cast<float>(y) + 0.5f) / SIDE;
            float const across = std::max(0.0f, 1.0f - u * u);
            float const wisp = 0.75f + 0.25f * std::sin(static_cast<float>(y) * 0.8f + u * 3.0f);
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * SIDE + x) * 4)];
            p[0] = p[1] = p[2] = 235;
            p[3] = static_cast<uint8_t>(std::lround(200.0f * across * across * v * wisp));
        }
    }
    return image;
}

std::string PlumeModel(int k) {
    float const w = 15.0f;
    float const h = 50.0f + 10.0f * static_cast<float>(k);  // display units: the three differ in height
    stMeshDesc mesh;
    mesh.positions = {-w, 0.0f, 0.0f, w, 0.0f, 0.0f, w, h, 0.0f, -w, h, 0.0f};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.texCoords = {0, 1, 1, 1, 1, 0, 0, 0};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {0.0f, h * 0.5f, 0.0f, h};
    stMaterialDesc material;
    material.cullOn = 0;
    material.lit = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    material.depthWrite = 0;
    material.textures[0] = 0;
    material.hasAnimation = true;  // the wisps rise
    material.vSpeed = 0.004f * static_cast<float>(k + 2);
    stModelDesc model;
    model.materials.push_back(material);
    model.textures.push_back("ef_steamer_uv.dds");
    stNodeDesc node;
    node.name = "ef_steamer_uv0" + std::to_string(k);
    node.motionNamed = true;
    node.meshes.push_back(mesh);
    model.topNodes.push_back(node);
    return WriteModel(model);
}

// The plumes' shared motion (every plume plays the first one's): each plume's node billows, wider
// and a little taller and back, over a one-second loop. One track per plume node, so that each
// model finds its own in its motion node table.
std::string PlumeMotion() {
    stMotionDesc motion;
    motion.lastFrame = 60.0f;
    for (int k = 1; k <= 3; ++k) {
        stTrackDesc track;
        track.name = "ef_steamer_uv0" + std::to_string(k);
        stChannelDesc wide;
        wide.keys = {0.0f, 1.0f, 30.0f, 1.18f, 60.0f, 1.0f};
        stChannelDesc tall;
        tall.keys = {0.0f, 1.0f, 30.0f, 1.08f, 60.0f, 1.0f};
        track.channels[0] = {wide};  // scale x
        track.channels[1] = {tall};  // scale y
        motion.tracks.push_back(track);
    }
    return WriteMotion(motion);
}

bool WriteStageEffects(nsDataGen::stContext const& context) {
    std::array<std::array<float, 3>, 3> const browns = {{{0.55f, 0.33f, 0.12f}, {0.68f, 0.45f, 0.16f}, {0.42f, 0.24f, 0.10f}}};
    for (int k = 1; k <= 3; ++k) {
        std::string const path = "data/model/effect/fallenleaves/ef_fallenleaves" + std::to_string(k) + ".bin";
        std::string const texture = "data/model/effect/fallenleaves/ef_fallenleaves" + std::to_string(k) + ".dds";
        if (!nsDataGen::WriteFile(context, path, LeafModel(k)) ||
            !nsDataGen::WriteFile(context, texture,
                                  WriteDDS(enDDSFormat::RGBA8, LeafTexture(browns[static_cast<std::size_t>(k - 1)]), true))) {
            return false;
        }
    }
    std::string const steamer = "data/model/effect/steamer/";
    for (int k = 1; k <= 3; ++k) {
        if (!nsDataGen::WriteFile(context, steamer + "ef_steamer_uv0" + std::to_string(k) + ".bin", PlumeModel(k))) {
            return false;
        }
    }
    // Replaces the spinning placeholder the "models_animated" step wrote, which named no plume node.
    if (!nsDataGen::WriteFile(context, steamer + "ef_steamer_uv01_m.bin", PlumeMotion())) {
        return false;
    }
    if (!nsDataGen::WriteFile(context, steamer + "ef_steamer_uv.dds", WriteDDS(enDDSFormat::RGBA8, SteamTexture(), true))) {
        return false;
    }
    return nsDataGen::WriteFile(context, "data/model/effect/snow/ef_snow01.dds",
                                WriteDDS(enDDSFormat::RGBA8, Flake(), true));
}

}  // namespace

// Named after "models" and "images" so that it runs after them.
DATAGEN_STEP("models_stage_effects", WriteStageEffects);
