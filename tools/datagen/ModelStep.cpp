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
#include "toolkit/SteamVents.h"

#include <array>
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

// Nodes "<stem up to _ef>_1", "_2", ... without gaps, in both named-node tables, at New York's
// street vents (where the city map lays the vent plates).
std::vector<stNodeDesc> VentNodes(std::string const& stem, int area) {
    nsToolkit::stCourse course;
    std::string error;
    if (!nsToolkit::LoadCourse(nsToolkit::STEAM_VENT_COURSE, &course, &error)) {
        std::fprintf(stderr, "[DATAGEN] %s: %s\n", stem.c_str(), error.c_str());
        return {};
    }
    std::vector<stNodeDesc> nodes;
    for (std::array<float, 3> const& at : nsToolkit::SteamVentPositions(course, area)) {
        stNodeDesc vent = CubeNode(stem.substr(0, 8) + "_" + std::to_string(nodes.size() + 1), at[0], at[2]);
        vent.translation[1] = at[1];
        vent.motionNamed = true;
        nodes.push_back(vent);
    }
    return nodes;
}

std::vector<stNodeDesc> NodesFor(std::string const& path) {
    std::string const stem = StemOf(path);
    if (stem == "area4_ef_null") return VentNodes(stem, 0);
    if (stem == "area5_ef_null") return VentNodes(stem, 1);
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
