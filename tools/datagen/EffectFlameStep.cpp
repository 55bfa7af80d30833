// The sparks' and flames' models: the spark streak and burst, the nitro flames on the road (a
// sprite sheet of 4 x 2 cells), the exhaust flame sprite, the looping nitro flame, the back-fire
// with its three parts, and the double-accel flame and burst, each with its motion where the game
// plays one. Named to run after the "models" and "models_animated" steps, whose placeholders of the
// same files it replaces. Flames are drawn additively, so their textures are colour on black.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nsToolkit;

constexpr float PI = 3.14159265f;
constexpr int SIDE = 64;
constexpr int SHEET_COLUMNS = 4;
constexpr int SHEET_ROWS = 2;

enum enComponent { SCALE_X, SCALE_Y, SCALE_Z, ROTATE_X, ROTATE_Y, ROTATE_Z, MOVE_X, MOVE_Y, MOVE_Z };

// A picture from a function of (u, v) in 0..1 (v down the picture) to r, g, b, a in 0..1.
using Paint = std::function<std::array<float, 4>(float u, float v)>;

stImage Picture(int width, int height, Paint const& paint) {
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<float, 4> const c = paint((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                                 (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * width + x) * 4)];
            for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(c[i], 0.0f, 1.0f)));
        }
    }
    return image;
}

// Fire colours from white-hot (1) through yellow and orange to black (0).
std::array<float, 4> Fire(float heat, float blue) {
    heat = std::clamp(heat, 0.0f, 1.0f);
    float const r = std::min(heat * 2.2f, 1.0f);
    float const g = std::clamp(heat * 2.0f - 0.45f, 0.0f, 1.0f);
    float const b = std::clamp(heat * 2.5f - 1.5f, 0.0f, 1.0f) + blue * heat;
    return {r * (1.0f - blue * 0.6f), g, std::min(b, 1.0f), heat};
}

