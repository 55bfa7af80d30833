#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector2f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"
#include "draw/DrawMath.h"
#include "graphics/mesh/clColorRGBA.h"
#include "graphics/mesh/clMeshVBO.h"
#include "graphics/mesh/clVector2.h"
#include "graphics/mesh/clVector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class clDrawMaterial;
class clModel;

// Up to N copies ("instances") of one small model drawn in one call, for effects with many
// particles or pieces. The model's first mesh is copied N times into one vertex buffer; each frame
// the owner writes an instance's transform, colours and texture offset (on the processor, into
// the buffer's kept lists), and draw uploads what changed and draws the first n instances.
//
// Instance numbers outside 0..N-1 are refused. An indexed batch whose N copies would need vertex
// numbers beyond the 16-bit indices (N x V above 65,536) is not built. Main thread only.
class clDrawPrimitiveVBO {
public:
    // Stream bits of the dirty mask: those of the vertex buffer's attributes.
    static constexpr std::uint32_t DIRTY_POSITION = clMeshVBO::ATTR_VERTEX;
    static constexpr std::uint32_t DIRTY_NORMAL = clMeshVBO::ATTR_NORMAL;
    static constexpr std::uint32_t DIRTY_COLOR = clMeshVBO::ATTR_COLOR;
    static constexpr std::uint32_t DIRTY_TEXTURE0 = clMeshVBO::ATTR_TEXTURE0;
    static constexpr int MAX_INDEXED_VERTICES = 65536;

    // colourStream gives every instance a colour stream even when the mesh has no colours;
    // normals takes the mesh's normals along when it has them.
    clDrawPrimitiveVBO(char const* modelPath, int count, bool colourStream, bool normals);
    ~clDrawPrimitiveVBO();
    clDrawPrimitiveVBO(clDrawPrimitiveVBO const&) = delete;
    clDrawPrimitiveVBO& operator=(clDrawPrimitiveVBO const&) = delete;

    // Instance i's positions (and normals) become the mesh transformed by world x the node's
    // matrix; with billboard set the instance keeps its position and scale but faces the camera.
    clDrawPrimitiveVBO& setMatrix(int i, clMatrix44f const& world);
    void setModulateColor(int i, clVector4f const& colour);
    void setModulateAlpha(int i, float alpha);
    void setOffsetColor(int i, clVector4f const& colour);
    void setOffsetColor(int i, clVector3f const& colour);
    void setUVOffset(int i, clVector2f const& offset);

    // Uploads the changed streams of instances 0..n-1 and draws them (n clamped to 0..N). Changes
    // to instances beyond n stay marked until a draw that reaches them. Returns 0.
    int draw(bool keepShaderPass, int n);

    // Adds the screen area instances 0..n-1 cover, as draw(n) would show them with the matrices
    // in force now (their positions as last written by setMatrix).
    void addScreenArea(int n, nsDrawMath::stScreenArea& area) const;

    bool isFailed() const { return m_failed; }
    int getInstanceCount() const { return m_count; }
    int getVerticesPerInstance() const { return m_vertices; }
    int getTrianglesPerInstance() const { return m_triangles; }
    std::uint32_t getDirtyMask() const { return m_dirty; }
    bool hasColorStream() const { return !m_baseColors.empty(); }
    clMatrix44f const& getMatrix() const { return m_matrix; }
    clDrawMaterial* getMaterial() const { return m_material.get(); }
    clMeshVBO const& getVBO() const { return m_vbo; }

    bool billboard = false;

private:
    // Base colour plus the offset, alpha left as it is unless withAlpha.
    void offsetColor(int i, clVector4f const& colour, bool withAlpha);
    bool build(char const* modelPath, bool colourStream, bool wantNormals);
    bool acceptInstance(int i) const;
    void touch(int i, std::uint32_t streams);
    std::uint8_t* colorBytes(int i);

    bool m_failed = false;
    int m_count = 0;
    std::unique_ptr<clModel> m_model;
    clMeshVBO m_vbo;
    std::unique_ptr<clDrawMaterial> m_material;
    clMatrix44f m_matrix = clMatrix44f::Identity();
    int m_vertices = 0;
    int m_triangles = 0;
    std::uint32_t m_dirty = 0;
    int m_dirtyEnd = 0;  // instances 0..m_dirtyEnd-1 hold the changes not yet uploaded
    std::vector<clVector3> m_basePositions;
    std::vector<clVector3> m_baseNormals;
    std::vector<clVector2> m_baseTexCoords;
    std::vector<clColorRGBA> m_baseColors;
};
