#pragma once

#include "graphics/mesh/clMeshInterface.h"
#include "graphics/mesh/clVector4.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

// The client arrays enabled right now, in the bits of the attribute mask; shared by every mesh so
// that meshes with equal masks switch no array state between them.
extern std::uint32_t g_mesh_attribute;

// One mesh's geometry in OpenGL buffer objects for the fixed-function pipeline: client-side lists
// are filled, declared as primitive runs, uploaded by transfer and drawn one call per run.
class clMeshVBO : public clMeshInterface {
public:
    static constexpr std::uint32_t ATTR_VERTEX = 0x1;
    static constexpr std::uint32_t ATTR_NORMAL = 0x2;
    static constexpr std::uint32_t ATTR_COLOR = 0x4;
    static constexpr std::uint32_t ATTR_INDEX = 0x8;
    static constexpr std::uint32_t ATTR_TEXTURE0 = 0x20;  // unit u: ATTR_TEXTURE0 << u
    static constexpr int TEXTURE_UNITS = 8;

    // One primitive run.
    class clList {
    public:
        int type = 0;
        GLenum mode = GL_POINTS;
        int first = 0;
        int count = 0;
    };

    clMeshVBO();
    ~clMeshVBO() override;
    clMeshVBO(clMeshVBO const&) = delete;
    clMeshVBO& operator=(clMeshVBO const&) = delete;

    int init();
    int setAttribute(std::uint32_t mask) override;
    int setUsage(unsigned int usage);

    int setVertexList(clVector3* v, int n) override;
    int setVertexList(clVector3* v, int size, unsigned short* index, int n);
    int setNormalList(clVector3* v, int n) override;
    int setNormalList(clVector3* v, int size, unsigned short* index, int n);
    int setIndexList(unsigned short* idx, int n) override;
    int setColorList(clVector3* c, int n) override;
    int setColorList(clColorRGBA* c, int n) override;
    int setColorList(clColorRGBA* c, int size, unsigned short* index, int n);
    int setTextureList(int unit, clVector2* t, int n) override;
    int setTextureList(int unit, clVector3* t, int n);
    int setTextureList(int unit, clVector4* t, int n);
    int setTextureList(int unit, clVector2* t, int size, unsigned short* index, int n);
    int setTextureList(int unit, clVector3* t, int size, unsigned short* index, int n);
    int setTextureList(int unit, clVector4* t, int size, unsigned short* index, int n);
    int addPrimitive(int code, int n) override;
    int addPrimitive(int code, int* counts, int k) override;

    // Uploads the lists; false when the index list addresses vertices the mesh does not have
    // (the mesh then has no index buffer and is not drawn).
    bool transfer(bool release) override;
    bool transfer2(std::uint32_t parts, int n);
    void transferArrays();
    bool transferElements();
    int freeList();

    int setup() override;
    int cancel() override;
    int draw() override;
    int draw(int limit);
    int setupShadow();
    int cancelShadow();
    static void forcibly_cancel();

    int clear();

    // Read access for the batches and for tests.
    std::uint32_t getAttribute() const { return m_attribute; }
    bool isIndexed() const { return m_indexed; }
    GLuint getVertexBuffer() const { return m_vbo; }
    GLuint getIndexBuffer() const { return m_ibo; }
    int getRunCount() const { return m_runCount; }
    int getElementTotal() const { return m_elementTotal; }
    clList const& getRun(int i) const { return *m_runs.at(static_cast<std::size_t>(i)); }
    std::vector<clVector3> const& getVertices() const { return m_vertices; }
    std::vector<clVector3> const& getNormals() const { return m_normals; }
    std::vector<unsigned short> const& getIndices() const { return m_indices; }
    std::vector<std::uint8_t> const& getColors() const { return m_colors; }
    std::vector<float> const& getTexCoords(int unit) const;
    GLsizeiptr getVertexOffset() const { return m_vertexOffset; }
    GLsizeiptr getNormalOffset() const { return m_normalOffset; }
    GLsizeiptr getColorOffset() const { return m_colorOffset; }
    GLsizeiptr getTexCoordOffset(int unit) const;

    // The client lists kept by transfer(false), for owners that rewrite them in place each frame
    // and upload the changes with transfer2. Colours are RGBA or RGB bytes as they were given.
    std::vector<clVector3>& editVertices() { return m_vertices; }
    std::vector<clVector3>& editNormals() { return m_normals; }
    std::vector<std::uint8_t>& editColors() { return m_colors; }
    // Null for a unit outside 0..7.
    std::vector<float>* editTexCoords(int unit) {
        return (unit >= 0 && unit < TEXTURE_UNITS) ? &m_texCoords[unit] : nullptr;
    }

private:
    bool hasBit(std::uint32_t bit) const { return (m_attribute & bit) != 0; }
    bool textureUnitAccepted(int unit, int components);
    void appendColor(float r, float g, float b, float const* a);
    void bindPointers();
    void disableLeaving(std::uint32_t old, std::uint32_t mask);

    bool m_indexed = false;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    GLenum m_usage = GL_STATIC_DRAW;
    std::uint32_t m_attribute = 0;
    std::vector<std::unique_ptr<clList>> m_runs;
    int m_runCount = 0;
    int m_elementTotal = 0;

    std::vector<clVector3> m_vertices;
    std::vector<clVector3> m_normals;
    std::vector<unsigned short> m_indices;
    std::vector<std::uint8_t> m_colors;
    std::vector<float> m_texCoords[TEXTURE_UNITS];

    GLsizeiptr m_vertexOffset = 0;
    GLsizeiptr m_normalOffset = 0;
    GLsizeiptr m_colorOffset = 0;
    GLsizei m_vertexStride = 0;
    GLsizei m_normalStride = 0;
    GLsizei m_colorStride = 0;
    int m_colorComponents = 4;
    GLsizeiptr m_texOffset[TEXTURE_UNITS] = {};
    GLsizei m_texStride[TEXTURE_UNITS] = {};
    int m_texComponents[TEXTURE_UNITS] = {};

    // What the buffers hold, so that no run reaches past them.
    int m_uploadedVertices = 0;
    int m_uploadedIndices = 0;
};
