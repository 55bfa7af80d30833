/*
 * Collects vertex attributes, indices and primitive runs in memory, packs them into one array
 * buffer and an optional index buffer, and draws them through OpenGL's client arrays. The
 * attribute mask comes first, because the list setters and addPrimitive refuse to work without it.
 * Then transfer uploads, setup binds and draw issues the runs. Offsets, runs and uploaded counts
 * outlive the lists, so a mesh can still be drawn after its lists are released. All meshes share
 * one global mask of enabled arrays, which lets setup switch only what differs from the previous
 * mesh.
 */
#include "graphics/mesh/clMeshVBO.h"

#include "graphics/GraphicsMisuse.h"
#include "graphics/clGLStateCalls.h"

#include <algorithm>
#include <cstdint>

// Attribute bits that the last setup or setupShadow left switched on, whichever mesh made the
// call; 0 means none. The enable and disable steps work from differences against it, so client
// arrays switched without updating it would leave those differences wrong.
std::uint32_t g_mesh_attribute = 0;

namespace {

// The code is an index into the table, so the order of entries matters: 5 gives GL_TRIANGLE_STRIP.
// Codes outside 0 to 6 fall back to GL_POINTS.
GLenum PrimitiveMode(int code) {
    static constexpr GLenum MODES[] = {GL_POINTS,     GL_LINES,          GL_TRIANGLES, GL_QUADS,
                                       GL_LINE_STRIP, GL_TRIANGLE_STRIP, GL_QUAD_STRIP};
    return (code >= 0 && code < static_cast<int>(std::size(MODES))) ? MODES[code] : GL_POINTS;
}

// Truncates instead of rounding, so 0.5 becomes 127.5 and then 127. Both ends are clamped before
// the cast because converting an out-of-range float to an integer is undefined in C++.
std::uint8_t ColorByte(float channel) {
    float const scaled = channel * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;  // also NaN
    }
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

// While a buffer is bound, OpenGL reads the pointer argument of its array and element calls as a
// byte offset into that buffer, hence the cast.
void const* Offset(GLsizeiptr offset) {
    return reinterpret_cast<void const*>(static_cast<std::uintptr_t>(offset));
}

// Units occupy consecutive bits from ATTR_TEXTURE0 upwards. The unit is not checked here, so
// callers must keep it within 0 to TEXTURE_UNITS - 1.
std::uint32_t TextureBit(int unit) {
    return clMeshVBO::ATTR_TEXTURE0 << unit;
}

// True when n is 0. The indexed setters run this over the whole index list before appending, so a
// refused call leaves the stored list as it was.
bool IndicesWithin(unsigned short const* index, int n, int size) {
    for (int i = 0; i < n; ++i) {
        if (index[i] >= size) {
            return false;
        }
    }
    return true;
}

}  // namespace

clMeshVBO::clMeshVBO() {
    init();
}

clMeshVBO::~clMeshVBO() {
    clear();
}

// Zeroes the buffer names without deleting the buffers, so it may only run when none are held;
// clear deletes them first. It makes no OpenGL calls. Resetting the mask to 0 is what lets
// setAttribute accept a new one.
int clMeshVBO::init() {
    m_indexed = false;
    m_vbo = 0;
    m_ibo = 0;
    m_usage = GL_STATIC_DRAW;
    m_attribute = 0;
    m_runs.clear();
    m_runCount = 0;
    m_elementTotal = 0;
    freeList();
    m_vertexOffset = m_normalOffset = m_colorOffset = 0;
    m_vertexStride = m_normalStride = m_colorStride = 0;
    m_colorComponents = 4;
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        m_texOffset[u] = 0;
        m_texStride[u] = 0;
        m_texComponents[u] = 0;
    }
    m_uploadedVertices = 0;
    m_uploadedIndices = 0;
    return 1;
}

// A nonzero mask can be set once and stays until clear, so lists already accepted under it cannot
// fall out of step with it. The index bit also decides whether draw goes through the index buffer.
int clMeshVBO::setAttribute(std::uint32_t mask) {
    if (m_attribute != 0) {
        return 0;
    }
    m_attribute = mask;
    m_indexed = (mask & ATTR_INDEX) != 0;
    return 1;
}

