// What broken roadside objects throw out: the five debris models (a leaf, a scrap of paper, a lump
// of rubbish, a plastic bottle and a paper cup), the hydrant spray's water drop, and the debris
// colour file with a shadow and a lit tint for the three day courses, New York's map-light tint
// and one tint per row of New York's generated object lighting sheet. The debris tint is added to
// a model's own colours, so the models are darker than they look in the game and the tints small.
// Named to run after the "models" step, whose cube placeholders of the same files it replaces, and
// after "tracks_display", whose New York lighting rows it follows.
#include "datagen/DataGenerator.h"

#include "common/clCSVObject.h"
#include "effects/CourseLightGroups.h"
#include "toolkit/CourseLights.h"
#include "toolkit/CourseRoad.h"
#include "toolkit/ModelWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace nsToolkit;

using stColour = std::array<float, 4>;

// Adds one flat-shaded triangle fan or quad: the polygon's corners in order, one normal for all.
void Face(stMeshDesc& mesh, std::vector<std::array<float, 3>> const& corners, stColour const& colour) {
    std::array<float, 3> const& a = corners[0];
    std::array<float, 3> const& b = corners[1];
    std::array<float, 3> const& c = corners[2];
    float const u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float const v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& k : n) k = length > 0.0f ? k / length : 0.0f;
    auto const base = static_cast<uint16_t>(mesh.positions.size() / 3);
    for (auto const& corner : corners) {
        mesh.positions.insert(mesh.positions.end(), corner.begin(), corner.end());
        mesh.normals.insert(mesh.normals.end(), n, n + 3);
        mesh.colours.insert(mesh.colours.end(), colour.begin(), colour.end());
    }
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        mesh.indices.insert(mesh.indices.end(),
                            {base, static_cast<uint16_t>(base + i), static_cast<uint16_t>(base + i + 1)});
    }
}

// A closed ring-walled solid about Y: sides sides, from radius r0 at y0 to r1 at y1, with caps.
void Frustum(stMeshDesc& mesh, int sides, float r0, float y0, float r1, float y1, stColour const& wall,
             stColour const& cap, bool top) {
    auto const at = [sides](int i, float r, float y) {
        float const a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        return std::array<float, 3>{r * std::cos(a), y, r * std::sin(a)};
    };
    std::vector<std::array<float, 3>> bottom, upper;
    for (int i = 0; i < sides; ++i) {
        Face(mesh, {at(i, r0, y0), at(i, r1, y1), at(i + 1, r1, y1), at(i + 1, r0, y0)}, wall);
        bottom.push_back(at(i, r0, y0));
        upper.insert(upper.begin(), at(i, r1, y1));
    }
    Face(mesh, bottom, cap);
    if (top) Face(mesh, upper, cap);
}

stMaterialDesc Unlit(bool blend) {
    stMaterialDesc material;
    material.cullOn = 0;
    material.lit = 0;
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    if (blend) {
        material.blendOn = 1;
        material.blendSrc = 0x0302;  // GL_SRC_ALPHA
        material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    }
    return material;
}

std::string Model(std::string const& name, stMeshDesc mesh, float radius, bool blend) {
    mesh.bound = {0.0f, 0.0f, 0.0f, radius};
    stModelDesc model;
    model.materials.push_back(Unlit(blend));
    stNodeDesc node;
    node.name = name;
    node.boundRadius = radius;
    node.meshes.push_back(std::move(mesh));
    model.topNodes.push_back(node);
    return WriteModel(model);
}

// A leaf 2 long and 1 wide, bent a little along its midrib.
std::string Leaf() {
    stMeshDesc mesh;
    stColour const green{0.22f, 0.30f, 0.05f, 1.0f};
    stColour const brown{0.30f, 0.20f, 0.05f, 1.0f};
    Face(mesh, {{0.0f, 0.0f, -1.0f}, {-0.5f, 0.12f, 0.0f}, {0.0f, 0.0f, 1.0f}}, green);
    Face(mesh, {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.12f, 0.0f}}, brown);
    return Model("bo_leaf_prt", mesh, 1.0f, true);
}

// A scrap of newspaper, folded once.
std::string Paper() {
    stMeshDesc mesh;
    stColour const grey{0.55f, 0.55f, 0.50f, 1.0f};
    stColour const print{0.40f, 0.40f, 0.38f, 1.0f};
    Face(mesh, {{-0.8f, 0.0f, -0.6f}, {0.0f, 0.25f, -0.6f}, {0.0f, 0.25f, 0.6f}, {-0.8f, 0.0f, 0.6f}}, grey);
    Face(mesh, {{0.0f, 0.25f, -0.6f}, {0.8f, 0.0f, -0.6f}, {0.8f, 0.0f, 0.6f}, {0.0f, 0.25f, 0.6f}}, print);
    return Model("bo_peper_prt", mesh, 1.1f, true);
}

// A crumpled lump: an uneven octahedron in two dull colours.
std::string Rubbish() {
    stMeshDesc mesh;
    std::array<float, 3> const top{0.1f, 1.0f, 0.0f}, bottom{-0.1f, -0.8f, 0.1f};
    std::array<float, 3> const ring[4] = {{1.1f, 0.1f, 0.0f}, {0.0f, -0.1f, 0.9f}, {-1.0f, 0.2f, 0.0f}, {0.0f, 0.0f, -1.2f}};
    stColour const dark{0.28f, 0.22f, 0.14f, 1.0f};
    stColour const light{0.40f, 0.36f, 0.30f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        Face(mesh, {top, ring[(i + 1) % 4], ring[i]}, i % 2 == 0 ? dark : light);
        Face(mesh, {bottom, ring[i], ring[(i + 1) % 4]}, i % 2 == 0 ? light : dark);
    }
    return Model("bo_dust_prt", mesh, 1.3f, true);
}

