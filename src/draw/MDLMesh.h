#pragma once

#include "draw/teFileRecord.h"

// One mesh record of a model file (76 bytes). Data blocks are runs inside the file whose length
// follows from the vertex, triangle and bone counts; the loader has checked that they fit.
class MDLMesh : public teFileRecord<76> {
public:
    using teFileRecord::teFileRecord;

    int32_t triangleCount() const { return i32(4); }
    int32_t materialIndex() const { return i32(8); }
    float boundX() const { return f32(12); }
    float boundY() const { return f32(16); }
    float boundZ() const { return f32(20); }
    float boundRadius() const { return f32(24); }
    int32_t vertexCount() const { return i32(28); }

    // 3 floats per vertex.
    teFileArray<float> positions() const { return floats(32, 3); }
    // 3 floats per vertex; empty when the mesh has none.
    teFileArray<float> normals() const { return floats(36, 3); }
    // r, g, b, a per vertex; empty when the mesh has none.
    teFileArray<float> colours() const { return floats(40, 4); }
    // u, v per vertex; empty when the mesh has none.
    teFileArray<float> texCoords() const { return floats(44, 2); }
    // The block at 52 is a second set of texture coordinates, u, v per vertex. The block at 48 is
    // only ever tested for presence, the one at 56 not at all.
    teFileArray<float> texCoords2() const { return floats(52, 2); }
    bool hasBlock48() const { return u32(48) != 0; }
    bool hasBlock52() const { return u32(52) != 0; }
    bool hasBlock56() const { return u32(56) != 0; }
    // Three 16-bit vertex indices per triangle.
    teFileArray<uint16_t> indices() const {
        return teFileArray<uint16_t>(m_file, u32(60), 3 * count(triangleCount()));
    }
    int32_t boneCount() const { return i32(64); }
    uint32_t boneMask() const { return u32(68); }
    // One plane of vertexCount floats per bone, planes one after another; empty for a rigid mesh.
    teFileArray<float> weights() const {
        return teFileArray<float>(m_file, u32(72), count(boneCount()) * count(vertexCount()));
    }

private:
    static uint32_t count(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 0; }
    teFileArray<float> floats(uint32_t field, uint32_t perVertex) const {
        return teFileArray<float>(m_file, u32(field), perVertex * count(vertexCount()));
    }
};