// Takes effect at the next transfer, when storage is allocated; buffers already uploaded keep
// their old hint.
int clMeshVBO::setUsage(unsigned int usage) {
    m_usage = usage;
    return 1;
}

// Appends, so a mesh can be built from several calls. An n of 0 is accepted and adds nothing.
int clMeshVBO::setVertexList(clVector3* v, int n) {
    if (!hasBit(ATTR_VERTEX) || n < 0) {
        return 0;
    }
    m_vertices.insert(m_vertices.end(), v, v + n);
    return 1;
}

// Expands the indexed data into a flat list: indices 2, 0, 2 store v[2], v[0], v[2] as three
// separate entries. The index list itself is not kept.
int clMeshVBO::setVertexList(clVector3* v, int size, unsigned short* index, int n) {
    if (!hasBit(ATTR_VERTEX) || n < 0 || !IndicesWithin(index, n, size)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_vertices.push_back(v[index[i]]);
    }
    return 1;
}

int clMeshVBO::setNormalList(clVector3* v, int n) {
    if (!hasBit(ATTR_NORMAL) || n < 0) {
        return 0;
    }
    m_normals.insert(m_normals.end(), v, v + n);
    return 1;
}

int clMeshVBO::setNormalList(clVector3* v, int size, unsigned short* index, int n) {
    if (!hasBit(ATTR_NORMAL) || n < 0 || !IndicesWithin(index, n, size)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_normals.push_back(v[index[i]]);
    }
    return 1;
}

int clMeshVBO::setIndexList(unsigned short* idx, int n) {
    if (!hasBit(ATTR_INDEX) || n < 0) {
        return 0;
    }
    m_indices.insert(m_indices.end(), idx, idx + n);
    return 1;
}

// A null alpha stores three bytes per colour, otherwise four. The caller must have set
// m_colorComponents to match, since the byte list carries no layout of its own.
void clMeshVBO::appendColor(float r, float g, float b, float const* a) {
    m_colors.push_back(ColorByte(r));
    m_colors.push_back(ColorByte(g));
    m_colors.push_back(ColorByte(b));
    if (a != nullptr) {
        m_colors.push_back(ColorByte(*a));
    }
}

// Three- and four-component colours cannot be mixed once the list holds data, because ColorPointer
// takes a single component count for the whole mesh.
int clMeshVBO::setColorList(clVector3* c, int n) {
    if (!hasBit(ATTR_COLOR) || n < 0 || (!m_colors.empty() && m_colorComponents != 3)) {
        return 0;
    }
    m_colorComponents = 3;
    for (int i = 0; i < n; ++i) {
        appendColor(c[i].x, c[i].y, c[i].z, nullptr);
    }
    return 1;
}

int clMeshVBO::setColorList(clColorRGBA* c, int n) {
    if (!hasBit(ATTR_COLOR) || n < 0 || (!m_colors.empty() && m_colorComponents != 4)) {
        return 0;
    }
    m_colorComponents = 4;
    for (int i = 0; i < n; ++i) {
        appendColor(c[i].r, c[i].g, c[i].b, &c[i].a);
    }
    return 1;
}

int clMeshVBO::setColorList(clColorRGBA* c, int size, unsigned short* index, int n) {
    if (!hasBit(ATTR_COLOR) || n < 0 || (!m_colors.empty() && m_colorComponents != 4) ||
        !IndicesWithin(index, n, size)) {
        return 0;
    }
    m_colorComponents = 4;
    for (int i = 0; i < n; ++i) {
        clColorRGBA const& col = c[index[i]];
        appendColor(col.r, col.g, col.b, &col.a);
    }
    return 1;
}

// A unit outside 0 to 7, a unit the mask lacks, or a list already holding another component
// count is refused.
bool clMeshVBO::textureUnitAccepted(int unit, int components) {
    if (unit < 0 || unit >= TEXTURE_UNITS) {
        ReportGraphicsMisuse("clMeshVBO::setTextureList: texture unit out of range");
        return false;
    }
    if (!hasBit(TextureBit(unit))) {
        return false;
    }
    if (!m_texCoords[unit].empty() && m_texComponents[unit] != components) {
        return false;
    }
    // Recorded before anything is appended. If the caller then adds zero elements the list stays
    // empty, and a later call may still choose another count.
    m_texComponents[unit] = components;
    return true;
}