// A plastic bottle 2.6 long: body, shoulder and cap, see-through green.
std::string Bottle() {
    stMeshDesc mesh;
    stColour const plastic{0.20f, 0.45f, 0.35f, 0.8f};
    stColour const cap{0.10f, 0.15f, 0.55f, 1.0f};
    Frustum(mesh, 6, 0.45f, -1.3f, 0.45f, 0.5f, plastic, plastic, false);
    Frustum(mesh, 6, 0.45f, 0.5f, 0.18f, 1.0f, plastic, plastic, false);
    Frustum(mesh, 6, 0.2f, 1.0f, 0.2f, 1.3f, cap, cap, true);
    return Model("bo_pet_prt", mesh, 1.4f, true);
}

// A paper cup, wider at its open top, red outside and white inside.
std::string Cup() {
    stMeshDesc mesh;
    stColour const red{0.55f, 0.08f, 0.06f, 1.0f};
    stColour const white{0.60f, 0.60f, 0.58f, 1.0f};
    Frustum(mesh, 8, 0.5f, -0.7f, 0.7f, 0.7f, red, white, false);
    return Model("bo_cup_prt", mesh, 1.1f, true);
}

// A water drop seen face on: a flat hexagon in the X-Y plane, which the spray turns to the camera.
std::string Drop() {
    stMeshDesc mesh;
    std::vector<std::array<float, 3>> corners;
    for (int i = 0; i < 6; ++i) {
        float const a = 6.2831853f * static_cast<float>(i) / 6.0f;
        corners.push_back({0.25f * std::cos(a), 0.3f * std::sin(a), 0.0f});
    }
    Face(mesh, corners, {0.75f, 0.88f, 1.0f, 0.85f});
    return Model("ef_ffw_ptc01", mesh, 0.3f, true);
}

// The tints: small, since they are added to the models' colours.
std::string Cell(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

std::string Row(std::string const& name, float r, float g, float b) {
    return name + "," + Cell(r) + "," + Cell(g) + "," + Cell(b) + "\r\n";
}

// One New York tint per row of the course's object lighting sheet: a share of the row's diffuse
// light, which is what colours the object the debris comes from.
bool NewYorkRows(std::vector<std::array<float, 3>>* rows) {
    int const courseIndex = 3;
    int const count = nsCourseLight::OBJECT_LIGHT_SETTING_ROWS[courseIndex];
    clCourseRoad road;
    std::string error;
    if (!road.Load(courseIndex + 1, &error)) {
        std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
        return false;
    }
    clCSVObject sheet;
    sheet.loadString(MakeObjectLightingSheet(road, courseIndex + 1, count));
    // The reader's getColumnNo gives the row a key stands in, getRowNo its column.
    int const first = sheet.getColumnNo("0_target_num");
    int const diffuse = sheet.getRowNo("R_diffuse");
    if (first < 0 || diffuse < 0) return false;
    for (int i = 0; i < count; ++i) {
        auto const row = static_cast<unsigned>(first + i);
        auto const column = static_cast<unsigned>(diffuse);
        rows->push_back({0.3f * sheet.getCellFloat(column, row), 0.3f * sheet.getCellFloat(column + 1, row),
                         0.3f * sheet.getCellFloat(column + 2, row)});
    }
    return true;
}

std::string ColourSheet(std::vector<std::array<float, 3>> const& newYork) {
    std::string text = "Name,R,G,B\r\n";
    text += Row("chicago_shadow", 0.06f, 0.07f, 0.10f);
    text += Row("london_shadow", 0.05f, 0.06f, 0.08f);
    text += Row("sanfrancisco_shadow", 0.08f, 0.08f, 0.10f);
    text += Row("chicago_lit", 0.30f, 0.28f, 0.24f);
    text += Row("london_lit", 0.24f, 0.25f, 0.26f);
    text += Row("sanfrancisco_lit", 0.34f, 0.30f, 0.22f);
    text += Row("new_york_map", 0.06f, 0.06f, 0.12f);
    for (std::size_t i = 0; i < newYork.size(); ++i) {
        text += Row("new_york_" + std::to_string(i), newYork[i][0], newYork[i][1], newYork[i][2]);
    }
    return text;
}

bool WriteDebris(nsDataGen::stContext const& context) {
    std::string const debris = "data/model/effect/destory_effect/";
    std::vector<std::array<float, 3>> newYork;
    return nsDataGen::WriteFile(context, debris + "bo_leaf_prt.bin", Leaf()) &&
           nsDataGen::WriteFile(context, debris + "bo_peper_prt.bin", Paper()) &&
           nsDataGen::WriteFile(context, debris + "bo_dust_prt.bin", Rubbish()) &&
           nsDataGen::WriteFile(context, debris + "bo_pet_prt.bin", Bottle()) &&
           nsDataGen::WriteFile(context, debris + "bo_cup_prt.bin", Cup()) &&
           nsDataGen::WriteFile(context, "data/model/effect/ffw/ef_ffw_ptc01.bin", Drop()) && NewYorkRows(&newYork) &&
           nsDataGen::WriteFile(context, "data/csv/break_object_light/destroy_pat.csv", ColourSheet(newYork));
}

}  // namespace

DATAGEN_STEP("tracks_display_debris", WriteDebris);
