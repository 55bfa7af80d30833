// The menu background of the entry menus: the stage "car_select.bin" as a round floor wider than
// the ring of cars, partly transparent and chequered so that its turn and the cars mirrored
// beneath it show. The ring's radius, 573, puts the car at the front of the ring in the middle of
// the car select's camera (which stands 534 units from the ring's centre, looking outward); the rows "Select" (music, voice and fade-in frames; car heading, ring
// radius, turn, tyre rate, steer angle, stage rate) and "Check Profile" (ring radius, car scale,
// photo lift and scale) of "seq_param.csv", and the two lights "Select Light1" and the row below
// it of "seq_lighting.csv". Runs after the steps that write the models and those sheets and adds
// its rows to them.
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using nsDataGen::InsertBefore;
using nsDataGen::ReadTreeFile;

constexpr float FLOOR_RADIUS = 600.0f;
constexpr int FLOOR_SEGMENTS = 48;
constexpr float TILE = 60.0f;  // floor units per chequer square pair
constexpr int TEXTURE_SIZE = 64;

// Appends cells to the row labelled `label` (its first cell), the text unchanged without it.
std::string ExtendRow(std::string text, std::string const& label, std::string const& cells) {
    std::string::size_type at = text.find("\n" + label + ",");
    if (at == std::string::npos) return text;
    std::string::size_type const end = text.find("\r\n", at + 1);
    if (end == std::string::npos) return text;
    return text.insert(end, cells);
}

// A chequer of two greys, the lighter nearly opaque and the darker see-through.
std::string FloorTexture() {
    nsToolkit::stImage image;
    image.width = TEXTURE_SIZE;
    image.height = TEXTURE_SIZE;
    image.rgba.resize(static_cast<std::size_t>(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            bool const light = ((x / (TEXTURE_SIZE / 2)) + (y / (TEXTURE_SIZE / 2))) % 2 == 0;
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(y) * TEXTURE_SIZE + x)];
            p[0] = light ? 150 : 40;
            p[1] = light ? 160 : 60;
            p[2] = light ? 190 : 110;
            p[3] = light ? 220 : 110;
        }
    }
    return nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, true);
}

// A flat disc at height 0, facing up, as a fan around its centre.
std::string FloorModel() {
    using namespace nsToolkit;
    stMaterialDesc material;
    material.cullOn = 0;
    material.blendOn = 1;
    material.blendSrc = 0x0302;  // GL_SRC_ALPHA
    material.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    material.depthWrite = 0;
    material.ambient = {0.6f, 0.6f, 0.6f, 1.0f};
    material.textures[MDL_TEXTURE_DIFFUSE] = 0;
    stMeshDesc mesh;
    mesh.bound = {0.0f, 0.0f, 0.0f, FLOOR_RADIUS};
    auto const vertex = [&mesh](float x, float z) {
        mesh.positions.insert(mesh.positions.end(), {x, 0.0f, z});
        mesh.normals.insert(mesh.normals.end(), {0.0f, 1.0f, 0.0f});
        mesh.colours.insert(mesh.colours.end(), {1.0f, 1.0f, 1.0f, 1.0f});
        mesh.texCoords.insert(mesh.texCoords.end(), {x / TILE, z / TILE});
    };
    vertex(0.0f, 0.0f);
    for (int i = 0; i < FLOOR_SEGMENTS; ++i) {
        float const angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(FLOOR_SEGMENTS);
        vertex(FLOOR_RADIUS * std::cos(angle), FLOOR_RADIUS * std::sin(angle));
    }
    for (int i = 0; i < FLOOR_SEGMENTS; ++i) {
        auto const next = static_cast<std::uint16_t>(1 + (i + 1) % FLOOR_SEGMENTS);
        mesh.indices.insert(mesh.indices.end(), {0, next, static_cast<std::uint16_t>(1 + i)});
    }
    stNodeDesc node;
    node.name = "car_select_floor";
    node.boundRadius = FLOOR_RADIUS;
    node.meshes.push_back(mesh);
    stModelDesc model;
    model.materials.push_back(material);
    model.textures.push_back("car_select_01.dds");
    model.topNodes.push_back(node);
    return WriteModel(model);
}

bool WriteSelectMenuSamples(nsDataGen::stContext const& context) {
    std::string const paramPath = "data/csv/load_csv/seq_param.csv";
    std::string const lightingPath = "data/csv/load_csv/seq_lighting.csv";
    std::string param = ReadTreeFile(context, paramPath);
    std::string lighting = ReadTreeFile(context, lightingPath);
    if (param.empty() || lighting.empty()) return false;
    // Twelve cells after the label hold the rows that are there already; the menu's columns follow.
    param = ExtendRow(param, "Select", ",20,30,1.0,0.0,0,573.0,1,-0.3,-0.15,0.015");
    param = InsertBefore(param, "<<end_param_data>>",
                         "Select Menu Columns,,,,,,,,,,,,bgm_start_frame,voice_frame,fade_in_delay,car rot y,unused,"
                         "ring radius,turn,tire rate,steer,stage rate\r\n"
                         "Check Profile Columns,car rad,car scale,anime lift,anime scale\r\n"
                         "Check Profile,80.0,1.0,50.0,1.0\r\n");
    lighting = InsertBefore(lighting, "<<end_lighting_data>>",
                            "Select Light1,0.30,0.30,0.32,0.85,0.85,0.85,0.50,0.50,0.50,0.3,1.0,-0.5\r\n"
                            "Select Light2,0.00,0.00,0.00,0.30,0.30,0.40,0.00,0.00,0.00,-0.6,0.4,0.7\r\n");
    return nsDataGen::WriteFile(context, paramPath, param) && nsDataGen::WriteFile(context, lightingPath, lighting) &&
           nsDataGen::WriteFile(context, "data/model/menu/car_select/car_select.bin", FloorModel()) &&
           nsDataGen::WriteFile(context, "data/model/menu/car_select/car_select_01.dds", FloorTexture());
}

}  // namespace

DATAGEN_STEP("tables_seq_sheets_select_menu", WriteSelectMenuSamples);
