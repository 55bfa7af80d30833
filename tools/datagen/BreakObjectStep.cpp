// The breakable roadside objects of the sample tree: their parameter table (a line per object with
// its tuning values and box), a coloured box model of each object and of each broken shape sized
// to its box, and each city's placement files (race and attract alike): every kind of the city
// beside the road over the stretch the race covers in its first minute, standing on the ground.
// Runs after the "tables" step, whose placeholder of the parameter table it replaces, and after
// the "boot_objs" step, whose placeholder cubes of the same models it replaces.
#include "datagen/DataGenerator.h"

#include "break_object/clBOManager.h"
#include "break_object/clBO_ArrowBoard.h"
#include "break_object/clBO_Base.h"
#include "break_object/clBO_Benti01.h"
#include "break_object/clBO_Benti02.h"
#include "break_object/clBO_BigCone.h"
#include "break_object/clBO_BusStop.h"
#include "break_object/clBO_Hanbai_01.h"
#include "break_object/clBO_Hanbai_02.h"
#include "break_object/clBO_Hanbai_03.h"
#include "break_object/clBO_PlasticFence.h"
#include "break_object/stEditorObjectInfo.h"
#include "game/PreloadList.h"
#include "toolkit/CourseRoad.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nsToolkit;

struct stKind {
    char const* name;
    float half[3];  // display units round the model's origin
    float weight;
    float colour[3];
};

// By placement type 0..30, in the order of the object names.
constexpr stKind KINDS[clBO_Base::TYPE_COUNT] = {
    {"bo_arrowboard", {3.0f, 6.0f, 0.5f}, 20.0f, {1.0f, 0.85f, 0.1f}},
    {"bo_benti01", {8.0f, 2.5f, 2.5f}, 40.0f, {0.55f, 0.35f, 0.2f}},
    {"bo_benti02", {8.0f, 2.5f, 2.5f}, 40.0f, {0.45f, 0.3f, 0.15f}},
    {"bo_bicycle", {1.5f, 5.0f, 8.0f}, 15.0f, {0.1f, 0.3f, 0.95f}},
    {"bo_big_cone", {2.5f, 4.0f, 2.5f}, 6.0f, {1.0f, 0.45f, 0.0f}},
    {"bo_big_cone_break", {2.5f, 2.0f, 2.5f}, 6.0f, {1.0f, 0.45f, 0.0f}},
    {"bo_busstop", {10.0f, 12.0f, 3.0f}, 80.0f, {0.6f, 0.6f, 0.65f}},
    {"bo_busstopsign", {1.0f, 12.0f, 1.0f}, 12.0f, {0.1f, 0.7f, 0.3f}},
    {"bo_cardboard", {4.5f, 2.7f, 4.0f}, 4.0f, {0.8f, 0.6f, 0.35f}},
    {"bo_cone_sankaku", {2.0f, 3.0f, 2.0f}, 4.0f, {1.0f, 0.25f, 0.05f}},
    {"bo_dust_box01", {4.5f, 6.5f, 4.5f}, 20.0f, {0.1f, 0.45f, 0.15f}},
    {"bo_dust_box02", {4.0f, 7.5f, 4.0f}, 22.0f, {0.35f, 0.4f, 0.6f}},
    {"bo_dust_box02_break", {4.0f, 4.0f, 4.0f}, 22.0f, {0.35f, 0.4f, 0.6f}},
    {"bo_fence01", {10.0f, 5.6f, 1.5f}, 15.0f, {0.95f, 0.1f, 0.1f}},
    {"bo_guard_pipe", {6.0f, 4.0f, 0.5f}, 10.0f, {0.95f, 0.95f, 0.95f}},
    {"bo_guidepost", {0.6f, 5.0f, 0.6f}, 5.0f, {0.9f, 0.9f, 0.8f}},
    {"bo_hanbai_01", {4.5f, 9.0f, 3.5f}, 90.0f, {0.85f, 0.1f, 0.15f}},
    {"bo_hanbai_02", {4.5f, 9.0f, 3.5f}, 90.0f, {0.15f, 0.3f, 0.85f}},
    {"bo_hanbai_03", {4.5f, 9.0f, 3.5f}, 90.0f, {0.9f, 0.9f, 0.9f}},
    {"bo_plasticfence", {8.0f, 4.0f, 1.0f}, 8.0f, {1.0f, 0.55f, 0.1f}},
    {"bo_roadway_sign01", {4.0f, 12.0f, 0.5f}, 14.0f, {0.1f, 0.35f, 0.9f}},
    {"bo_roadway_sign02", {4.0f, 12.0f, 0.5f}, 14.0f, {0.95f, 0.8f, 0.1f}},
    {"bo_roadway_sign03", {4.0f, 12.0f, 0.5f}, 14.0f, {0.1f, 0.6f, 0.25f}},
    {"bo_san_sbench", {8.0f, 2.5f, 2.5f}, 35.0f, {0.4f, 0.25f, 0.1f}},
    {"bo_san_sgpipe", {5.0f, 4.0f, 0.5f}, 10.0f, {0.2f, 0.55f, 0.3f}},
    {"bo_san_sguard", {8.0f, 4.0f, 0.5f}, 12.0f, {0.75f, 0.75f, 0.8f}},
    {"bo_san_spole", {0.7f, 10.0f, 0.7f}, 10.0f, {0.1f, 0.1f, 0.1f}},
    {"bo_san_sroof", {8.0f, 1.0f, 5.0f}, 20.0f, {0.6f, 0.15f, 0.1f}},
    {"bo_shruddery", {5.0f, 5.0f, 5.0f}, 30.0f, {0.15f, 0.6f, 0.15f}},
    {"bo_syoukasen01", {1.5f, 3.5f, 1.5f}, 40.0f, {0.9f, 0.05f, 0.05f}},
    {"bo_telephone_room", {4.0f, 11.0f, 4.0f}, 80.0f, {0.85f, 0.0f, 0.0f}},
};