// A flame rising from the bottom of its picture: u across, v down; size 0..1 shrinks it.
std::array<float, 4> Flame(float u, float v, float size, float blue) {
    float const up = 1.0f - v;  // 0 at the base, 1 at the top
    float const height = std::max(size, 0.05f);
    float const width = 0.38f * size * (1.0f - up / height) + 0.04f;
    float const across = std::fabs(u - 0.5f) / std::max(width, 0.01f);
    if (up > height || across > 1.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    float const heat = (1.0f - across * across) * (1.0f - 0.7f * up / height);
    return Fire(heat, blue);
}

// The flame of one sheet cell: it flares up over the first cells and dies down over the last.
std::array<float, 4> SheetCell(float u, float v) {
    int const column = std::min(static_cast<int>(u * SHEET_COLUMNS), SHEET_COLUMNS - 1);
    int const row = std::min(static_cast<int>(v * SHEET_ROWS), SHEET_ROWS - 1);
    int const cell = row * SHEET_COLUMNS + column;
    float const cu = u * SHEET_COLUMNS - static_cast<float>(column);
    float const cv = v * SHEET_ROWS - static_cast<float>(row);
    float const size = cell < 3 ? 0.55f + 0.15f * static_cast<float>(cell) : 1.0f - 0.11f * static_cast<float>(cell - 3);
    // A margin keeps every cell's flame inside its own cell under filtering.
    if (cu < 0.06f || cu > 0.94f || cv < 0.04f || cv > 0.96f) return {0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> c = Flame((cu - 0.06f) / 0.88f, (cv - 0.04f) / 0.92f, size, 0.0f);
    float const fade = cell < 5 ? 1.0f : 1.0f - 0.2f * static_cast<float>(cell - 4);
    for (float& x : c) x *= fade;
    return c;
}

// A soft ball of fire, white-hot in the middle at full strength.
std::array<float, 4> Round(float u, float v, float blue, float strength = 1.3f) {
    float const x = u * 2.0f - 1.0f, y = v * 2.0f - 1.0f;
    float const heat = std::max(0.0f, 1.0f - std::sqrt(x * x + y * y));
    return Fire(heat * strength, blue);
}

// Bright along the middle line of v, fading to both ends and both sides.
std::array<float, 4> Streak(float u, float v) {
    float const across = std::max(0.0f, 1.0f - std::fabs(u * 2.0f - 1.0f));
    float const along = std::max(0.0f, 1.0f - std::fabs(v * 2.0f - 1.0f));
    float const k = across * across * std::sqrt(along);
    return {k * 1.4f, k * 1.2f, k * 0.7f, k};
}

// Rays out of the middle.
std::array<float, 4> Star(float u, float v) {
    float const x = u * 2.0f - 1.0f, y = v * 2.0f - 1.0f;
    float const r = std::sqrt(x * x + y * y);
    float const rays = std::pow(std::fabs(std::cos(std::atan2(y, x) * 4.0f)), 8.0f);
    float const k = std::max(0.0f, 1.0f - r) * (0.35f + 0.65f * rays);
    return {k * 1.5f, k * 1.2f, k * 0.6f, k};
}

stMaterialDesc Additive(uint32_t source) {
    stMaterialDesc material;
    material.flags = 0x1;  // the translucent pass
    material.cullOn = 0;
    material.lit = 0;
    material.depthWrite = 0;
    material.blendOn = 1;
    material.blendSrc = source;
    material.blendDst = 1;  // GL_ONE
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.textures[MDL_TEXTURE_DIFFUSE] = 0;
    return material;
}

// A quad in a plane through the origin: corners a + s x side + t x up for s, t in -1..1 around
// centre, texture u along side and v down up, over the given texture rectangle.
stMeshDesc Quad(std::array<float, 3> centre, std::array<float, 3> side, std::array<float, 3> up,
                std::array<float, 4> uv = {0.0f, 0.0f, 1.0f, 1.0f}) {
    stMeshDesc mesh;
    float const s[4] = {-1, 1, 1, -1};
    float const t[4] = {-1, -1, 1, 1};
    float radius = 0.0f;
    for (int i = 0; i < 4; ++i) {
        for (int a = 0; a < 3; ++a) mesh.positions.push_back(centre[a] + s[i] * side[a] + t[i] * up[a]);
        mesh.colours.insert(mesh.colours.end(), {1, 1, 1, 1});
        mesh.texCoords.push_back(s[i] < 0 ? uv[0] : uv[2]);
        mesh.texCoords.push_back(t[i] < 0 ? uv[3] : uv[1]);
    }
    for (int a = 0; a < 3; ++a) radius += side[a] * side[a] + up[a] * up[a];
    // The normal across both axes.
    std::array<float, 3> const n{side[1] * up[2] - side[2] * up[1], side[2] * up[0] - side[0] * up[2],
                                 side[0] * up[1] - side[1] * up[0]};
    float const nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) mesh.normals.push_back(nl > 0.0f ? n[a] / nl : 0.0f);
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.bound = {centre[0], centre[1], centre[2], std::sqrt(radius) + 0.01f};
    return mesh;
}

// Two crossed quads along -Z from the origin, a flame seen from the side and from above, in one
// mesh: the double-accel fire is drawn as a batch, which takes a model of one mesh only.
std::vector<stMeshDesc> CrossedFlame(float halfWidth, float length) {
    float const h = length * 0.5f;
    stMeshDesc flame = Quad({0.0f, 0.0f, -h}, {halfWidth, 0.0f, 0.0f}, {0.0f, 0.0f, h});
    stMeshDesc const upright = Quad({0.0f, 0.0f, -h}, {0.0f, halfWidth, 0.0f}, {0.0f, 0.0f, h});
    uint16_t const first = static_cast<uint16_t>(flame.positions.size() / 3);
    flame.positions.insert(flame.positions.end(), upright.positions.begin(), upright.positions.end());
    flame.normals.insert(flame.normals.end(), upright.normals.begin(), upright.normals.end());
    flame.colours.insert(flame.colours.end(), upright.colours.begin(), upright.colours.end());
    flame.texCoords.insert(flame.texCoords.end(), upright.texCoords.begin(), upright.texCoords.end());
    for (uint16_t const index : upright.indices) flame.indices.push_back(static_cast<uint16_t>(first + index));
    return {flame};
}

stNodeDesc NodeOf(std::string const& name, std::vector<stMeshDesc> meshes, bool moving) {
    stNodeDesc node;
    node.name = name;
    node.motionNamed = moving;
    float radius = 0.5f;
    for (stMeshDesc const& mesh : meshes) radius = std::max(radius, mesh.bound[3] + std::fabs(mesh.bound[2]));
    node.boundRadius = radius;
    node.meshes = std::move(meshes);
    return node;
}

std::string ModelOf(stMaterialDesc const& material, std::string const& texture, std::vector<stNodeDesc> nodes) {
    stModelDesc model;
    model.materials.push_back(material);
    model.textures.push_back(texture);
    model.topNodes = std::move(nodes);
    return WriteModel(model);
}

stTrackDesc Track(std::string const& name) {
    stTrackDesc track;
    track.name = name;
    return track;
}

void Keys(stTrackDesc& track, enComponent component, std::vector<float> keys) {
    stChannelDesc channel;
    channel.keys = std::move(keys);
    track.channels[component] = {channel};
}

void ScaleKeys(stTrackDesc& track, std::vector<float> const& keys) {
    for (enComponent c : {SCALE_X, SCALE_Y, SCALE_Z}) Keys(track, c, keys);
}

std::string MotionOf(float lastFrame, std::vector<stTrackDesc> tracks) {
    stMotionDesc motion;
    motion.lastFrame = lastFrame;
    motion.tracks = std::move(tracks);
    return WriteMotion(motion);
}

struct stFile {
    std::string path;
    std::string bytes;
};

std::vector<stFile> SparkFiles() {
    std::string const dir = "data/model/effect/spark/";
    return {
        {dir + "ef_ch_spark_rub_ADD_BOTH.bin",
         ModelOf(Additive(0x0302), "ef_ch_hit_rub.dds",
                 {NodeOf("ef_ch_spark_rub", {Quad({0, 0, 0}, {1.5f, 0, 0}, {0, 3.0f, 0})}, false)})},
        {dir + "ef_ch_hit_rub.dds", WriteDDS(enDDSFormat::RGBA8, Picture(16, SIDE, Streak), true)},
        {dir + "ef_sparks01.bin",
         ModelOf(Additive(0x0302), "ef_sparks01.dds",
                 {NodeOf("ef_sparks01",
                         {Quad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Quad({0, 0, 0}, {0, 0, 1}, {0, 1, 0}),
                          Quad({0, 0, 0}, {1, 0, 0}, {0, 0, 1})},
                         false)})},
        {dir + "ef_sparks01.dds", WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, Star), true)},
    };
}