int clMeshVBO::setTextureList(int unit, clVector2* t, int n) {
    if (n < 0 || !textureUnitAccepted(unit, 2)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_texCoords[unit].insert(m_texCoords[unit].end(), {t[i].x, t[i].y});
    }
    return 1;
}

int clMeshVBO::setTextureList(int unit, clVector3* t, int n) {
    if (n < 0 || !textureUnitAccepted(unit, 3)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_texCoords[unit].insert(m_texCoords[unit].end(), {t[i].x, t[i].y, t[i].z});
    }
    return 1;
}

int clMeshVBO::setTextureList(int unit, clVector4* t, int n) {
    if (n < 0 || !textureUnitAccepted(unit, 4)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_texCoords[unit].insert(m_texCoords[unit].end(), {t[i].x, t[i].y, t[i].z, t[i].w});
    }
    return 1;
}

int clMeshVBO::setTextureList(int unit, clVector2* t, int size, unsigned short* index, int n) {
    // Indices are checked before the unit, so a bad index cannot change the unit's recorded
    // component count.
    if (n < 0 || !IndicesWithin(index, n, size) || !textureUnitAccepted(unit, 2)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        clVector2 const& e = t[index[i]];
        m_texCoords[unit].insert(m_texCoords[unit].end(), {e.x, e.y});
    }
    return 1;
}

int clMeshVBO::setTextureList(int unit, clVector3* t, int size, unsigned short* index, int n) {
    if (n < 0 || !IndicesWithin(index, n, size) || !textureUnitAccepted(unit, 3)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        clVector3 const& e = t[index[i]];
        m_texCoords[unit].insert(m_texCoords[unit].end(), {e.x, e.y, e.z});
    }
    return 1;
}

int clMeshVBO::setTextureList(int unit, clVector4* t, int size, unsigned short* index, int n) {
    if (n < 0 || !IndicesWithin(index, n, size) || !textureUnitAccepted(unit, 4)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        clVector4 const& e = t[index[i]];
        m_texCoords[unit].insert(m_texCoords[unit].end(), {e.x, e.y, e.z, e.w});
    }
    return 1;
}

// Runs lie end to end in the order they are added: counts 4, 6 and 3 start at 0, 4 and 10. The
// start counts indices for an indexed mesh and vertices otherwise, so the lists must be supplied
// in the same order as the runs.
int clMeshVBO::addPrimitive(int code, int n) {
    if (m_attribute == 0 || n < 0) {
        return 0;
    }
    auto run = std::make_unique<clList>();
    run->type = code;
    run->mode = PrimitiveMode(code);
    run->first = m_elementTotal;
    run->count = n;
    m_runs.push_back(std::move(run));
    ++m_runCount;
    m_elementTotal += n;
    return 1;
}

int clMeshVBO::addPrimitive(int code, int* counts, int k) {
    if (m_attribute == 0) {
        return 0;
    }
    for (int i = 0; i < k; ++i) {
        addPrimitive(code, counts[i]);
    }
    return 1;
}

