/*
 * Builds flat-shaded triangle meshes for the sample vehicles out of quads, blocks, rings, discs
 * and spokes. The shapes all end in polygon(), which works out the face normal, turns the winding
 * towards the requested side and appends vertices and indices; no vertex is shared between faces,
 * so each face keeps its own normal and texture coordinates. Callers therefore need corners in
 * order around a face, but not in a particular direction. Everything gathers in one mesh until
 * take() adds the bounding sphere, hands the mesh over and leaves the builder empty for further
 * use.
 */
#include "datagen/VehicleMeshes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nsDataGen {

namespace {

constexpr float PI = 3.14159265f;

Vec3 Sub(Vec3 const& a, Vec3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float Dot(Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(Vec3 const& a) { return std::sqrt(Dot(a, a)); }

// Newell's normal of a polygon: the area-weighted normal, also for a quad that is not flat.
Vec3 PolygonNormal(std::array<Vec3, 4> const& p, int count) {
    // The result points to the side from which the corners run counter-clockwise, and its length
    // is twice the area: the triangle (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    Vec3 n{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        Vec3 const& c = p[static_cast<std::size_t>(i)];
        Vec3 const& d = p[static_cast<std::size_t>((i + 1) % count)];
        n[0] += (c[1] - d[1]) * (c[2] + d[2]);
        n[1] += (c[2] - d[2]) * (c[0] + d[0]);
        n[2] += (c[0] - d[0]) * (c[1] + d[1]);
    }
    return n;
}

Vec3 Rotated(float radius, float angle, float x) {
    // Angle 0 points up (+y); the angle grows towards +z.
    return {x, radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

clMeshBuilder::clMeshBuilder(int materialIndex, std::array<float, 4> colour) : m_colour(colour) {
    m_mesh.materialIndex = materialIndex;
}

void clMeshBuilder::addVertex(Vec3 const& p, Vec3 const& n, UVMap const& uv) {
    // Indices are 16-bit, so a mesh holds at most 65535 vertices, numbered 0 to 65534. The check
    // comes before anything is appended, which keeps the attribute arrays the same length in
    // vertices.
    if (m_mesh.positions.size() / 3 >= 65535) {
        throw std::length_error("mesh beyond 16-bit indices");
    }
    stUV const t = uv(p, n);
    m_mesh.positions.insert(m_mesh.positions.end(), p.begin(), p.end());
    m_mesh.normals.insert(m_mesh.normals.end(), n.begin(), n.end());
    m_mesh.colours.insert(m_mesh.colours.end(), m_colour.begin(), m_colour.end());
    m_mesh.texCoords.push_back(t.u);
    m_mesh.texCoords.push_back(t.v);
}

void clMeshBuilder::polygon(std::array<Vec3, 4> corners, int count, Vec3 const& outward, UVMap const& uv) {
    Vec3 n = PolygonNormal(corners, count);
    float const length = Length(n);
    // Besides dropping faces without area, this protects the division by length below.
    if (length < 1e-6f) {
        return;
    }
    if (Dot(n, outward) < 0.0f) {
        // Swapping the second and last corners reverses the order while the first stays put: a b c
        // d becomes a d c b, and a b c becomes a c b. The normal must be negated with it, or
        // lighting and winding would disagree.
        std::swap(corners[1], corners[static_cast<std::size_t>(count - 1)]);
        n = {-n[0], -n[1], -n[2]};
    }
    n = {n[0] / length, n[1] / length, n[2] / length};
    // Taken before the vertices go in, so that it is the index of this polygon's first corner.
    auto const base = static_cast<uint16_t>(m_mesh.positions.size() / 3);
    for (int i = 0; i < count; ++i) {
        addVertex(corners[static_cast<std::size_t>(i)], n, uv);
    }
    // A quad yields the triangles 0 1 2 and 0 2 3, a triangle only the first.
    for (int i = 1; i + 1 < count; ++i) {
        for (int corner : {0, i, i + 1}) {
            m_mesh.indices.push_back(static_cast<uint16_t>(base + corner));
        }
    }
}

void clMeshBuilder::quad(Vec3 const& a, Vec3 const& b, Vec3 const& c, Vec3 const& d, Vec3 const& outward,
                         UVMap const& uv) {
    polygon({a, b, c, d}, 4, outward, uv);
}

void clMeshBuilder::triangle(Vec3 const& a, Vec3 const& b, Vec3 const& c, Vec3 const& outward, UVMap const& uv) {
    // The fourth corner merely fills the array; with a count of 3 it is never read.
    polygon({a, b, c, c}, 3, outward, uv);
}

void clMeshBuilder::block(std::array<Vec3, 8> const& corners, UVMap const& uv, FaceFilter const& filter) {
    Vec3 centre{0.0f, 0.0f, 0.0f};
    for (Vec3 const& c : corners) {
        for (int k = 0; k < 3; ++k) {
            centre[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)] / 8.0f;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        int const b1 = 1 << ((axis + 1) % 3);
        int const b2 = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            int const s = side << axis;
            // The face fixes one bit of the corner number and steps the other two one at a time,
            // so neighbours share an edge. For axis 0, side 1 the corners are 1, 3, 7, 5; plain
            // counting order 1, 3, 5, 7 would cross over itself.
            std::array<Vec3, 4> const face{corners[static_cast<std::size_t>(s)], corners[static_cast<std::size_t>(s | b1)],
                                           corners[static_cast<std::size_t>(s | b1 | b2)],
                                           corners[static_cast<std::size_t>(s | b2)]};
            Vec3 faceCentre{0.0f, 0.0f, 0.0f};
            for (Vec3 const& c : face) {
                for (int k = 0; k < 3; ++k) {
                    faceCentre[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)] / 4.0f;
                }
            }
            // Pointing from the block's centre to the face's centre works for slanted and mirrored
            // blocks alike, as long as the block is convex.
            Vec3 const outward = Sub(faceCentre, centre);
            if (filter) {
                Vec3 n = PolygonNormal(face, 4);
                float const length = Length(n);
                if (length < 1e-6f) {
                    continue;
                }
                // The corner order may leave the raw normal pointing inwards, so it is turned
                // outwards before the filter sees it; filters compare its components with fixed
                // limits and need unit length.
                float const sign = Dot(n, outward) < 0.0f ? -1.0f : 1.0f;
                n = {sign * n[0] / length, sign * n[1] / length, sign * n[2] / length};
                if (!filter(n)) {
                    continue;
                }
            }
            quad(face[0], face[1], face[2], face[3], outward, uv);
        }
    }
}

void clMeshBuilder::box(Vec3 const& low, Vec3 const& high, UVMap const& uv, FaceFilter const& filter) {
    std::array<Vec3, 8> corners{};
    for (int i = 0; i < 8; ++i) {
        // low and high may be swapped on an axis, as happens when a caller mirrors a part with a
        // factor of -1: block() finds the outward side from the centres, not from the corner
        // order.
        corners[static_cast<std::size_t>(i)] = {(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1],
                                                (i & 4) ? high[2] : low[2]};
    }
    block(corners, uv, filter);
}

void clMeshBuilder::ring(float inner, float outer, float inside, float outside, int segments, UVMap const& uv) {
    // Wheels on the right pass inside = 1.15 and outside = -1.15, which gives -1 here and turns
    // both side walls round.
    float const side = outside > inside ? 1.0f : -1.0f;
    for (int i = 0; i < segments; ++i) {
        float const a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        float const a1 = 2.0f * PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        float const am = 0.5f * (a0 + a1);
        // The tread of a segment is flat, so it faces the direction of the segment's middle angle.
        // No surface is made at the inner radius.
        Vec3 const radial = Rotated(1.0f, am, 0.0f);
        quad(Rotated(outer, a0, inside), Rotated(outer, a1, inside), Rotated(outer, a1, outside),
             Rotated(outer, a0, outside), radial, uv);
        quad(Rotated(inner, a0, outside), Rotated(inner, a1, outside), Rotated(outer, a1, outside),
             Rotated(outer, a0, outside), {side, 0.0f, 0.0f}, uv);
        quad(Rotated(inner, a0, inside), Rotated(inner, a1, inside), Rotated(outer, a1, inside),
             Rotated(outer, a0, inside), {-side, 0.0f, 0.0f}, uv);
    }
}

void clMeshBuilder::disc(float radius, float x, float sign, int segments, UVMap const& uv) {
    Vec3 const centre{x, 0.0f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        float const a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        float const a1 = 2.0f * PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        // The winding follows sign, so the disc shows one side only where back faces are culled.
        triangle(centre, Rotated(radius, a0, x), Rotated(radius, a1, x), {sign, 0.0f, 0.0f}, uv);
    }
}

void clMeshBuilder::spokes(int count, float hub, float rim, float inside, float outside, float width,
                           UVMap const& uv) {
    for (int i = 0; i < count; ++i) {
        float const angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(count);
        Vec3 const along = Rotated(1.0f, angle, 0.0f);
        Vec3 const across = Rotated(1.0f, angle + 0.5f * PI, 0.0f);
        std::array<Vec3, 8> corners{};
        for (int c = 0; c < 8; ++c) {
            float const x = (c & 1) ? outside : inside;
            float const w = (c & 2) ? 0.5f * width : -0.5f * width;
            float const r = (c & 4) ? rim : hub;
            // The corner bits here mean x, across and along the spoke instead of the world axes;
            // block() needs only that corners differing in one bit are neighbours. The rim corners
            // lie slightly beyond the radius: 2.1 with a width of 0.35 reaches about 2.107.
            corners[static_cast<std::size_t>(c)] = {x, r * along[1] + w * across[1], r * along[2] + w * across[2]};
        }
        block(corners, uv);
    }
}

nsToolkit::stMeshDesc clMeshBuilder::take() {
    std::size_t const count = m_mesh.positions.size() / 3;
    if (count > 0) {
        Vec3 low{m_mesh.positions[0], m_mesh.positions[1], m_mesh.positions[2]};
        Vec3 high = low;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], m_mesh.positions[3 * i + k]);
                high[k] = std::max(high[k], m_mesh.positions[3 * i + k]);
            }
        }
        // The sphere sits at the middle of the bounding box and reaches the furthest vertex, so it
        // encloses the mesh but need not be the smallest possible. An empty mesh skips this and
        // keeps its default bound.
        Vec3 const centre{0.5f * (low[0] + high[0]), 0.5f * (low[1] + high[1]), 0.5f * (low[2] + high[2])};
        float radius = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            Vec3 const p{m_mesh.positions[3 * i], m_mesh.positions[3 * i + 1], m_mesh.positions[3 * i + 2]};
            radius = std::max(radius, Length(Sub(p, centre)));
        }
        m_mesh.bound = {centre[0], centre[1], centre[2], radius};
    }
    nsToolkit::stMeshDesc out = std::move(m_mesh);
    // A moved-from mesh has unspecified contents, so a fresh one replaces it. The material index
    // is carried over and m_colour was never part of the mesh, so later shapes continue with the
    // same material and colour.
    m_mesh = nsToolkit::stMeshDesc();
    m_mesh.materialIndex = out.materialIndex;
    return out;
}

}  // namespace nsDataGen