std::vector<stFile> NitroFiles() {
    std::string const dir = "data/model/effect/nitro/";
    // The road flame: the sheet's first cell on a quad standing on its base; the material steps
    // through the cells (the manager picks each flame's cell itself).
    stMaterialDesc sheet = Additive(1);
    sheet.flags = 0x1 | 0x4;  // translucent, sprite-sheet steps
    sheet.hasAnimation = true;
    sheet.uSpeed = 1.0f / SHEET_COLUMNS;
    sheet.vSpeed = 1.0f / SHEET_ROWS;
    sheet.stepCount = SHEET_COLUMNS * SHEET_ROWS;
    sheet.stepRate = 1.0f;
    stMeshDesc road = Quad({0.0f, 1.6f, 0.0f}, {1.2f, 0.0f, 0.0f}, {0.0f, 2.4f, 0.0f},
                           {0.0f, 0.0f, 1.0f / SHEET_COLUMNS, 1.0f / SHEET_ROWS});
    stTrackDesc loop = Track("ef_mufflerfire01");
    ScaleKeys(loop, {0.0f, 1.0f, 3.0f, 1.15f, 6.0f, 0.9f, 9.0f, 1.1f, 12.0f, 1.0f});
    Keys(loop, ROTATE_Z, {0.0f, 0.0f, 12.0f, 2.0f * PI});
    return {
        {dir + "ef_tirefire01.bin", ModelOf(sheet, "ef_tirefire01.dds", {NodeOf("ef_tirefire01", {road}, false)})},
        {dir + "ef_tirefire01.dds",
         WriteDDS(enDDSFormat::RGBA8, Picture(SIDE * SHEET_COLUMNS, SIDE * SHEET_ROWS, SheetCell), false)},
        {dir + "ef_mufflerfire02.bin",
         ModelOf(Additive(0x0302), "ef_mufflerfire02.dds",
                 {NodeOf("ef_mufflerfire02", {Quad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0})}, false)})},
        {dir + "ef_mufflerfire02.dds",
         WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, [](float u, float v) { return Round(u, v, 0.6f, 0.8f); }),
                  true)},
        {dir + "ef_mufflerfire01.bin",
         ModelOf(Additive(0x0302), "ef_mufflerfire01.dds", {NodeOf("ef_mufflerfire01", CrossedFlame(0.5f, 4.0f), true)})},
        {dir + "ef_mufflerfire01.dds",
         WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, [](float u, float v) { return Flame(u, 1.0f - v, 1.0f, 0.7f); }),
                  true)},
        {dir + "ef_mufflerfire01_m.bin", MotionOf(12.0f, {loop})},
    };
}

