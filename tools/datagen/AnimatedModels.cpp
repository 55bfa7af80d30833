#include "datagen/AnimatedModels.h"

#include "datagen/SampleFiles.h"

#include "game/PreloadList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace nsDataGen {

namespace {

using nsToolkit::stChannelDesc;
using nsToolkit::stMeshDesc;
using nsToolkit::stMaterialDesc;
using nsToolkit::stModelDesc;
using nsToolkit::stMotionDesc;
using nsToolkit::stNodeDesc;
using nsToolkit::stTrackDesc;

constexpr float PI = 3.14159265f;

// Components of a track, in record order.
enum enComponent { SCALE_X, SCALE_Y, SCALE_Z, ROTATE_X, ROTATE_Y, ROTATE_Z, MOVE_X, MOVE_Y, MOVE_Z };

char const* const DRESSUP_KINDS[] = {"wheel", "binal", "aero", "bonnet", "fin", "wing"};
char const* const DRESSUP_DIRECTORY = "data/model/menu/billboard/DressupPart_";

bool EndsWith(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(std::string const& text, std::string const& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool Contains(std::string const& text, char const* part) {
    return text.find(part) != std::string::npos;
}

// "A_1" to "B_9": the San Francisco airplanes.
bool IsAirplane(std::string const& stem) {
    return stem.size() >= 3 && (stem[0] == 'A' || stem[0] == 'B') && stem[1] == '_' &&
           std::all_of(stem.begin() + 2, stem.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A node of its own place that carries a cube of the given half size, or nothing with 0.
stNodeDesc Node(std::string const& name, std::array<float, 3> translation, float halfSize) {
    stNodeDesc node;
    node.name = name;
    node.translation = translation;
    if (halfSize > 0.0f) {
        node.meshes.push_back(nsToolkit::MakeCubeMesh(halfSize, 0));
        node.boundRadius = halfSize * 1.7320508f;
    }
    return node;
}

// A moving node: entered in both named-node tables, so motions bind to it by its name.
stNodeDesc Moving(stNodeDesc node) {
    node.motionNamed = true;
    return node;
}

// A track that holds node at its own pose until channels are added.
stTrackDesc RestTrack(stNodeDesc const& node) {
    stTrackDesc track;
    track.name = node.name;
    track.base = {node.scale[0],       node.scale[1],       node.scale[2],       node.rotation[0],   node.rotation[1],
                  node.rotation[2],    node.translation[0], node.translation[1], node.translation[2]};
    return track;
}

// keys: time, value, time, value, ...
void Keys(stTrackDesc& track, enComponent component, std::vector<float> keys) {
    stChannelDesc channel;
    channel.keys = std::move(keys);
    track.channels[component] = {channel};
}

// One key per step frames from first to last, alternating between low and high.
std::vector<float> Bob(float first, float last, float step, float low, float high) {
    std::vector<float> keys;
    bool up = false;
    for (float t = first; t <= last; t += step) {
        keys.push_back(t);
        keys.push_back(up ? high : low);
        up = !up;
    }
    return keys;
}

// Everything of one animated model: its nodes and, per motion path, its motion.
struct stDesign {
    stModelDesc model;
    std::map<std::string, stMotionDesc> motions;
};

stMotionDesc Motion(float lastFrame, std::vector<stTrackDesc> tracks) {
    stMotionDesc motion;
    motion.lastFrame = lastFrame;
    motion.tracks = std::move(tracks);
    return motion;
}

// A train (one or two cars) that runs 400 units along z over 1000 frames, so that it is on its way
// from every starting frame the course gives it.
void Train(stAnimatedModel const& entry, stDesign& design) {
    std::string const stem = StemOf(entry.model);
    std::vector<std::string> cars;
    if (StartsWith(stem, "san_train")) {
        std::string const name = "train" + stem.substr(9);
        cars = stem == "san_trainB" ? std::vector<std::string>{name + "1", name + "2"} : std::vector<std::string>{name};
    } else {
        cars = {stem};
    }
    std::vector<stTrackDesc> tracks;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        stNodeDesc car = Moving(Node(cars[i], {0.0f, 2.0f, -13.0f * static_cast<float>(i)}, 0.5f));
        car.scale = {3.0f, 4.0f, 12.0f};
        car.boundRadius = 8.0f;
        stTrackDesc track = RestTrack(car);
        Keys(track, MOVE_Z, {0.0f, car.translation[2], 1000.0f, car.translation[2] + 400.0f});
        tracks.push_back(track);
        design.model.topNodes.push_back(car);
    }
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(1000.0f, tracks);
    }
}

// An airplane that climbs across the sky over 1200 frames, with its smoke emitter at the tail.
void Airplane(stAnimatedModel const& entry, stDesign& design) {
    std::string const stem = StemOf(entry.model);
    stNodeDesc plane = Moving(Node(stem, {-800.0f, 150.0f, 300.0f}, 0.0f));
    stNodeDesc body = Node(stem + "_body", {0.0f, 0.0f, 0.0f}, 0.5f);
    body.scale = {12.0f, 3.0f, 10.0f};
    plane.children.push_back(body);
    plane.children.push_back(Node("emitter" + stem.substr(0, 1) + stem.substr(2), {-7.0f, 0.0f, 0.0f}, 0.0f));
    stTrackDesc track = RestTrack(plane);
    Keys(track, MOVE_X, {0.0f, -800.0f, 1200.0f, 800.0f});
    Keys(track, MOVE_Y, {0.0f, 150.0f, 1200.0f, 250.0f});
    design.model.topNodes.push_back(plane);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(1200.0f, {track});
    }
}

// The airship crosses the course over 2400 frames, bobbing gently; the reverse motion crosses back
// turned round.
void Airship(stAnimatedModel const& entry, stDesign& design) {
    std::string const stem = StemOf(entry.model);
    stNodeDesc ship = Moving(Node(stem, {0.0f, 60.0f, -1200.0f}, 0.0f));
    stNodeDesc body = Node(stem + "_body", {0.0f, 0.0f, 0.0f}, 0.5f);
    body.scale = {8.0f, 8.0f, 30.0f};
    ship.children.push_back(body);
    design.model.topNodes.push_back(ship);
    for (std::string const& motion : entry.motions) {
        bool const reverse = Contains(StemOf(motion), "_rev");
        stTrackDesc track = RestTrack(ship);
        if (reverse) {
            track.base[ROTATE_Y] = PI;
        }
        Keys(track, MOVE_Z, {0.0f, reverse ? 1200.0f : -1200.0f, 2400.0f, reverse ? -1200.0f : 1200.0f});
        Keys(track, MOVE_Y, Bob(0.0f, 2400.0f, 120.0f, 60.0f, 66.0f));
        design.motions[motion] = Motion(2400.0f, {track});
    }
}

// The Ferris wheel turns once in 1200 frames, carrying the twenty gondola nodes "g_1" to "g_20"
// round its rim.
void FerrisWheel(stAnimatedModel const& entry, stDesign& design) {
    stNodeDesc wheel = Moving(Node(StemOf(entry.model), {0.0f, 25.0f, 0.0f}, 1.5f));
    wheel.boundRadius = 24.0f;
    for (int i = 0; i < 20; ++i) {
        float const angle = 2.0f * PI * static_cast<float>(i) / 20.0f;
        wheel.children.push_back(
            Node("g_" + std::to_string(i + 1), {20.0f * std::cos(angle), 20.0f * std::sin(angle), 0.0f}, 0.0f));
    }
    stTrackDesc track = RestTrack(wheel);
    Keys(track, ROTATE_Z, {0.0f, 0.0f, 1200.0f, 2.0f * PI});
    design.model.topNodes.push_back(wheel);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(1200.0f, {track});
    }
}

// A search light sweeps its beam from side to side and back in 180 frames (it loops).
void SearchLight(stAnimatedModel const& entry, stDesign& design) {
    stNodeDesc lamp = Moving(Node(StemOf(entry.model), {0.0f, 10.0f, 0.0f}, 1.0f));
    lamp.rotation = {-0.3f, 0.0f, 0.0f};
    stNodeDesc beam = Node("beam", {0.0f, 0.0f, 15.0f}, 0.5f);
    beam.scale = {1.0f, 1.0f, 30.0f};
    lamp.children.push_back(beam);
    stTrackDesc track = RestTrack(lamp);
    Keys(track, ROTATE_Y, {0.0f, -0.7f, 90.0f, 0.7f, 180.0f, -0.7f});
    design.model.topNodes.push_back(lamp);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(180.0f, {track});
    }
}