struct stBreakModel {
    char const* name;
    int kind;          // the intact object whose colour it takes
    float lo[3], hi[3];  // its box
};

// The broken shapes: the boxes the kinds switch to (the objects of the next kinds get the box of
// their intact model, flattened). The kinds that fall apart have models of pieces (below).
constexpr stBreakModel BREAK_MODELS[] = {
    {"bo_bicycle_break", 3, {-5.5214f, -6.0127f, -7.4953f}, {5.137f, 6.0127f, 7.4953f}},
    {"bo_busstopsign_break", 7, {-2.5331f, -11.09f, -6.2196f}, {4.0926f, 12.8087f, 7.7072f}},
    {"bo_cardboard_break", 8, {-4.7014f, -2.8463f, -3.7589f}, {5.0409f, 2.8803f, 4.184f}},
    {"bo_dust_box1_break", 10, {-5.1654f, -6.565f, -4.9467f}, {4.9066f, 6.565f, 5.7622f}},
    {"bo_dust_box02_break", 11, {-4.0f, -7.5088f, -4.0f}, {4.0f, 7.5088f, 11.1649f}},
    {"bo_fence01_break", 13, {-9.9877f, -5.6325f, -1.5316f}, {9.9877f, 5.6325f, 1.5316f}},
    {"bo_roadway_sign1_break", 20, {-6.9343f, -10.4909f, -4.8392f}, {6.7219f, 17.0151f, 13.5099f}},
    {"bo_roadway_sign2_break", 21, {-10.5534f, -12.5022f, -2.6109f}, {0.899f, 12.8216f, 5.2807f}},
    {"bo_roadway_sign3_break", 22, {-6.8006f, -9.8172f, -4.7972f}, {6.4228f, 16.1033f, 13.9264f}},
    {"bo_busstop_break_01", 6, {-10.0f, -3.0f, -12.0f}, {10.0f, 3.0f, 12.0f}},
    {"bo_telephone_break_low", 30, {-4.0f, -5.0f, -4.0f}, {4.0f, 5.0f, 4.0f}},
    {"bo_telephone_break_high", 30, {-4.0f, -2.0f, -11.0f}, {4.0f, 2.0f, 11.0f}},
};

// A break model made of pieces: one named node per fragment record of the kind, placed in the
// object's frame where the piece sits, its mesh the record's box (so the box encloses it).
struct stPieceModel {
    char const* name;
    int kind;
    int count;
    char const* const* nodeName;
    stBOFragmentParam const* const* record;
    float offset[11][3];
};