std::vector<stFile> AfterFireFiles() {
    std::string const dir = "data/model/effect/after_fire/";
    // The back-fire: a flash at once, a burst from frame 2 and a tongue of fire from frame 4.
    stTrackDesc flash = Track("ef_af_flash");
    ScaleKeys(flash, {0.0f, 0.4f, 2.0f, 1.6f, 6.0f, 0.0f, 16.0f, 0.0f});
    stTrackDesc explode = Track("ef_af_explode");
    ScaleKeys(explode, {0.0f, 0.0f, 2.0f, 0.2f, 7.0f, 2.0f, 12.0f, 0.0f, 16.0f, 0.0f});
    Keys(explode, MOVE_Z, {0.0f, 0.0f, 12.0f, -2.0f});
    stTrackDesc fire = Track("ef_af_fire");
    ScaleKeys(fire, {0.0f, 0.0f, 4.0f, 0.3f, 9.0f, 1.2f, 16.0f, 0.0f});
    Keys(fire, MOVE_Z, {0.0f, 0.0f, 16.0f, -3.0f});
    stTrackDesc gasFire = Track("ef_wgas_fire01");
    ScaleKeys(gasFire, {0.0f, 0.2f, 3.0f, 1.0f, 8.0f, 0.0f});
    stTrackDesc gasBurst = Track("ef_wgas_exp01");
    ScaleKeys(gasBurst, {0.0f, 0.0f, 2.0f, 0.8f, 8.0f, 1.4f});
    Keys(gasBurst, MOVE_Z, {0.0f, 0.0f, 8.0f, -1.5f});
    auto const flame = [](float u, float v) { return Flame(u, 1.0f - v, 1.0f, 0.0f); };
    auto const ball = [](float u, float v) { return Round(u, v, 0.0f); };
    return {
        {dir + "ef_afuterfire01.bin",
         ModelOf(Additive(0x0302), "ef_afuterfire01.dds",
                 {NodeOf("ef_af_flash", {Quad({0, 0, 0}, {1.2f, 0, 0}, {0, 1.2f, 0})}, true),
                  NodeOf("ef_af_explode",
                         {Quad({0, 0, -1.0f}, {1.5f, 0, 0}, {0, 1.5f, 0}), Quad({0, 0, -1.0f}, {0, 1.5f, 0}, {0, 0, 1.5f})},
                         true),
                  NodeOf("ef_af_fire", CrossedFlame(0.7f, 5.0f), true)})},
        {dir + "ef_afuterfire01.dds", WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, ball), true)},
        {dir + "ef_afuterfire01_m.bin", MotionOf(16.0f, {flash, explode, fire})},
        {dir + "ef_wgas_fire01.bin",
         ModelOf(Additive(0x0302), "ef_wgas_fire01.dds", {NodeOf("ef_wgas_fire01", CrossedFlame(0.35f, 2.0f), true)})},
        {dir + "ef_wgas_fire01.dds", WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, flame), true)},
        {dir + "ef_wgas_fire01_m.bin", MotionOf(8.0f, {gasFire})},
        {dir + "ef_wgas_exp01.bin",
         ModelOf(Additive(0x0302), "ef_wgas_exp01.dds",
                 {NodeOf("ef_wgas_exp01", {Quad({0, 0, 0}, {0.6f, 0, 0}, {0, 0.6f, 0})}, true)})},
        {dir + "ef_wgas_exp01.dds", WriteDDS(enDDSFormat::RGBA8, Picture(SIDE, SIDE, ball), true)},
        {dir + "ef_wgas_exp01_m.bin", MotionOf(8.0f, {gasBurst})},
    };
}

bool WriteEffectFlames(nsDataGen::stContext const& context) {
    for (auto const& files : {SparkFiles(), NitroFiles(), AfterFireFiles()}) {
        for (stFile const& file : files) {
            if (!nsDataGen::WriteFile(context, file.path, file.bytes)) return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("models_effect_flames", WriteEffectFlames);