// Three smoke puffs that rise, grow and turn over 60 frames, each starting a little later.
void SmokeSet(stAnimatedModel const& entry, stDesign& design) {
    stNodeDesc set = Node(StemOf(entry.model), {0.0f, 0.0f, 0.0f}, 0.0f);
    std::vector<stTrackDesc> tracks;
    for (int i = 0; i < 3; ++i) {
        float const x = static_cast<float>(i - 1);
        float const start = 10.0f * static_cast<float>(i);
        stNodeDesc puff = Moving(Node("smoke_" + std::to_string(i + 1), {x, 0.0f, 0.0f}, 0.5f));
        stTrackDesc track = RestTrack(puff);
        Keys(track, MOVE_Y, {start, 0.0f, 60.0f, 3.0f});
        for (enComponent scale : {SCALE_X, SCALE_Y, SCALE_Z}) {
            Keys(track, scale, {start, 1.0f, 60.0f, 3.0f});
        }
        Keys(track, ROTATE_Z, {start, 0.0f, 60.0f, PI});
        tracks.push_back(track);
        set.children.push_back(puff);
    }
    design.model.topNodes.push_back(set);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(60.0f, tracks);
    }
}

// One mesh that spins once and pulses in 30 frames: the effect models, which the batches draw
// (a batch takes exactly one mesh and follows the motion's track of that mesh's node).
void SpinningEffect(stAnimatedModel const& entry, stDesign& design) {
    stNodeDesc node = Moving(Node(StemOf(entry.model), {0.0f, 0.0f, 0.0f}, 0.5f));
    stTrackDesc track = RestTrack(node);
    Keys(track, ROTATE_Z, {0.0f, 0.0f, 30.0f, 2.0f * PI});
    for (enComponent scale : {SCALE_X, SCALE_Y, SCALE_Z}) {
        Keys(track, scale, {0.0f, 1.0f, 15.0f, 1.5f, 30.0f, 1.0f});
    }
    design.model.topNodes.push_back(node);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(30.0f, {track});
    }
}

