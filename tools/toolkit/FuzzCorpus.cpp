/*
 * Produces named seed inputs for a fuzzer, chosen by format kind. For models, motions, textures
 * and ground files it builds small files with the toolkit's writers, then derives damaged ones by
 * cutting the bytes short, overwriting one or two 32-bit words, or feeding the writer odd values.
 * Many patch positions are found by following offsets stored in the good file, but the field
 * positions inside a record are fixed numbers, so a change to a writer's layout must be matched
 * here. The remaining kinds are passed on to their own seed functions.
 */
#include "toolkit/FuzzCorpus.h"

#include "toolkit/CodecFuzzSeeds.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ExampleFiles.h"
#include "toolkit/AttractFuzzSeeds.h"
#include "toolkit/GroundFileWriter.h"
#include "toolkit/ModelWriter.h"
#include "toolkit/SoundFuzzSeeds.h"

#include <cmath>
#include <cstdint>

namespace nsToolkit {

namespace {

uint32_t Get32(std::string const& bytes, uint32_t at) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Takes the bytes by value, so the good file is left alone and calls can be nested. The word is
// little-endian: 0x1234 is stored as 34 12 00 00. Like Get32 it does not check the range, so at +
// 3 must lie inside the string.
std::string Put32(std::string bytes, uint32_t at, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// A small model: one node with one cube mesh, one material, one texture name.
std::string SmallModel() {
    stModelDesc model;
    model.materials.resize(1);
    model.materials[0].textures[0] = 0;
    model.textures = {"t.dds"};
    stNodeDesc node;
    node.name = "n";
    node.motionNamed = true;
    node.meshes.push_back(MakeCubeMesh(1.0f, 0));
    stNodeDesc child;
    child.name = "c";
    node.children.push_back(child);
    model.topNodes = {node};
    return WriteModel(model);
}

std::vector<std::pair<std::string, std::string>> ModelSeeds() {
    std::string const small = SmallModel();
    // Stored offsets count from the start of the file, so a word read here serves directly as the
    // next position: the one at 8 leads to the root, root + 24 to the top-node table, and its
    // first entry to the node.
    uint32_t const root = Get32(small, 8);
    uint32_t const node = Get32(small, Get32(small, root + 24));
    uint32_t const mesh = Get32(small, Get32(small, node + 56));
    uint32_t const indices = Get32(small, mesh + 60);
    stModelDesc empty;
    empty.topNodes.resize(1);
    // bad_cycle points the node's child table at the top-node table, whose first entry is the node
    // itself. bad_child_past_end moves the child record to 40 bytes before the end, too few for a
    // node, which has a field at offset 60.
    return {
        {"ok_example.bin", WriteModel(ExampleModel())},
        {"ok_small.bin", small},
        {"ok_leaf_only.bin", WriteModel(empty)},
        {"ok_motion_kind.bin", WriteMotion(ExampleMotion())},  // wrong kind: entered without a root
        {"ok_no_root.bin", Put32(small, 8, 0)},
        {"bad_truncated.bin", small.substr(0, small.size() - 3)},
        {"bad_head_only.bin", small.substr(0, 10)},
        {"bad_root_past_end.bin", Put32(small, 8, static_cast<uint32_t>(small.size()))},
        {"bad_material_count.bin", Put32(small, root, 0x7FFFFFFF)},
        {"bad_negative_textures.bin", Put32(small, root + 8, 0xFFFFFFFF)},
        {"bad_cycle.bin", Put32(small, node + 60, Get32(small, root + 24))},  // the node is its own child
        {"bad_index.bin", Put32(small, indices, 0xFFFF)},
        {"bad_vertex_count.bin", Put32(small, mesh + 28, 0x0FFFFFFF)},
        {"bad_weights.bin", Put32(small, mesh + 64, 3)},
        {"bad_child_past_end.bin", Put32(small, Get32(small, node + 60), static_cast<uint32_t>(small.size() - 40))},
    };
}

std::vector<std::pair<std::string, std::string>> MotionSeeds() {
    std::string const good = WriteMotion(ExampleMotion());
    uint32_t const root = Get32(good, 8);
    // Table entries are 8 bytes, a name offset and a node offset, so the second track's node is at
    // table + 12.
    uint32_t const table = Get32(good, root + 16);
    uint32_t const first = Get32(good, table + 4);
    uint32_t const channel = Get32(good, first + 36 + 4 * 4);
    uint32_t const second = Get32(good, table + 12);
    stMotionDesc still;
    still.lastFrame = 10.0f;
    // The track count 0x40000000 times the 8-byte entry is 2^33, which wraps to 0 in 32 bits.
    return {
        {"ok_example_m.bin", good},
        {"ok_no_tracks_m.bin", WriteMotion(still)},
        {"ok_no_root_m.bin", Put32(good, 8, 0)},
        {"bad_truncated_m.bin", good.substr(0, good.size() - 5)},
        {"bad_zero_name_m.bin", Put32(good, table, 0)},
        {"bad_zero_node_m.bin", Put32(good, table + 4, 0)},
        {"bad_shared_channel_m.bin", Put32(good, second + 36, channel)},
        {"bad_no_keys_m.bin", Put32(good, channel + 4, 0)},
        {"bad_keys_past_end_m.bin", Put32(good, channel + 8, static_cast<uint32_t>(good.size() - 4))},
        {"bad_track_count_m.bin", Put32(good, root + 12, 0x40000000)},
    };
}

std::vector<std::pair<std::string, std::string>> DdsSeeds() {
    stImage const gradient = GradientImage(8, 8);
    std::string const dxt1 = WriteDDS(enDDSFormat::DXT1, gradient, true);
    stDDSImages cube;
    cube.cubeMap = true;
    for (int f = 0; f < 6; ++f) {
        cube.faces.push_back(MipChain(GradientImage(4, 4)));
    }
    // The patched positions are DDS header fields: 12 height, 16 width, 28 mip count, 112 the
    // second caps word. An 8×8 picture has four levels, so a count of 9 is more than its size
    // allows.
    return {
        {"ok_dxt1_mips.dds", dxt1},
        {"ok_dxt1a.dds", WriteDDS(enDDSFormat::DXT1A, CheckerImage(8, 4, 2), false)},
        {"ok_dxt3.dds", WriteDDS(enDDSFormat::DXT3, gradient, false)},
        {"ok_dxt5_mips.dds", WriteDDS(enDDSFormat::DXT5, gradient, true)},
        {"ok_cube_dxt5.dds", WriteDDS(enDDSFormat::DXT5, cube)},
        {"ok_rgba8.dds", WriteDDS(enDDSFormat::RGBA8, gradient, true)},
        {"ok_rgb8.dds", WriteDDS(enDDSFormat::RGB8, gradient, false)},
        {"ok_rgb565.dds", WriteDDS(enDDSFormat::RGB565, gradient, false)},
        {"ok_rgba4444.dds", WriteDDS(enDDSFormat::RGBA4444, gradient, false)},
        {"ok_rgb332.dds", WriteDDS(enDDSFormat::RGB332, gradient, false)},
        {"bad_truncated.dds", dxt1.substr(0, dxt1.size() - 1)},
        {"bad_header.dds", dxt1.substr(0, 64)},
        {"bad_promises_more.dds", Put32(dxt1, 12, 64)},
        {"bad_mip_count.dds", Put32(dxt1, 28, 9)},
        {"bad_width.dds", Put32(dxt1, 16, 0x80000000u)},
        {"bad_cube_flag.dds", Put32(dxt1, 112, 0x200)},
    };
}

// A face sloping up by one unit towards its second vertex.
stGroundFaceSpec GroundFace(float x0, float z0, float x1, float z1, float x2, float z2, float y,
                            int32_t attribute, uint32_t wallEdges) {
    float const v[3][3] = {{x0, y, z0}, {x1, y + 1.0f, z1}, {x2, y, z2}};
    return MakeGroundFace(v, attribute, wallEdges);
}

// A 3 x 2 grid of 8-unit cells with sloped, stacked and wall faces spanning cells, and block walls.
stGroundFileSpec GroundSpec() {
    stGroundFileSpec spec;
    spec.nx = 3;
    spec.nz = 2;
    spec.cellX = spec.cellZ = 8.0f;
    // The offsets are half the extents, 3 × 8 / 2 and 2 × 8 / 2, matching the first two faces,
    // which cover x from -12 to 12 and z from -8 to 8.
    spec.offsetX = 12.0f;
    spec.offsetZ = 8.0f;
    spec.faces = {GroundFace(-12, -8, 12, -8, -12, 8, 0.0f, 0, 0),
                  GroundFace(12, -8, 12, 8, -12, 8, 0.0f, 1, 0),
                  GroundFace(-6, -4, 6, -4, -6, 4, 3.0f, -1, 7),
                  GroundFace(-3, -3, 9, -3, -3, 6, -2.0f, -2, 1)};
    spec.walls = {{-4.0f, -8.0f, -4.0f, 8.0f}, {-12.0f, 2.0f, 12.0f, 2.5f}};
    return spec;
}

std::vector<std::pair<std::string, std::string>> GroundSeeds() {
    std::string const good = MakeGroundFile(GroundSpec());
    uint32_t const cellTable = Get32(good, 40);
    // Entries of the cell table are 16 bytes, with the face offset first, the face count at 4 and
    // the wall count at 12.
    uint32_t const faces = Get32(good, cellTable);
    stGroundFileSpec upright = GroundSpec();
    upright.faces[1].ownPlane = true;
    upright.faces[1].plane[0] = 1.0f;  // a plane with b = 0
    stGroundFileSpec notNumber = GroundSpec();
    notNumber.faces[2].ownPlane = true;
    notNumber.faces[2].plane[1] = std::nanf("");
    stGroundFileSpec bare = GroundSpec();
    bare.faces.clear();
    bare.walls.clear();
    stGroundFileSpec flatCell = GroundSpec();
    flatCell.cellX = 0.0f;
    // The 3 x 2 grid has six cells, so entry 6 is the terminator: a non-zero face offset there
    // removes it, and a zero in entry 1 ends the table early. The short header stops one byte
    // before the end of the cell table offset.
    return {
        {"ok_flat", MakeFlatGroundFile(50.0f, 3.0f)},
        {"ok_grid", good},
        {"ok_upright_face", MakeGroundFile(upright)},
        {"ok_bare_cells", MakeGroundFile(bare)},
        {"bad_short_header", good.substr(0, 43)},
        {"bad_truncated", good.substr(0, good.size() - 1)},
        {"bad_cell_table_past_end", Put32(good, 40, static_cast<uint32_t>(good.size()))},
        {"bad_face_offset_past_end", Put32(good, cellTable, static_cast<uint32_t>(good.size()) - 8)},
        {"bad_face_count_overruns", Put32(good, cellTable + 4, 0x7FFFFFFFu)},
        {"bad_wall_count_overruns", Put32(good, cellTable + 12, 1000)},
        {"bad_negative_count", Put32(good, cellTable + 4, 0xFFFFFFFFu)},
        {"bad_no_terminating_cell", Put32(good, cellTable + 6 * 16, faces)},
        {"bad_early_terminator", Put32(good, cellTable + 16, 0)},
        {"bad_huge_grid", Put32(Put32(good, 0, 0x7FFFFFFFu), 4, 0x7FFFFFFFu)},
        {"bad_no_cells", Put32(good, 0, 0)},
        {"bad_plane_not_a_number", MakeGroundFile(notNumber)},
        {"bad_cell_size_zero", MakeGroundFile(flatCell)},
    };
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FuzzSeeds(std::string const& kind) {
    if (kind == "model") {
        return ModelSeeds();
    }
    if (kind == "motion") {
        return MotionSeeds();
    }
    if (kind == "dds") {
        return DdsSeeds();
    }
    if (kind == "vag" || kind == "is14") {
        return CodecFuzzSeeds(kind);
    }
    if (kind == "sound") {
        return SoundFuzzSeeds();
    }
    if (kind == "ground") {
        return GroundSeeds();
    }
    if (kind == "attract") {
        return AttractFuzzSeeds();
    }
    // An unknown kind yields an empty list rather than an error, so the caller has to check for
    // it.
    return {};
}

}  // namespace nsToolkit
