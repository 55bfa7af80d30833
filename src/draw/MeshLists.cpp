/*
 * Turns a mesh record of a model file into plain vectors and derives the shading vectors that the
 * file may lack. ReadLists copies the blocks out, and its result feeds ComputeNormals and
 * ComputeTangents, which keep no state between calls. Both walk the triangles, skip those that
 * address a missing vertex, sum a contribution at each corner and normalise per vertex at the end.
 * ComputeTangents also needs one normal per position, so the normals have to be read or computed
 * first.
 */
#include "draw/MeshLists.h"

#include <cmath>
#include <cstdint>

namespace nsMeshLists {

namespace {

clVector3 Sub(clVector3 const& a, clVector3 const& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

clVector3 Cross(clVector3 const& a, clVector3 const& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(clVector3 const& a, clVector3 const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void AddTo(clVector3& to, clVector3 const& v) {
    to.x += v.x;
    to.y += v.y;
    to.z += v.z;
}

clVector3 Scale(clVector3 const& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

// Exact comparison is enough here: the edge between two corners with equal finite coordinates
// subtracts to exactly zero.
bool IsZero(clVector3 const& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

clVector3 Normalised(clVector3 const& v) {
    float const length = std::sqrt(Dot(v, v));
    // The test keeps a division by zero from putting infinities or NaN into the vertex data.
    return length != 0.0f ? Scale(v, 1.0f / length) : v;
}

// A negative vertex count is read as 0. Optional lists stay empty when their block is absent,
// instead of being filled with zeros, and ComputeTangents relies on that to tell whether there are
// texture coordinates. Only the first texture coordinate set is copied.
stMeshLists ReadLists(MDLMesh const& record) {
    stMeshLists lists;
    lists.vertexCount = record.vertexCount() > 0 ? record.vertexCount() : 0;
    auto const n = static_cast<std::uint32_t>(lists.vertexCount);
    teFileArray<std::uint16_t> const indices = record.indices();
    lists.indices.resize(indices.size());
    for (std::uint32_t i = 0; i < indices.size(); ++i) {
        lists.indices[i] = indices[i];
    }
    teFileArray<float> const positions = record.positions();
    lists.positions.resize(n);
    for (std::uint32_t v = 0; v < n; ++v) {
        lists.positions[v] = {positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
    }
    teFileArray<float> const normals = record.normals();
    if (!normals.empty()) {
        lists.normals.resize(n);
        for (std::uint32_t v = 0; v < n; ++v) {
            lists.normals[v] = {normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]};
        }
    }
    teFileArray<float> const colours = record.colours();
    if (!colours.empty()) {
        lists.colours.resize(n);
        for (std::uint32_t v = 0; v < n; ++v) {
            lists.colours[v] = {colours[4 * v], colours[4 * v + 1], colours[4 * v + 2], colours[4 * v + 3]};
        }
    }
    teFileArray<float> const uvs = record.texCoords();
    if (!uvs.empty()) {
        lists.texCoords.resize(n);
        for (std::uint32_t v = 0; v < n; ++v) {
            lists.texCoords[v] = {uvs[2 * v], uvs[2 * v + 1]};
        }
    }
    return lists;
}

// Face normals summed at the corners without normalising first, so larger triangles weigh more.
std::vector<clVector3> ComputeNormals(stMeshLists const& lists) {
    std::vector<clVector3> normals(lists.positions.size());
    for (std::size_t t = 0; t < lists.triangleCount(); ++t) {
        // An index beyond the vertices would read positions and write normals out of bounds. The
        // check uses vertexCount, so the positions list must have that length, as ReadLists makes
        // it.
        if (!lists.triangleValid(t)) {
            continue;
        }
        unsigned short const* i = &lists.indices[3 * t];
        clVector3 const& p0 = lists.positions[i[0]];
        // The cross product's length is twice the triangle's area, which gives the weighting.
        // Edges (2, 0, 0) and (0, 3, 0) yield (0, 0, 6), so this face counts six times as much as
        // one with unit legs. Reversing the corner order flips the sign.
        clVector3 const n = Cross(Sub(lists.positions[i[1]], p0), Sub(lists.positions[i[2]], p0));
        for (int k = 0; k < 3; ++k) {
            AddTo(normals[i[k]], n);
        }
    }
    for (clVector3& n : normals) {
        n = Normalised(n);
    }
    return normals;
}

// Per-vertex tangents (xyz) with the handedness of the texture frame in w.
std::vector<clVector4> ComputeTangents(stMeshLists const& lists, std::vector<clVector3> const& normals) {
    std::vector<clVector3> tangentSum(lists.positions.size());
    std::vector<clVector3> bitangentSum(lists.positions.size());
    bool const hasUV = !lists.texCoords.empty();
    for (std::size_t t = 0; t < lists.triangleCount(); ++t) {
        if (!lists.triangleValid(t)) {
            continue;
        }
        unsigned short const* tri = &lists.indices[3 * t];
        // A corner whose two edges are both proper; the third order is taken whatever it holds.
        int o = tri[0];
        int a = tri[1];
        int b = tri[2];
        clVector3 e1 = Sub(lists.positions[a], lists.positions[o]);
        clVector3 e2 = Sub(lists.positions[b], lists.positions[o]);
        // Moves on to the next corner while an edge is zero, keeping the winding. If corners 0 and
        // 1 coincide, corner 0 has a zero e1, corner 1 has a zero e2, and corner 2 is taken with
        // two proper edges.
        for (int rotation = 1; rotation < 3 && (IsZero(e1) || IsZero(e2)); ++rotation) {
            o = tri[rotation];
            a = tri[(rotation + 1) % 3];
            b = tri[(rotation + 2) % 3];
            e1 = Sub(lists.positions[a], lists.positions[o]);
            e2 = Sub(lists.positions[b], lists.positions[o]);
        }
        // Without texture coordinates these values stand, the determinant is 1, and the tangent is
        // simply e1 and the bitangent e2.
        float du1 = 1.0f;
        float dv1 = 0.0f;
        float du2 = 0.0f;
        float dv2 = 1.0f;
        if (hasUV) {
            du1 = lists.texCoords[a].x - lists.texCoords[o].x;
            dv1 = lists.texCoords[a].y - lists.texCoords[o].y;
            du2 = lists.texCoords[b].x - lists.texCoords[o].x;
            dv2 = lists.texCoords[b].y - lists.texCoords[o].y;
        }
        bool const first = du1 != 0.0f || dv1 != 0.0f;
        bool const second = du2 != 0.0f || dv2 != 0.0f;
        if (first && du2 == 0.0f) {
            if (dv2 == 0.0f) {
                // Only the second edge has no extent in texture space, so it gets the first one
                // turned by a quarter. (2, 1) gives (-1, 2) and a determinant of 5, never a
                // negative one.
                du2 = -dv1;
                dv2 = du1;
            }
        } else if (!first && second) {
            // The mirror case: the first edge is made from the second. With (2, 1) as the second,
            // the first becomes (1, -2), and the determinant is again 5.
            du1 = dv2;
            dv1 = -du2;
        } else if (!first && !second) {
            du1 = 1.0f;
            dv1 = 0.0f;
            du2 = 0.0f;
            dv2 = 1.0f;
        }
        float const det = du1 * dv2 - du2 * dv1;
        clVector3 tangent;
        clVector3 bitangent;
        if (det != 0.0f) {
            // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for T and B. With texture
            // edges (2, 0) and (0, 4) the determinant is 8, T is e1 / 2 and B is e2 / 4.
            tangent = Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), 1.0f / det);
            bitangent = Scale(Sub(Scale(e2, du1), Scale(e1, du2)), 1.0f / det);
        } else {
            // Parallel texture edges have no solution, so the edge between a and b serves as a
            // finite substitute.
            tangent = Sub(e1, e2);
            bitangent = Sub(e2, e1);
        }
        for (int k = 0; k < 3; ++k) {
            AddTo(tangentSum[tri[k]], tangent);
            AddTo(bitangentSum[tri[k]], bitangent);
        }
    }
    std::vector<clVector4> tangents(lists.positions.size());
    for (std::size_t v = 0; v < tangents.size(); ++v) {
        // Indexed by position, so a shorter normals list, such as the empty one of a record
        // without normals, must not be passed in.
        clVector3 const& n = normals[v];
        clVector3 const& sumT = tangentSum[v];
        // Removes the part of the sum along the normal, which must be of unit length for this.
        // With n (0, 0, 1), a sum of (3, 0, 4) becomes (3, 0, 0) and then (1, 0, 0).
        clVector3 const orthogonal = Normalised(Sub(sumT, Scale(n, Dot(n, sumT))));
        // -1 where the summed bitangent points against Cross(n, sumT), as with mirrored texture
        // coordinates; a product of exactly 0 counts as +1.
        float const w = Dot(bitangentSum[v], Cross(n, sumT)) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = {orthogonal.x, orthogonal.y, orthogonal.z, w};
    }
    return tangents;
}

}  // namespace nsMeshLists