// The hydrant's water column: an upright shaft 30 high, widening towards its top, see-through
// and unlit, which ripples (its width and height pulse) in a 20-frame loop. The spray scales it
// by up to 3.2 and turns its X-Y plane to the camera.
void WaterColumn(stAnimatedModel const& entry, stDesign& design) {
    constexpr int SIDES = 8;
    stMeshDesc mesh;
    auto const at = [](int i, float r, float y) {
        float const a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(SIDES);
        return std::array<float, 3>{r * std::cos(a), y, r * std::sin(a)};
    };
    float const rings[][2] = {{0.6f, 0.0f}, {0.9f, 15.0f}, {1.8f, 30.0f}};
    float const alpha[] = {0.9f, 0.75f, 0.55f};
    for (int ring = 0; ring < 3; ++ring) {
        for (int i = 0; i < SIDES; ++i) {
            std::array<float, 3> const p = at(i, rings[ring][0], rings[ring][1]);
            float const shade = 0.8f + 0.2f * std::cos(2.0f * PI * static_cast<float>(i) / SIDES);
            mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
            mesh.normals.insert(mesh.normals.end(), {std::cos(2.0f * PI * i / SIDES), 0.0f, std::sin(2.0f * PI * i / SIDES)});
            mesh.colours.insert(mesh.colours.end(), {0.70f * shade, 0.85f * shade, 1.0f, alpha[ring]});
        }
    }
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < SIDES; ++i) {
            auto const v = [&](int r, int k) { return static_cast<uint16_t>(r * SIDES + k % SIDES); };
            mesh.indices.insert(mesh.indices.end(), {v(ring, i), v(ring + 1, i), v(ring + 1, i + 1), v(ring, i),
                                                     v(ring + 1, i + 1), v(ring, i + 1)});
        }
    }
    mesh.bound = {0.0f, 15.0f, 0.0f, 16.0f};
    design.model.textures.clear();  // coloured by its vertices alone
    nsToolkit::stMaterialDesc& material = design.model.materials.front();
    material.textures = {-1, -1, -1, -1, -1, -1};
    material.cullOn = 0;
    material.lit = 0;
    material.depthWrite = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    stNodeDesc column = Moving(Node(StemOf(entry.model), {0.0f, 0.0f, 0.0f}, 0.0f));
    column.meshes.push_back(mesh);
    column.boundCentre = {0.0f, 15.0f, 0.0f};
    column.boundRadius = 16.0f;
    stTrackDesc track = RestTrack(column);
    Keys(track, SCALE_X, {0.0f, 1.0f, 10.0f, 1.2f, 20.0f, 1.0f});
    Keys(track, SCALE_Z, {0.0f, 1.0f, 10.0f, 1.2f, 20.0f, 1.0f});
    Keys(track, SCALE_Y, {0.0f, 1.0f, 10.0f, 1.04f, 20.0f, 1.0f});
    design.model.topNodes.push_back(column);
    for (std::string const& motion : entry.motions) {
        design.motions[motion] = Motion(20.0f, {track});
    }
}

