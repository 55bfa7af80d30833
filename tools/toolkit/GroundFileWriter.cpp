#include "toolkit/GroundFileWriter.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace nsToolkit {

namespace {

constexpr uint32_t HEADER_SIZE = 44;
constexpr uint32_t CELL_SIZE = 16;
constexpr uint32_t FACE_SIZE = 112;

struct stVertex {
    float x, y, z;
};

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutI32(std::string& out, int32_t value) {
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF32(std::string& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// The game counts a point outside when -e.z * (x - v.x) + (z - v.z) * e.x > 0 for an edge e from
// vertex v; the vertices are ordered so that the centroid is inside.
std::array<stVertex, 3> Ordered(std::array<stVertex, 3> v) {
    float const cx = (v[0].x + v[1].x + v[2].x) / 3.0f;
    float const cz = (v[0].z + v[1].z + v[2].z) / 3.0f;
    float const ex = v[1].x - v[0].x;
    float const ez = v[1].z - v[0].z;
    if (-ez * (cx - v[0].x) + (cz - v[0].z) * ex > 0.0f) {
        std::swap(v[1], v[2]);
    }
    return v;
}

void PutFace(std::string& out, std::array<stVertex, 3> const& corners, float height) {
    std::array<stVertex, 3> const v = Ordered(corners);
    float minX = v[0].x, maxX = v[0].x, minZ = v[0].z, maxZ = v[0].z;
    for (stVertex const& p : v) {
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minZ = p.z < minZ ? p.z : minZ;
        maxZ = p.z > maxZ ? p.z : maxZ;
    }
    PutF32(out, minX);
    PutF32(out, minZ);
    PutF32(out, maxX);
    PutF32(out, maxZ);
    for (stVertex const& p : v) {
        PutF32(out, p.x);
        PutF32(out, p.y);
        PutF32(out, p.z);
    }
    for (int j = 0; j < 3; ++j) {
        stVertex const& a = v[j];
        stVertex const& b = v[(j + 1) % 3];
        PutF32(out, b.x - a.x);
        PutF32(out, b.y - a.y);
        PutF32(out, b.z - a.z);
    }
    PutU32(out, 0);  // no wall edges
    PutI32(out, 0);  // attribute: plain road
    // The plane y = height: 0 x + 1 y + 0 z - height = 0.
    PutF32(out, 0.0f);
    PutF32(out, 1.0f);
    PutF32(out, 0.0f);
    PutF32(out, -height);
}

}  // namespace

std::string MakeFlatGroundFile(float halfSize, float height) {
    std::string out;
    uint32_t const cellTable = HEADER_SIZE;
    uint32_t const faces = cellTable + 2 * CELL_SIZE;
    uint32_t const end = faces + 2 * FACE_SIZE;

    PutI32(out, 1);  // cells along x
    PutI32(out, 1);  // cells along z
    PutF32(out, 2.0f * halfSize);
    PutF32(out, 2.0f * halfSize);
    for (int i = 0; i < 4; ++i) {
        PutU32(out, 0);
    }
    PutF32(out, halfSize);  // x offset: the grid starts at -halfSize
    PutF32(out, halfSize);
    PutU32(out, cellTable);

    PutU32(out, faces);
    PutI32(out, 2);
    PutU32(out, end);  // block walls: none, at the end of the file
    PutI32(out, 0);
    for (int i = 0; i < 4; ++i) {
        PutU32(out, 0);  // the cell that ends the table
    }

    float const s = halfSize;
    PutFace(out, {{{-s, height, -s}, {-s, height, s}, {s, height, s}}}, height);
    PutFace(out, {{{-s, height, -s}, {s, height, s}, {s, height, -s}}}, height);
    return out;
}

}  // namespace nsToolkit
