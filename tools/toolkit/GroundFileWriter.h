#pragma once

#include <string>

namespace nsToolkit {

// A minimal ground-collision file: one grid cell of `halfSize` x 2 world units around the origin
// holding a flat ground at height `height` (two triangles, attribute 0, no walls), in the
// byte layout the game reads.
std::string MakeFlatGroundFile(float halfSize, float height);

}  // namespace nsToolkit

#include <cstdint>
#include <vector>

namespace nsToolkit {

// One ground triangle to write. Its plane is worked out from the vertices (normal of unit length
// pointing up, or sideways for a vertical face) unless `plane` is given.
struct stGroundFaceSpec {
    float vertex[3][3] = {};  // (x, y, z) each
    uint32_t wallEdges = 0;
    int32_t attribute = 0;
    bool ownPlane = false;
    float plane[4] = {};  // a, b, c, d when ownPlane
};

// A face through three (x, y, z) points.
stGroundFaceSpec MakeGroundFace(float const (&vertex)[3][3], int32_t attribute = 0,
                                uint32_t wallEdges = 0);

struct stGroundWallSpec {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
};

// A grid of nx x nz cells; every face and block wall is stored in each cell its bounding
// rectangle touches (clamped to the grid), in the order given.
struct stGroundFileSpec {
    int32_t nx = 1;
    int32_t nz = 1;
    float cellX = 1.0f;
    float cellZ = 1.0f;
    float offsetX = 0.0f;  // column = truncate((x + offsetX) / cellX)
    float offsetZ = 0.0f;
    std::vector<stGroundFaceSpec> faces;
    std::vector<stGroundWallSpec> walls;
};

// The ground file of spec in the byte layout the game reads.
std::string MakeGroundFile(stGroundFileSpec const& spec);

}  // namespace nsToolkit