stDesign Design(stAnimatedModel const& entry) {
    stDesign design;
    stMaterialDesc material;
    if (!entry.texture.empty()) {
        material.textures[nsToolkit::MDL_TEXTURE_DIFFUSE] = 0;
        design.model.textures.push_back(entry.texture.substr(entry.texture.rfind('/') + 1));
    }
    design.model.materials.push_back(material);
    std::string const stem = StemOf(entry.model);
    if (stem == "chi_train" || StartsWith(stem, "san_train")) {
        Train(entry, design);
    } else if (IsAirplane(stem)) {
        Airplane(entry, design);
    } else if (StartsWith(stem, "hikosen")) {
        Airship(entry, design);
    } else if (stem == "lon_frame") {
        FerrisWheel(entry, design);
    } else if (Contains(stem, "_sl_anim")) {
        SearchLight(entry, design);
    } else if (stem == "ef_ffw_obj01") {
        WaterColumn(entry, design);
    } else if (Contains(stem, "smoke_set")) {
        SmokeSet(entry, design);
    } else {
        SpinningEffect(entry, design);
    }
    return design;
}

std::vector<std::string> MotionPaths() {
    std::set<std::string> motions;
    for (int i = 0; i < Preload::Wakeup::MOTION_FILE_COUNT; ++i) {
        motions.insert(Preload::Wakeup::MOTION_FILES[i]);
    }
    for (std::string const& path : SceneListPaths()) {
        if (EndsWith(path, "_m.bin")) {
            motions.insert(path);
        }
    }
    for (std::string const& path : DressupBillboardFiles()) {
        if (EndsWith(path, "_m.bin")) {
            motions.insert(path);
        }
    }
    return {motions.begin(), motions.end()};
}

// The texture a model names: its own (same name, ".dds") when the preload loads its textures,
// else the one texture that the lists name in the model's directory, if any.
std::string TextureOf(std::string const& model) {
    for (int i = 0; i < Preload::Wakeup::MODEL_FILE_COUNT; ++i) {
        if (model == Preload::Wakeup::MODEL_FILES[i].path && Preload::Wakeup::MODEL_FILES[i].loadTextures != 0) {
            return DirectoryOf(model) + "/" + StemOf(model) + ".dds";
        }
    }
    std::vector<std::string> listed = SceneListPaths();
    std::vector<std::string> const dressup = DressupBillboardFiles();
    listed.insert(listed.end(), dressup.begin(), dressup.end());
    for (std::string const& path : listed) {
        if (EndsWith(path, ".dds") && DirectoryOf(path) == DirectoryOf(model)) {
            return path;
        }
    }
    return std::string();
}

}  // namespace

std::string ModelOfMotion(std::string const& motionPath) {
    for (char const* ending : {"_rev_m.bin", "_m.bin", "m.bin"}) {
        if (EndsWith(motionPath, ending)) {
            return motionPath.substr(0, motionPath.size() - std::string(ending).size()) + ".bin";
        }
    }
    return motionPath;
}

std::vector<stAnimatedModel> AnimatedModels() {
    std::map<std::string, stAnimatedModel> byModel;
    for (std::string const& motion : MotionPaths()) {
        stAnimatedModel& entry = byModel[ModelOfMotion(motion)];
        entry.motions.push_back(motion);
    }
    std::vector<stAnimatedModel> models;
    for (auto& [path, entry] : byModel) {
        entry.model = path;
        entry.texture = TextureOf(path);
        models.push_back(entry);
    }
    return models;
}

bool IsAnimatedModel(std::string const& path) {
    static std::set<std::string> const models = [] {
        std::set<std::string> paths;
        for (stAnimatedModel const& entry : AnimatedModels()) {
            paths.insert(entry.model);
        }
        return paths;
    }();
    return models.count(path) != 0;
}

std::vector<std::string> DressupBillboardFiles() {
    std::vector<std::string> files;
    for (char const* kind : DRESSUP_KINDS) {
        std::string const directory = std::string(DRESSUP_DIRECTORY) + kind + "/";
        files.push_back(directory + "ef_" + kind + "_smoke_set.bin");
        files.push_back(directory + "ef_" + kind + "_smoke_set_m.bin");
        files.push_back(directory + "ef_ch_smoke_w02.dds");
    }
    return files;
}

stModelDesc AnimatedModelDesc(stAnimatedModel const& entry) {
    return Design(entry).model;
}

stMotionDesc AnimatedMotionDesc(stAnimatedModel const& entry, std::string const& motionPath) {
    stDesign design = Design(entry);
    auto const it = design.motions.find(motionPath);
    return it == design.motions.end() ? stMotionDesc() : it->second;
}

}  // namespace nsDataGen
