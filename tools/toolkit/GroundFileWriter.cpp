/*
 * Builds ground-collision files in memory as byte strings. The layout is a header, a table of
 * cells closed by a zero entry, then the face and wall records the table points to by file offset.
 * MakeFlatGroundFile writes one fixed cell, while MakeGroundFile sorts the faces and walls of a
 * spec into grid cells first. Both go through the Put helpers, which append to the string, so the
 * order of the calls is the file format. Offsets are worked out from the size constants and not
 * from the string, so the two must be changed together.
 */
#include "toolkit/GroundFileWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace nsToolkit {

namespace {

// 11 words of 4 bytes: cell counts, cell sizes, four zeros, two offsets and the position of the
// cell table.
constexpr uint32_t HEADER_SIZE = 44;
// Four words: face offset, face count, wall offset, wall count.
constexpr uint32_t CELL_SIZE = 16;
// 28 words: rectangle 4, vertices 9, edges 9, wall edges 1, attribute 1, plane 4.
constexpr uint32_t FACE_SIZE = 112;

struct stVertex {
    float x, y, z;
};

void PutU32(std::string& out, uint32_t value) {
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutI32(std::string& out, int32_t value) {
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF32(std::string& out, float value) {
    uint32_t bits = 0;
    // Copies the bit pattern without converting the number: 1.0f becomes 0x3F800000.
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
    // The centroid lies on the inner side of all three edges or of none, so testing one edge is
    // enough, and swapping two vertices turns the winding round. In (x, z), the triangle (0,0),
    // (1,0), (0,1) gives 1/3 > 0 and is swapped. A triangle with no area seen from above gives
    // about 0 and its order hardly matters.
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
    // Edge j runs from vertex j to the next one, the last back to vertex 0; it must use the
    // ordered vertices, as the inside test depends on their direction.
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
    // The offsets come out as 44 for the table, 76 for the faces and 300 for the end of the file.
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
    // The two triangles share the diagonal from (-s, -s) to (s, s) and together fill the cell.
    PutFace(out, {{{-s, height, -s}, {-s, height, s}, {s, height, s}}}, height);
    PutFace(out, {{{-s, height, -s}, {s, height, s}, {s, height, -s}}}, height);
    return out;
}

namespace {

// Both ends are inclusive, and either axis can be empty; loops from x0 to x1 and z0 to z1 then do
// nothing.
struct stCellRange {
    int x0, x1, z0, z1;
};

// The cells of the grid that the rectangle touches; empty (x0 > x1) when none.
stCellRange Cells(stGroundFileSpec const& spec, float xMin, float zMin, float xMax, float zMax) {
    auto const index = [](float v, float offset, float size, int count) {
        // Floor and not truncation, so that a point just left of the grid gives -1 and not column
        // 0.
        float const f = std::floor((v + offset) / size);
        // Limited while still a float, since converting a value outside the range of int is
        // undefined. The limits -1 and count keep "before" and "behind" the grid apart.
        return static_cast<int>(std::max(-1.0f, std::min(f, static_cast<float>(count))));
    };
    stCellRange r{index(xMin, spec.offsetX, spec.cellX, spec.nx),
                  index(xMax, spec.offsetX, spec.cellX, spec.nx),
                  index(zMin, spec.offsetZ, spec.cellZ, spec.nz),
                  index(zMax, spec.offsetZ, spec.cellZ, spec.nz)};
    // With 4 columns, a rectangle wholly to the left has -1..-1 and becomes 0..-1, one wholly to
    // the right has 4..4 and becomes 4..3; both are empty.
    r.x0 = std::max(r.x0, 0);
    r.z0 = std::max(r.z0, 0);
    r.x1 = std::min(r.x1, spec.nx - 1);
    r.z1 = std::min(r.z1, spec.nz - 1);
    return r;
}

void PutSpecFace(std::string& out, stGroundFaceSpec const& spec) {
    std::array<stVertex, 3> v;
    for (int i = 0; i < 3; ++i) {
        v[i] = {spec.vertex[i][0], spec.vertex[i][1], spec.vertex[i][2]};
    }
    // Edges, and the plane when it is worked out, are taken from the ordered vertices, so this
    // comes before them.
    v = Ordered(v);
    float xMin = v[0].x, xMax = v[0].x, zMin = v[0].z, zMax = v[0].z;
    for (stVertex const& p : v) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
    }
    for (float f : {xMin, zMin, xMax, zMax}) PutF32(out, f);
    for (stVertex const& p : v) {
        PutF32(out, p.x);
        PutF32(out, p.y);
        PutF32(out, p.z);
    }
    for (int j = 0; j < 3; ++j) {
        PutF32(out, v[(j + 1) % 3].x - v[j].x);
        PutF32(out, v[(j + 1) % 3].y - v[j].y);
        PutF32(out, v[(j + 1) % 3].z - v[j].z);
    }
    PutU32(out, spec.wallEdges);
    PutI32(out, spec.attribute);
    float plane[4];
    if (spec.ownPlane) {
        // A given plane is written as it stands, neither scaled to unit length nor turned upwards.
        std::copy(spec.plane, spec.plane + 4, plane);
    } else {
        // The normal is the cross product of the two edges leaving vertex 0, in double to lose
        // less in the subtractions.
        double const ux = v[1].x - v[0].x, uy = v[1].y - v[0].y, uz = v[1].z - v[0].z;
        double const wx = v[2].x - v[0].x, wy = v[2].y - v[0].y, wz = v[2].z - v[0].z;
        double a = uy * wz - uz * wy, b = uz * wx - ux * wz, c = ux * wy - uy * wx;
        // Of the two opposite normals the one pointing up is kept. A vertical face has b = 0, so
        // there the sign of a decides, and then that of c, which makes the result independent of
        // the vertex order.
        if (b < 0.0 || (b == 0.0 && (a < 0.0 || (a == 0.0 && c < 0.0)))) {
            a = -a;
            b = -b;
            c = -c;
        }
        // Three points on one line give length 0 and no normal; such a face needs its own plane.
        double const length = std::sqrt(a * a + b * b + c * c);
        plane[0] = static_cast<float>(a / length);
        plane[1] = static_cast<float>(b / length);
        plane[2] = static_cast<float>(c / length);
        // d is chosen so that the plane equation is 0 at vertex 0: level ground at height 5 gets
        // (0, 1, 0, -5).
        plane[3] = static_cast<float>(-(a * v[0].x + b * v[0].y + c * v[0].z) / length);
    }
    for (float f : plane) PutF32(out, f);
}

}  // namespace

stGroundFaceSpec MakeGroundFace(float const (&vertex)[3][3], int32_t attribute, uint32_t wallEdges) {
    stGroundFaceSpec face;
    std::copy(&vertex[0][0], &vertex[0][0] + 9, &face.vertex[0][0]);
    face.attribute = attribute;
    face.wallEdges = wallEdges;
    return face;
}

std::string MakeGroundFile(stGroundFileSpec const& spec) {
    std::size_t const cellCount = static_cast<std::size_t>(spec.nx) * spec.nz;
    // Indices are gathered per cell first because the table needs each cell's counts; walking the
    // spec in order keeps its order within a cell.
    std::vector<std::vector<std::size_t>> cellFaces(cellCount);
    std::vector<std::vector<std::size_t>> cellWalls(cellCount);
    for (std::size_t i = 0; i < spec.faces.size(); ++i) {
        float const(&v)[3][3] = spec.faces[i].vertex;
        stCellRange const r = Cells(spec, std::min({v[0][0], v[1][0], v[2][0]}),
                                    std::min({v[0][2], v[1][2], v[2][2]}),
                                    std::max({v[0][0], v[1][0], v[2][0]}),
                                    std::max({v[0][2], v[1][2], v[2][2]}));
        // Cells are numbered row by row, x running fastest. The bounding rectangle decides, so a
        // face can be listed in a cell its triangle does not reach.
        for (int z = r.z0; z <= r.z1; ++z) {
            for (int x = r.x0; x <= r.x1; ++x) cellFaces[x + z * spec.nx].push_back(i);
        }
    }
    for (std::size_t i = 0; i < spec.walls.size(); ++i) {
        stGroundWallSpec const& w = spec.walls[i];
        stCellRange const r = Cells(spec, std::min(w.x0, w.x1), std::min(w.z0, w.z1),
                                    std::max(w.x0, w.x1), std::max(w.z0, w.z1));
        for (int z = r.z0; z <= r.z1; ++z) {
            for (int x = r.x0; x <= r.x1; ++x) cellWalls[x + z * spec.nx].push_back(i);
        }
    }
    std::string out;
    PutI32(out, spec.nx);
    PutI32(out, spec.nz);
    PutF32(out, spec.cellX);
    PutF32(out, spec.cellZ);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    PutF32(out, spec.offsetX);
    PutF32(out, spec.offsetZ);
    PutU32(out, HEADER_SIZE);
    // File position of the next record, starting behind the table and its closing entry: with two
    // cells, 44 + 3 * 16 = 92. One face and one wall in the first cell then put its walls at 204
    // and the second cell's faces at 236.
    uint32_t at = HEADER_SIZE + static_cast<uint32_t>((cellCount + 1) * CELL_SIZE);
    std::string body;
    for (std::size_t c = 0; c < cellCount; ++c) {
        PutU32(out, at);
        PutI32(out, static_cast<int32_t>(cellFaces[c].size()));
        // A face touching several cells is written out again for each of them; the cells share no
        // records.
        for (std::size_t f : cellFaces[c]) PutSpecFace(body, spec.faces[f]);
        at += static_cast<uint32_t>(cellFaces[c].size() * FACE_SIZE);
        PutU32(out, at);
        PutI32(out, static_cast<int32_t>(cellWalls[c].size()));
        for (std::size_t w : cellWalls[c]) {
            stGroundWallSpec const& wall = spec.walls[w];
            // The sorted bounding rectangle comes first, then the end points in the order the spec
            // gave them.
            for (float f : {std::min(wall.x0, wall.x1), std::min(wall.z0, wall.z1),
                            std::max(wall.x0, wall.x1), std::max(wall.z0, wall.z1), wall.x0,
                            wall.z0, wall.x1, wall.z1}) {
                PutF32(body, f);
            }
        }
        // A wall is 8 floats, 32 bytes.
        at += static_cast<uint32_t>(cellWalls[c].size() * 32);
    }
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    return out + body;
}

}  // namespace nsToolkit