stPieceModel const PIECE_MODELS[] = {
    {clBO_ArrowBoard::BREAK_MODEL, 0, clBO_ArrowBoard::PIECE_COUNT, clBO_ArrowBoard::null_name,
     clBO_ArrowBoard::dataTable, {{1.6f, 0.0f, 0.0f}, {-1.6f, 0.0f, 0.0f}}},
    {clBO_Benti01::BREAK_MODEL, 1, clBO_Benti01::PIECE_COUNT, clBO_Benti01::null_name, clBO_Benti01::dataTable,
     {{6.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f}}},
    {clBO_Benti02::BREAK_MODEL, 2, clBO_Benti02::PIECE_COUNT, clBO_Benti02::null_name, clBO_Benti02::dataTable,
     {{-5.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {5.3f, 0.0f, 0.0f}}},
    {clBO_BigCone::BREAK_MODEL, 4, clBO_BigCone::PIECE_COUNT, clBO_BigCone::null_name, clBO_BigCone::dataTable,
     {{0.0f, -1.5f, 0.0f}, {0.0f, 2.5f, 0.0f}}},
    {clBO_BusStop::BREAK_MODEL, 6, clBO_BusStop::PIECE_COUNT, clBO_BusStop::null_name, clBO_BusStop::dataTable,
     {{0.0f, 0.0f, -2.5f}, {-9.0f, 0.0f, 0.0f}, {-7.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f},
      {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 0.0f},
      {9.0f, 0.0f, 0.0f}}},
    {clBO_Hanbai_01::BREAK_MODEL, 16, clBO_Hanbai_01::PIECE_COUNT, clBO_Hanbai_01::null_name,
     clBO_Hanbai_01::dataTable, {{0.0f, 6.0f, 0.0f}, {0.0f, -3.0f, 0.0f}}},
    {clBO_Hanbai_02::BREAK_MODEL, 17, clBO_Hanbai_02::PIECE_COUNT, clBO_Hanbai_02::null_name,
     clBO_Hanbai_02::dataTable, {{0.0f, 6.0f, 0.0f}, {0.0f, -3.0f, 0.0f}}},
    {clBO_Hanbai_03::BREAK_MODEL, 18, clBO_Hanbai_03::PIECE_COUNT, clBO_Hanbai_03::null_name,
     clBO_Hanbai_03::dataTable, {{0.0f, 6.0f, 0.0f}, {0.0f, -3.0f, 0.0f}}},
    {clBO_PlasticFence::BREAK_MODEL, 19, clBO_PlasticFence::PIECE_COUNT, clBO_PlasticFence::null_name,
     clBO_PlasticFence::dataTable, {{-4.0f, 2.4f, 0.0f}, {4.0f, 2.4f, 0.0f}, {6.5f, -1.6f, 0.0f}, {-6.5f, -1.6f, 0.0f}}},
};

constexpr int SAN_FIRST = 23;
constexpr int SAN_LAST = 27;
constexpr double FIRST_MM = 150000.0;  // the first object, mm along the course
constexpr double SPACING_MM = 45000.0;
constexpr double EDGE_ACROSS = 0.06;   // near the kerb, on the road

// A box from lo to hi in one colour, lit, a little self-lit so that it shows in the dark too;
// `texture` (a file name, or empty) laid over it.
std::string BoxModel(std::string const& name, float const (&lo)[3], float const (&hi)[3], float const (&colour)[3],
                     std::string const& texture = std::string()) {
    stMaterialDesc material;
    if (!texture.empty()) material.textures[MDL_TEXTURE_DIFFUSE] = 0;
    for (int i = 0; i < 3; ++i) {
        material.diffuse[static_cast<std::size_t>(i)] = colour[i];
        material.ambient[static_cast<std::size_t>(i)] = colour[i] * 0.6f;
        material.emission[static_cast<std::size_t>(i)] = colour[i] * 0.35f;
    }
    stMeshDesc mesh = MakeCubeMesh(1.0f, 0);
    for (std::size_t v = 0; v < mesh.colours.size(); v += 4) {
        for (std::size_t k = 0; k < 3; ++k) mesh.colours[v + k] = colour[k];
    }
    float radius = 0.0f;
    for (std::size_t v = 0; v < mesh.positions.size(); v += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            float const centre = 0.5f * (lo[k] + hi[k]);
            float const half = 0.5f * (hi[k] - lo[k]);
            mesh.positions[v + k] = centre + half * mesh.positions[v + k];
        }
    }
    for (int k = 0; k < 3; ++k) radius += std::max(lo[k] * lo[k], hi[k] * hi[k]);
    mesh.bound = {0.0f, 0.0f, 0.0f, std::sqrt(radius)};
    stNodeDesc node;
    node.name = name;
    node.meshes.push_back(mesh);
    stModelDesc model;
    model.materials.push_back(material);
    model.topNodes.push_back(node);
    if (!texture.empty()) model.textures.push_back(texture);
    return WriteModel(model);
}

