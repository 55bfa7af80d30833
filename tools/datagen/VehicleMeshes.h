#pragma once

#include "toolkit/ModelWriter.h"

#include <array>
#include <functional>

// Flat-shaded solids for the sample cars: quads, six-sided blocks and wheel rings, collected into
// one mesh of one material. Texture coordinates come from a mapping of position and face normal.
namespace nsDataGen {

using Vec3 = std::array<float, 3>;

struct stUV {
    float u;
    float v;
};

using UVMap = std::function<stUV(Vec3 const& position, Vec3 const& normal)>;
// Which faces of a block to emit, by their outward normal.
using FaceFilter = std::function<bool(Vec3 const& normal)>;

// Every vertex carries the builder's colour, which the renderer takes as the surface colour (and
// multiplies with the material's texture).
class clMeshBuilder {
public:
    explicit clMeshBuilder(int materialIndex, std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f});

    // A quad with its corners in order around it; it faces the side that outward points to. A
    // quad of no area is left out.
    void quad(Vec3 const& a, Vec3 const& b, Vec3 const& c, Vec3 const& d, Vec3 const& outward, UVMap const& uv);
    void triangle(Vec3 const& a, Vec3 const& b, Vec3 const& c, Vec3 const& outward, UVMap const& uv);

    // A six-sided block from its eight corners, corner i at (bit 0: x side, bit 1: y side, bit 2: z
    // side); faces point away from its centre. filter, when given, picks the faces to emit.
    void block(std::array<Vec3, 8> const& corners, UVMap const& uv, FaceFilter const& filter = nullptr);
    void box(Vec3 const& low, Vec3 const& high, UVMap const& uv, FaceFilter const& filter = nullptr);

    // A ring about the x axis between radii inner and outer, from x = inside to x = outside (either
    // order): its tread and both side walls in segments.
    void ring(float inner, float outer, float inside, float outside, int segments, UVMap const& uv);
    // A flat disc about the x axis at x, facing the side of sign.
    void disc(float radius, float x, float sign, int segments, UVMap const& uv);
    // count spokes from radius hub to radius rim, between x = inside and x = outside, the first one
    // pointing up (+y), width wide.
    void spokes(int count, float hub, float rim, float inside, float outside, float width, UVMap const& uv);

    bool empty() const { return m_mesh.indices.empty(); }
    // The mesh with its bounding sphere.
    nsToolkit::stMeshDesc take();

private:
    // A flat polygon of count (3 or 4) corners, fanned from its first corner.
    void polygon(std::array<Vec3, 4> corners, int count, Vec3 const& outward, UVMap const& uv);
    void addVertex(Vec3 const& p, Vec3 const& n, UVMap const& uv);

    nsToolkit::stMeshDesc m_mesh;
    std::array<float, 4> m_colour;
};

}  // namespace nsDataGen
