#pragma once

#include "draw/MDLMesh.h"
#include "graphics/mesh/clColorRGBA.h"
#include "graphics/mesh/clVector2.h"
#include "graphics/mesh/clVector3.h"
#include "graphics/mesh/clVector4.h"

#include <cstddef>
#include <vector>

// The geometry of a mesh record as plain lists, and the normals and tangents computed from it:
// what the drawable meshes and the batches build their vertex streams from.
namespace nsMeshLists {

struct stMeshLists {
    int vertexCount = 0;
    std::vector<unsigned short> indices;  // 3 per triangle
    std::vector<clVector3> positions;
    std::vector<clVector3> normals;  // empty when the record has none
    std::vector<clColorRGBA> colours;
    std::vector<clVector2> texCoords;

    // Whether every corner of triangle t addresses a vertex of the mesh.
    bool triangleValid(std::size_t t) const {
        for (std::size_t k = 0; k < 3; ++k) {
            if (indices[3 * t + k] >= vertexCount) {
                return false;
            }
        }
        return true;
    }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

stMeshLists ReadLists(MDLMesh const& record);

// Face normals summed at the corners without normalising first, so larger triangles weigh more;
// each sum is then normalised (a zero sum stays zero).
std::vector<clVector3> ComputeNormals(stMeshLists const& lists);

// Unit length; a zero vector stays zero.
clVector3 Normalised(clVector3 const& v);

// Per-vertex tangents (xyz) with the handedness of the texture frame in w.
std::vector<clVector4> ComputeTangents(stMeshLists const& lists, std::vector<clVector3> const& normals);

}  // namespace nsMeshLists