// The record's box as a mesh: each cube corner moved to the record corner on the same side.
stMeshDesc PieceMesh(stBOFragmentParam const& record, float const (&colour)[3]) {
    stMeshDesc mesh = MakeCubeMesh(1.0f, 0);
    float radius = 0.0f;
    for (std::size_t v = 0; v < mesh.positions.size(); v += 3) {
        bool const px = mesh.positions[v] > 0.0f;
        bool const py = mesh.positions[v + 1] > 0.0f;
        bool const pz = mesh.positions[v + 2] > 0.0f;
        int const corner = (py ? 4 : 0) + (pz ? (px ? 3 : 2) : (px ? 0 : 1));
        float r = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.positions[v + k] = record.box[corner][k];
            r += record.box[corner][k] * record.box[corner][k];
        }
        radius = std::max(radius, std::sqrt(r));
    }
    for (std::size_t v = 0; v < mesh.colours.size(); v += 4) {
        for (std::size_t k = 0; k < 3; ++k) mesh.colours[v + k] = colour[k];
    }
    mesh.bound = {0.0f, 0.0f, 0.0f, radius};
    return mesh;
}

std::string PieceModel(stPieceModel const& model) {
    float const* c = KINDS[model.kind].colour;
    stMaterialDesc material;
    for (int i = 0; i < 3; ++i) {
        material.diffuse[static_cast<std::size_t>(i)] = c[i] * 0.8f;
        material.ambient[static_cast<std::size_t>(i)] = c[i] * 0.5f;
        material.emission[static_cast<std::size_t>(i)] = c[i] * 0.3f;
    }
    stModelDesc desc;
    desc.materials.push_back(material);
    for (int i = 0; i < model.count; ++i) {
        // Alternate shades, so that neighbouring pieces tell apart.
        float const shade = i % 2 == 0 ? 0.8f : 0.55f;
        float const colour[3] = {c[0] * shade, c[1] * shade, c[2] * shade};
        stNodeDesc node;
        node.name = model.nodeName[i];
        node.translation = {model.offset[i][0], model.offset[i][1], model.offset[i][2]};
        node.meshes.push_back(PieceMesh(*model.record[i], colour));
        node.boundRadius = node.meshes.back().bound[3];
        desc.topNodes.push_back(node);
    }
    return WriteModel(desc);
}

std::string KeyLine() {
    std::string keys = "name,weight,height,hit_correct,roll_max,roll_min,blow_y_max,speed_reduce,slope_blow_y";
    for (char const* corner : {"BR_D", "BL_D", "FL_D", "FR_D", "BR_U", "BL_U", "FL_U", "FR_U"}) {
        for (char const* axis : {"x", "y", "z"}) keys += std::string(",vtx_") + corner + "_" + axis;
    }
    for (int face = 1; face <= 6; ++face) {
        for (char const* axis : {"x", "y", "z"}) keys += ",nml" + std::to_string(face) + "_" + axis;
    }
    return keys;
}

std::string ParameterLine(stKind const& kind) {
    std::ostringstream line;
    float const* h = kind.half;
    line << kind.name << "," << kind.weight << "," << h[1] << ",1.0,3.0,0.5,1.5,0.6,0.15";
    float const sx[4] = {1, -1, -1, 1};
    float const sz[4] = {-1, -1, 1, 1};
    for (float const y : {-h[1], h[1]}) {
        for (int c = 0; c < 4; ++c) line << "," << sx[c] * h[0] << "," << y << "," << sz[c] * h[2];
    }
    line << ",0,0,-1,-1,0,0,0,0,1,1,0,0,0,-1,0,0,1,0";
    return line.str();
}

std::string ParameterTable() {
    std::string text = "// Tuning of the breakable roadside objects: one line per object, then the values all share.\r\n";
    text += "<<model_data>>\r\n" + KeyLine() + "\r\n";
    for (stKind const& kind : KINDS) text += ParameterLine(kind) + "\r\n";
    text += "<<end_model_data>>\r\n<<common_adjust_data>>\r\nname,rand_ofs,blow_ofs_xz,speed_ofs,reflect\r\n";
    text += "common_param,0.3,3.0,0.05,-0.3\r\n<<end_common_adjust_data>>\r\n";
    return text;
}

