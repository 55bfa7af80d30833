// Placeholder models for every model file that the preload and the scene lists name, but for the
// animated ones (written with their motions by their own step) and the cars, wheels and traffic
// cars (written by the vehicle steps). A model is a small cube under a node named after its file;
// the steam placement models carry their emitter nodes over New York's street vents. Preloaded models whose textures are
// loaded name one texture of their own, written beside them.
#include "datagen/AnimatedModels.h"
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"
#include "datagen/VehicleCatalogue.h"

#include "game/PreloadList.h"
#include "toolkit/CourseGeometry.h"
#include "toolkit/ModelWriter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nsToolkit;
using nsDataGen::DirectoryOf;
using nsDataGen::PlaceholderTexture;
using nsDataGen::StemOf;

constexpr int MODEL_TEXTURE_SIDE = 32;

bool Contains(std::string const& text, char const* part) {
    return text.find(part) != std::string::npos;
}

stNodeDesc CubeNode(std::string const& name, float x, float z) {
    stNodeDesc node;
    node.name = name;
    node.translation = {x, 0.0f, z};
    node.meshes.push_back(MakeCubeMesh(0.5f, 0));
    return node;
}

// The steam vents of New York: course-line point and metres across from the centre line, two
// vents per placement model, all on the stretch between line points 20 and 50 where the steam acts.
struct stVent {
    int point;
    float right;
};
constexpr stVent AREA4_VENTS[] = {{24, 2.5f}, {31, -3.0f}};
constexpr stVent AREA5_VENTS[] = {{39, 3.0f}, {46, -2.5f}};
constexpr int NEWYORK = 4;

// Nodes "<stem up to _ef>_1", "_2", ... without gaps, in both named-node tables, at the vents.
std::vector<stNodeDesc> VentNodes(std::string const& stem, stVent const* vents, int count) {
    nsToolkit::stCourse course;
    std::string error;
    std::vector<float> xyz;
    std::vector<double> az;
    if (!nsToolkit::LoadCourse(NEWYORK, &course, &error)) {
        std::fprintf(stderr, "[DATAGEN] %s: %s\n", stem.c_str(), error.c_str());
        return {};
    }
    nsToolkit::CourseLinePoints(course, &xyz, &az);
    std::size_t const points = xyz.size() / 3;
    std::vector<stNodeDesc> nodes;
    for (int n = 0; n < count; ++n) {
        std::size_t const i = static_cast<std::size_t>(vents[n].point);
        if (i + 1 >= points) break;
        float const* p = &xyz[i * 3];
        float const* q = &xyz[(i + 1) * 3];
        float const dx = q[0] - p[0];
        float const dz = q[2] - p[2];
        float const length = std::sqrt(dx * dx + dz * dz);
        if (length == 0.0f) break;
        // Across the road from the centre line, in display units (10 to the metre).
        float const side = vents[n].right * 10.0f / length;
        stNodeDesc vent = CubeNode(stem.substr(0, 8) + "_" + std::to_string(n + 1), p[0] - dz * side, p[2] + dx * side);
        vent.translation[1] = p[1];
        vent.motionNamed = true;
        nodes.push_back(vent);
    }
    return nodes;
}

std::vector<stNodeDesc> NodesFor(std::string const& path) {
    std::string const stem = StemOf(path);
    if (stem == "area4_ef_null") return VentNodes(stem, AREA4_VENTS, 2);
    if (stem == "area5_ef_null") return VentNodes(stem, AREA5_VENTS, 2);
    return {CubeNode(stem, 0.0f, 0.0f)};
}

std::string PlaceholderModel(std::string const& path, bool withTexture) {
    stModelDesc model;
    stMaterialDesc material;
    if (withTexture) {
        material.textures[0] = 0;
        model.textures.push_back(StemOf(path) + ".dds");
    }
    model.materials.push_back(material);
    model.topNodes = NodesFor(path);
    return WriteModel(model);
}

bool WriteModels(nsDataGen::stContext const& context) {
    using namespace Preload::Wakeup;
    std::map<std::string, bool> models;  // path -> names a texture of its own
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        models[MODEL_FILES[i].path] |= MODEL_FILES[i].loadTextures != 0;
    }
    for (std::string const& path : nsDataGen::SceneListPaths()) {
        if (Contains(path, ".bin") && !Contains(path, "_m.bin")) {
            models.emplace(path, false);
        }
    }
    for (auto const& [path, withTexture] : models) {
        if (nsDataGen::IsAnimatedModel(path) || nsDataGen::IsVehicleModel(path)) {
            continue;
        }
        if (!nsDataGen::WriteFile(context, path, PlaceholderModel(path, withTexture))) {
            return false;
        }
        std::string const texture = DirectoryOf(path) + "/" + StemOf(path) + ".dds";
        if (withTexture && !nsDataGen::WriteFile(context, texture,
                                                 PlaceholderTexture(texture, MODEL_TEXTURE_SIDE, MODEL_TEXTURE_SIDE,
                                                                    false))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("models", WriteModels);
