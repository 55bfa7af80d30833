#pragma once

#include "common/stVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A segment in the horizontal plane, from (x0, z0) to (x1, z1).
struct stLine {
    float x0 = 0.0f;
    float z0 = 0.0f;
    float x1 = 0.0f;
    float z1 = 0.0f;
};

// One grid cell of a ground file: where its faces and block walls lie in the file (byte offsets,
// each array checked to lie inside the file) and how many there are.
struct stGroundColl {
    uint32_t faces = 0;
    int32_t faceCount = 0;
    uint32_t walls = 0;
    int32_t wallCount = 0;
};

// One ground triangle, decoded from its 112 bytes.
struct stGroundCollPlane {
    float xMin = 0.0f;
    float zMin = 0.0f;
    float xMax = 0.0f;
    float zMax = 0.0f;
    stVector3 vertex[3];
    stVector3 edge[3];    // edge j runs from vertex j to vertex (j + 1) mod 3
    uint32_t wallEdges = 0;  // bit j: edge j is a wall
    int32_t attribute = 0;   // negative: a wall face
    float a = 0.0f;          // plane a x + b y + c z + d = 0; (a, b, c) is the face normal
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

// One block wall, decoded from its 32 bytes: its bounding rectangle, then the wall segment.
struct stGroundCollWall {
    float xMin = 0.0f;
    float zMin = 0.0f;
    float xMax = 0.0f;
    float zMax = 0.0f;
    stLine line;
};

// A ground-collision file held whole in memory, checked so that every offset in it stays inside
// it. The bytes remain the caller's; the view points into them and keeps the grid's cells
// decoded.
struct stGroundCollFile {
    static constexpr std::size_t HEADER_SIZE = 44;
    static constexpr std::size_t CELL_SIZE = 16;
    static constexpr std::size_t FACE_SIZE = 112;
    static constexpr std::size_t WALL_SIZE = 32;

    uint8_t const* data = nullptr;
    std::size_t size = 0;
    int32_t nx = 0;
    int32_t nz = 0;
    float cellSizeX = 0.0f;  // world units
    float cellSizeZ = 0.0f;
    float offsetX = 0.0f;  // column = truncate((x + offsetX) / cellSizeX)
    float offsetZ = 0.0f;
    uint32_t cellTable = 0;
    std::vector<stGroundColl> cells;  // nx * nz, cell (ix, iz) at ix + iz * nx

    // The decoded face `index` of a cell, or false when it does not lie inside the file.
    bool face(stGroundColl const& cell, int32_t index, stGroundCollPlane* out) const;
    // Only the face's bounding rectangle (x min, z min, x max, z max): the cheap first test.
    bool faceBounds(stGroundColl const& cell, int32_t index, float out[4]) const;
    bool wall(stGroundColl const& cell, int32_t index, stGroundCollWall* out) const;
};