// The kinds a city shows: all but San Francisco's street furniture, which only it has.
std::vector<int> CityKinds(int course) {
    std::vector<int> kinds;
    for (int type = 0; type < clBO_Base::TYPE_COUNT; ++type) {
        if (type == 5 || type == 12) continue;  // break models only
        bool const san = type >= SAN_FIRST && type <= SAN_LAST;
        if (san == (course == 3) || !san) kinds.push_back(type);
    }
    return kinds;
}

stEditorObjectInfo Placed(clCourseRoad const& road, int type, double az, double across) {
    stEditorObjectInfo record;
    record.type = type;
    stRoadPoint ground;
    if (!road.OnGround(az, across, &ground)) ground = road.Across(az, across);
    stRoadPoint const ahead = road.Across(az + 1000.0, across);
    float fx = ahead.x - ground.x;
    float fz = ahead.z - ground.z;
    float const length = std::sqrt(fx * fx + fz * fz);
    if (length > 0.0f) {
        fx /= length;
        fz /= length;
    }
    record.pos[0] = ground.x;
    record.pos[1] = ground.y;
    record.pos[2] = ground.z;
    clMatrix44f& m = record.worldMatrix;
    m[0] = fz;
    m[2] = -fx;
    m[8] = fx;
    m[10] = fz;
    m[12] = ground.x;
    m[13] = ground.y + KINDS[type].half[1];
    m[14] = ground.z;
    return record;
}

std::vector<stEditorObjectInfo> CityPlacement(clCourseRoad const& road, int course) {
    std::vector<stEditorObjectInfo> records;
    std::vector<int> const kinds = CityKinds(course);
    double az = FIRST_MM;
    for (std::size_t i = 0; i < kinds.size(); ++i, az += SPACING_MM) {
        double const across = i % 2 == 0 ? EDGE_ACROSS : 1.0 - EDGE_ACROSS;
        records.push_back(Placed(road, kinds[i], az, across));
    }
    return records;
}

// Whether the start-up preload loads the model's own texture (same name, ".dds", which the
// animated models' step writes): the box then names it, as the preload counts its users.
bool PreloadedWithTexture(std::string const& path) {
    using namespace Preload::Wakeup;
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        if (path == MODEL_FILES[i].path) return MODEL_FILES[i].loadTextures != 0;
    }
    return false;
}

bool WriteBreakObjects(nsDataGen::stContext const& context) {
    if (!nsDataGen::WriteFile(context, clBO_Base::TABLE_PATH, ParameterTable())) return false;
    for (stKind const& kind : KINDS) {
        float const lo[3] = {-kind.half[0], -kind.half[1], -kind.half[2]};
        std::string const path = std::string("data/model/effect/destroy_object/") + kind.name + ".bin";
        std::string const texture = PreloadedWithTexture(path) ? std::string(kind.name) + ".dds" : std::string();
        if (!nsDataGen::WriteFile(context, path, BoxModel(kind.name, lo, kind.half, kind.colour, texture))) return false;
    }
    for (stBreakModel const& model : BREAK_MODELS) {
        float const* c = KINDS[model.kind].colour;
        float const darker[3] = {c[0] * 0.6f, c[1] * 0.6f, c[2] * 0.6f};
        std::string const path = std::string("data/model/effect/break_object_after/") + model.name + ".bin";
        if (!nsDataGen::WriteFile(context, path, BoxModel(model.name, model.lo, model.hi, darker))) return false;
    }
    for (stPieceModel const& model : PIECE_MODELS) {
        std::string const path = std::string("data/model/effect/break_object_after/") + model.name + ".bin";
        if (!nsDataGen::WriteFile(context, path, PieceModel(model))) return false;
    }
    for (int course = 1; course <= 4; ++course) {
        clCourseRoad road;
        std::string error;
        if (!road.Load(course, &error)) return false;
        std::vector<uint8_t> const bytes = WriteEditorObjectFile(CityPlacement(road, course));
        std::string const file(bytes.begin(), bytes.end());
        for (char const* prefix : {"", "atract_"}) {
            std::string const path = std::string("data/editor/object_bin_file/ajust_game/") + prefix +
                                     clBOManager::BIN_FILE_NAME[course] + ".bin";
            if (!nsDataGen::WriteFile(context, path, file)) return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_break_objects", WriteBreakObjects);
