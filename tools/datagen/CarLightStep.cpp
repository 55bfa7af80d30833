// What the car light draw manager loads: the two head-light flare sprites, the road spot and the
// tail-light trail textures (soft glows, brightness in alpha as well, since they are added), the
// translucent head-light fog cone and the tail-light glow quad.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int SIDE = 64;
constexpr char const* LIGHT_DIR = "data/model/effect/light/";
constexpr double PI = 3.14159265358979;

struct stTint {
    double r, g, b;
};

// A whole picture whose brightness at texture coordinate (u, v) is intensity(u, v).
nsToolkit::stImage Picture(stTint const& tint, std::function<double(double, double)> const& intensity) {
    nsToolkit::stImage image;
    image.width = SIDE;
    image.height = SIDE;
    image.rgba.assign(static_cast<std::size_t>(SIDE) * SIDE * 4, 0);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            double const i = std::min(std::max(intensity((x + 0.5) / SIDE, (y + 0.5) / SIDE), 0.0), 1.0);
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(y) * SIDE + x)];
            p[0] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.r));
            p[1] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.g));
            p[2] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.b));
            p[3] = static_cast<std::uint8_t>(std::lround(255.0 * i));
        }
    }
    return image;
}

double Round(double u, double v, double width) {
    double const r = std::hypot(u - 0.5, v - 0.5) / 0.5;
    return std::exp(-(r / width) * (r / width)) * (r < 1.0 ? 1.0 : 0.0);
}

// The flare: a bright core in a wide halo; the second sprite a thin horizontal streak.
double FlareCore(double u, double v) { return Round(u, v, 0.35) + 0.3 * Round(u, v, 0.8); }
double FlareStreak(double u, double v) {
    double const dy = (v - 0.5) / 0.06;
    return 0.8 * std::exp(-dy * dy) * std::sin(PI * u);
}
// The spot, u across and v along the road: soft at the sides, fading towards the far end (v = 1).
double Spot(double u, double v) { return std::sin(PI * u) * std::sin(PI * std::min(1.0, 0.15 + v)) * (1.0 - 0.6 * v); }
// The trail: bright along its middle line (v = 0.5), fading towards its tip (u = 1).
double Trail(double u, double v) {
    double const dv = (v - 0.5) / 0.25;
    return std::exp(-dv * dv) * (1.0 - 0.5 * u);
}

nsToolkit::stMaterialDesc Additive(bool textured) {
    nsToolkit::stMaterialDesc material;
    material.cullOn = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 1;       // GL_ONE
    material.depthWrite = 0;
    material.lit = 0;
    if (textured) material.textures[nsToolkit::MDL_TEXTURE_DIFFUSE] = 0;
    return material;
}

// A cone from the lamp (apex at the origin) along +z: 250 long, 45 wide at its far end, pale and
// faint, fading to nothing at the far end.
nsToolkit::stModelDesc FogCone() {
    constexpr int SEGMENTS = 12;
    constexpr float LENGTH = 250.0f;
    constexpr float RADIUS = 45.0f;
    nsToolkit::stMeshDesc mesh;
    mesh.bound = {0.0f, 0.0f, LENGTH * 0.5f, LENGTH * 0.55f};
    for (int s = 0; s < SEGMENTS; ++s) {
        double const a = 2.0 * PI * s / SEGMENTS;
        mesh.positions.insert(mesh.positions.end(), {0.0f, 0.0f, 0.0f});
        mesh.colours.insert(mesh.colours.end(), {0.9f, 0.9f, 0.8f, 0.12f});
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(RADIUS * std::cos(a)), static_cast<float>(RADIUS * std::sin(a)), LENGTH});
        mesh.colours.insert(mesh.colours.end(), {0.9f, 0.9f, 0.8f, 0.0f});
    }
    for (int s = 0; s < SEGMENTS; ++s) {
        int const next = (s + 1) % SEGMENTS;
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(2 * s), static_cast<std::uint16_t>(2 * s + 1),
                                                 static_cast<std::uint16_t>(2 * next + 1)});
    }
    nsToolkit::stModelDesc model;
    model.materials.push_back(Additive(false));
    nsToolkit::stNodeDesc node;
    node.name = "ef_light_fog";
    node.boundCentre = {0.0f, 0.0f, LENGTH * 0.5f};
    node.boundRadius = LENGTH * 0.55f;
    node.meshes.push_back(mesh);
    model.topNodes.push_back(node);
    return model;
}

// A unit quad facing along z, textured with the flare's core sprite: the glow of a tail light.
nsToolkit::stModelDesc GlowQuad() {
    nsToolkit::stMeshDesc mesh;
    mesh.positions = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
    mesh.texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    mesh.colours = {1.0f, 0.2f, 0.15f, 1.0f, 1.0f, 0.2f, 0.15f, 1.0f, 1.0f, 0.2f, 0.15f, 1.0f, 1.0f, 0.2f, 0.15f, 1.0f};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {0.0f, 0.0f, 0.0f, 1.5f};
    nsToolkit::stModelDesc model;
    model.materials.push_back(Additive(true));
    model.textures.push_back("ef_headlight01.dds");
    nsToolkit::stNodeDesc node;
    node.name = "ef_taillight01";
    node.boundRadius = 1.5f;
    node.meshes.push_back(mesh);
    model.topNodes.push_back(node);
    return model;
}

bool WriteCarLights(nsDataGen::stContext const& context) {
    struct stSprite {
        char const* file;
        stTint tint;
        double (*intensity)(double, double);
    };
    stSprite const sprites[4] = {
        {"ef_headlight01.dds", {1.0, 0.97, 0.88}, FlareCore},
        {"ef_headlight02.dds", {0.85, 0.9, 1.0}, FlareStreak},
        {"car_lightspot_a3.dds", {1.0, 0.97, 0.85}, Spot},
        {"car_taillight2.dds", {1.0, 0.12, 0.08}, Trail},
    };
    for (stSprite const& s : sprites) {
        std::string const dds = nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, Picture(s.tint, s.intensity), false);
        if (!nsDataGen::WriteFile(context, std::string(LIGHT_DIR) + s.file, dds)) return false;
    }
    return nsDataGen::WriteFile(context, std::string(LIGHT_DIR) + "ef_light_fog.bin", nsToolkit::WriteModel(FogCone())) &&
           nsDataGen::WriteFile(context, std::string(LIGHT_DIR) + "ef_taillight01.bin", nsToolkit::WriteModel(GlowQuad()));
}

}  // namespace

// Named after "images", whose labelled placeholders of every preloaded texture would otherwise
// replace these pictures (steps run in name order).
DATAGEN_STEP("images_car_lights", WriteCarLights);