// Lays the lists out back to back: positions, normals, colours, then texture units in ascending
// order. With 12-byte vectors, four vertices with normals and RGBA colours put positions at 0,
// normals at 48 and colours at 96, 112 bytes in all. transfer2 walks the same order, so the two
// must change together.
void clMeshVBO::transferArrays() {
    clGLStateCalls& gl = glStateCalls();
    if (m_vbo == 0) {
        gl.GenBuffers(1, &m_vbo);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    GLsizeiptr total = 0;
    total += static_cast<GLsizeiptr>(m_vertices.size() * sizeof(clVector3));
    total += static_cast<GLsizeiptr>(m_normals.size() * sizeof(clVector3));
    total += static_cast<GLsizeiptr>(m_colors.size());
    for (auto const& list : m_texCoords) {
        total += static_cast<GLsizeiptr>(list.size() * sizeof(float));
    }
    // A null pointer only allocates the storage; the pieces are filled in below. Allocating anew
    // on each transfer lets the lists change size between uploads.
    gl.BufferData(GL_ARRAY_BUFFER, total, nullptr, m_usage);

    GLsizeiptr at = 0;
    auto append = [&](void const* data, std::size_t bytes, GLsizeiptr& offset) {
        if (bytes == 0) {
            return;
        }
        offset = at;
        gl.BufferSubData(GL_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(bytes), data);
        at += static_cast<GLsizeiptr>(bytes);
    };
    append(m_vertices.data(), m_vertices.size() * sizeof(clVector3), m_vertexOffset);
    append(m_normals.data(), m_normals.size() * sizeof(clVector3), m_normalOffset);
    append(m_colors.data(), m_colors.size(), m_colorOffset);
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        append(m_texCoords[u].data(), m_texCoords[u].size() * sizeof(float), m_texOffset[u]);
    }
    // A stride of 0 tells OpenGL that the elements are tightly packed.
    m_vertexStride = m_normalStride = m_colorStride = 0;
    for (auto& stride : m_texStride) {
        stride = 0;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    // Kept apart from the list because the list may be freed after upload, while draw still needs
    // the limit.
    m_uploadedVertices = static_cast<int>(m_vertices.size());
}

bool clMeshVBO::transferElements() {
    // The arrays go first because the index check below compares against the vertex count they
    // have just recorded.
    transferArrays();
    if (!m_indexed) {
        return true;
    }
    if (!IndicesWithin(m_indices.data(), static_cast<int>(m_indices.size()), m_uploadedVertices)) {
        ReportGraphicsMisuse("clMeshVBO::transfer: an index addresses a vertex the mesh lacks");
        clGLStateCalls& gl = glStateCalls();
        // Drops the index buffer of an earlier upload, whose indices belonged to the previous
        // vertices. With the count at 0, draw skips every run, and setup returns 0 for want of an
        // index buffer.
        if (m_ibo != 0) {
            gl.DeleteBuffers(1, &m_ibo);
            m_ibo = 0;
        }
        m_uploadedIndices = 0;
        return false;
    }
    clGLStateCalls& gl = glStateCalls();
    if (m_ibo == 0) {
        gl.GenBuffers(1, &m_ibo);
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(m_indices.size() * sizeof(unsigned short)),
                  m_indices.data(), m_usage);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uploadedIndices = static_cast<int>(m_indices.size());
    return true;
}

// Releasing frees the lists even when the index check failed. Another transfer without refilling
// them would replace the array buffer with an empty one, after which nothing is drawn.
bool clMeshVBO::transfer(bool release) {
    bool const ok = transferElements();
    glStateCalls().Flush();
    if (release) {
        freeList();
    }
    return ok;
}

// Rewrites the chosen parts in place without reallocating. It needs the lists still held, so the
// earlier transfer must not have released them, and their lengths must be unchanged, because
// positions in the buffer are worked out again from those lengths. An n that is negative or above
// the vertex count means all vertices.
bool clMeshVBO::transfer2(std::uint32_t parts, int n) {
    if (m_vbo == 0) {
        return false;
    }
    int const vertices = static_cast<int>(m_vertices.size());
    int const wanted = (n < 0 || n > vertices) ? vertices : n;
    clGLStateCalls& gl = glStateCalls();
    gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    GLsizeiptr at = 0;
    // elementBytes: bytes of one element; the list's own length bounds what is written.
    auto walk = [&](std::uint32_t bit, void const* data, std::size_t elements, std::size_t elementBytes) {
        if (elements == 0) {
            return;
        }
        if ((parts & bit) != 0) {
            std::size_t const count = std::min(elements, static_cast<std::size_t>(wanted));
            gl.BufferSubData(GL_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(count * elementBytes), data);
        }
        // Advances by the full list even when the part was skipped or cut short, so later parts
        // land at their own offsets. With 100 vertices and 100 normals of 12 bytes, updating 10
        // normals writes 120 bytes at 1200.
        at += static_cast<GLsizeiptr>(elements * elementBytes);
    };
    walk(ATTR_VERTEX, m_vertices.data(), m_vertices.size(), sizeof(clVector3));
    walk(ATTR_NORMAL, m_normals.data(), m_normals.size(), sizeof(clVector3));
    std::size_t const colorBytes = static_cast<std::size_t>(m_colorComponents);
    walk(ATTR_COLOR, m_colors.data(), m_colors.size() / colorBytes, colorBytes);
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        // A unit that was never filled has 0 components; using 1 avoids dividing by zero, and its
        // empty list is then skipped.
        std::size_t const comps = m_texComponents[u] > 0 ? static_cast<std::size_t>(m_texComponents[u]) : 1;
        walk(TextureBit(u), m_texCoords[u].data(), m_texCoords[u].size() / comps, comps * sizeof(float));
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

int clMeshVBO::freeList() {
    // Swapping with a temporary gives the memory back; vector's own clear would keep the capacity.
    std::vector<clVector3>().swap(m_vertices);
    std::vector<clVector3>().swap(m_normals);
    std::vector<unsigned short>().swap(m_indices);
    std::vector<std::uint8_t>().swap(m_colors);
    for (auto& list : m_texCoords) {
        std::vector<float>().swap(list);
    }
    return 1;
}

// Works from the global mask, not this mesh's own, so it also switches off arrays that another
// mesh left on.
void clMeshVBO::forcibly_cancel() {
    if (g_mesh_attribute == 0) {
        return;
    }
    clGLStateCalls& gl = glStateCalls();
    std::uint32_t const old = g_mesh_attribute;
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (old & ATTR_VERTEX) {
        gl.DisableClientState(GL_VERTEX_ARRAY);
    }
    if (old & ATTR_NORMAL) {
        gl.DisableClientState(GL_NORMAL_ARRAY);
    }
    if (old & ATTR_COLOR) {
        gl.DisableClientState(GL_COLOR_ARRAY);
    }
    if (old & ATTR_INDEX) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        if (old & TextureBit(u)) {
            gl.ClientActiveTexture(GL_TEXTURE0 + u);
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // The loop may have left another client unit selected, so unit 0 is restored for later texture
    // coordinate calls.
    gl.ClientActiveTexture(GL_TEXTURE0);
    g_mesh_attribute = 0;
}

// Switches off the arrays that old holds and mask does not.
void clMeshVBO::disableLeaving(std::uint32_t old, std::uint32_t mask) {
    clGLStateCalls& gl = glStateCalls();
    // With vertex, normal and unit 0 on and a new mask of vertex and colour, this yields normal
    // and unit 0.
    std::uint32_t const leaving = old & ~mask;
    if (leaving & ATTR_VERTEX) {
        gl.DisableClientState(GL_VERTEX_ARRAY);
    }
    if (leaving & ATTR_NORMAL) {
        gl.DisableClientState(GL_NORMAL_ARRAY);
    }
    if (leaving & ATTR_COLOR) {
        gl.DisableClientState(GL_COLOR_ARRAY);
    }
    if (leaving & ATTR_INDEX) {
        // Indices have no client array to disable; leaving them means unbinding the element
        // buffer.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        if (leaving & TextureBit(u)) {
            gl.ClientActiveTexture(GL_TEXTURE0 + u);
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
}

int clMeshVBO::setup() {
    if (m_vbo == 0) {
        forcibly_cancel();
        return 0;
    }
    clGLStateCalls& gl = glStateCalls();
    std::uint32_t const old = g_mesh_attribute;
    std::uint32_t const mask = m_attribute;
    g_mesh_attribute = mask;
    // Texture units are left out of the enabling below; bindPointers handles them, since each
    // needs its client unit selected first.
    std::uint32_t const entering = mask & ~old;
    if (entering & ATTR_VERTEX) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
    }
    if (entering & ATTR_NORMAL) {
        gl.EnableClientState(GL_NORMAL_ARRAY);
    }
    if (entering & ATTR_COLOR) {
        gl.EnableClientState(GL_COLOR_ARRAY);
    }
    disableLeaving(old, mask);
    // Must precede bindPointers: each pointer call captures the array buffer bound at that moment.
    gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    bindPointers();
    if (mask & ATTR_INDEX) {
        if (m_ibo == 0) {
            // The arrays are already on at this point, but the global mask records them, so the
            // next setup or forcibly_cancel can still switch them off.
            return 0;
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    }
    return 1;
}

void clMeshVBO::bindPointers() {
    clGLStateCalls& gl = glStateCalls();
    if (hasBit(ATTR_VERTEX)) {
        gl.VertexPointer(3, GL_FLOAT, m_vertexStride, Offset(m_vertexOffset));
    }
    if (hasBit(ATTR_NORMAL)) {
        gl.NormalPointer(GL_FLOAT, m_normalStride, Offset(m_normalOffset));
    }
    if (hasBit(ATTR_COLOR)) {
        gl.ColorPointer(m_colorComponents, GL_UNSIGNED_BYTE, m_colorStride, Offset(m_colorOffset));
    }
    for (int u = 0; u < TEXTURE_UNITS; ++u) {
        if (!hasBit(TextureBit(u))) {
            continue;
        }
        // A unit named in the mask but never given a list falls back to 2, because 0 is not a
        // valid size for TexCoordPointer.
        int const comps = m_texComponents[u] > 0 ? m_texComponents[u] : 2;
        gl.ClientActiveTexture(GL_TEXTURE0 + u);
        gl.TexCoordPointer(comps, GL_FLOAT, m_texStride[u], Offset(m_texOffset[u]));
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// Binds positions and indices only, whatever else the mesh holds. The index bit is recorded even
// for an unindexed mesh, so a later setup without indices, or forcibly_cancel, unbinds the element
// buffer.
int clMeshVBO::setupShadow() {
    if (m_vbo == 0) {
        forcibly_cancel();
        return 0;
    }
    clGLStateCalls& gl = glStateCalls();
    std::uint32_t const old = g_mesh_attribute;
    std::uint32_t const mask = ATTR_VERTEX | ATTR_INDEX;
    g_mesh_attribute = mask;
    if (!(old & ATTR_VERTEX)) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
    }
    disableLeaving(old, mask);
    gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (m_uploadedVertices > 0) {
        gl.VertexPointer(3, GL_FLOAT, m_vertexStride, Offset(m_vertexOffset));
    }
    if (m_indexed) {
        if (m_ibo == 0) {
            return 0;
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    }
    return 1;
}

// Leaves arrays and buffers bound, so the next setup pays only for the differences. Switching
// everything off takes forcibly_cancel.
int clMeshVBO::cancel() {
    return 1;
}

int clMeshVBO::cancelShadow() {
    return 1;
}

int clMeshVBO::draw() {
    return draw(-1);
}

// The limit applies to each run separately, not to the total: runs of 4 and 6 with a limit of 5
// draw 4 and 5 elements. A negative limit means none. Nothing is bound here, so setup or
// setupShadow must have succeeded for this mesh just before.
int clMeshVBO::draw(int limit) {
    clGLStateCalls& gl = glStateCalls();
    // No run may reach past what the buffers hold.
    int const available = m_indexed ? m_uploadedIndices : m_uploadedVertices;
    for (auto const& run : m_runs) {
        int n = run->count;
        if (limit >= 0 && limit < n) {
            n = limit;
        }
        if (run->first >= available) {
            continue;
        }
        // With 8 elements uploaded, a run of 6 starting at 4 is cut to 4.
        n = std::min(n, available - run->first);
        if (n <= 0) {
            continue;
        }
        if (m_indexed) {
            // The start is doubled because each index takes two bytes: element 6 begins at byte
            // 12.
            gl.DrawElements(run->mode, n, GL_UNSIGNED_SHORT,
                            Offset(static_cast<GLsizeiptr>(run->first) * 2));
        } else {
            gl.DrawArrays(run->mode, run->first, n);
        }
    }
    return 1;
}

// Deletes the buffers before init forgets their names. Afterwards the mesh is as newly made and
// accepts a new mask.
int clMeshVBO::clear() {
    freeList();
    clGLStateCalls& gl = glStateCalls();
    if (m_vbo != 0) {
        gl.DeleteBuffers(1, &m_vbo);
        m_vbo = 0;
    }
    if (m_ibo != 0) {
        gl.DeleteBuffers(1, &m_ibo);
        m_ibo = 0;
    }
    m_runs.clear();
    return init();
}

// Returns a reference to the live list, which empties once transfer releases it. A unit out of
// range gets a shared empty list that lasts as long as the program.
std::vector<float> const& clMeshVBO::getTexCoords(int unit) const {
    static std::vector<float> const none;
    return (unit >= 0 && unit < TEXTURE_UNITS) ? m_texCoords[unit] : none;
}

// A result of 0 can also mean a unit out of range or nothing uploaded, so it does not prove that
// coordinates start there.
GLsizeiptr clMeshVBO::getTexCoordOffset(int unit) const {
    return (unit >= 0 && unit < TEXTURE_UNITS) ? m_texOffset[unit] : 0;
}
