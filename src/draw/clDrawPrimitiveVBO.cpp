/*
 * Builds one vertex buffer holding N copies of a model's first mesh and lets the owner change each
 * copy on the processor. The constructor runs build, which keeps the untransformed mesh in the
 * base lists; the setters compute an instance's vertices from those lists, write them into the
 * buffer's own lists and mark the stream through touch. draw then uploads the marked streams, sets
 * up material and buffer, draws the first n copies and puts the shader pass and render state back.
 * After a failed build the setters, draw and addScreenArea do nothing.
 */
#include "draw/clDrawPrimitiveVBO.h"

#include "common/clConfig.h"
#include "common/MathUtil.h"
#include "draw/DrawMath.h"
#include "draw/MeshLists.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clModel.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool IndexMeshConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_INDEX_MESH;
}

std::string DirectoryOf(char const* path) {
    std::string const text(path);
    // The slash stays in the result: "data/fx/ring.mdl" gives "data/fx/", and a path without a
    // slash gives an empty directory.
    std::size_t const slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// A colour channel as a byte: clamped into 0..255, then truncated.
std::uint8_t ChannelByte(float value) {
    // Clamping comes first because converting a float outside the byte's range is undefined; 127.5
    // becomes 127.
    return static_cast<std::uint8_t>(std::trunc(std::clamp(value, 0.0f, 255.0f)));
}

clVector3 TransformPoint(clMatrix44f const& m, clVector3 const& p) {
    // The matrix is column-major with the translation in elements 12 to 14. The bottom row is not
    // read, so the matrix must be affine.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

clVector3 TransformDirection(clMatrix44f const& m, clVector3 const& d) {
    // A direction has no place, so the translation is left out. The length is not restored: a
    // matrix that scales also scales the result.
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

// The first mesh of a model's first top node, going down first children while a node has none.
MDLMesh FirstMesh(MDLRoot const& root, MDLNode* node) {
    if (root.topNodeCount() == 0) {
        return MDLMesh();
    }
    MDLNode current = root.topNode(0);
    // Siblings are not searched: if the chain of first children ends without a mesh, the node and
    // the mesh come back empty even when another branch has one.
    while (current && current.meshCount() == 0) {
        current = current.childCount() > 0 ? current.child(0) : MDLNode();
    }
    *node = current;
    return current ? current.mesh(0) : MDLMesh();
}

// One per-vertex list read through the index list (one entry per triangle corner) or as it is.
template <typename T>
std::vector<T> PerVertex(std::vector<T> const& list, std::vector<unsigned short> const& indices, bool indexed) {
    if (indexed || list.empty()) {
        return list;
    }
    std::vector<T> corners;
    corners.reserve(indices.size());
    for (unsigned short const i : indices) {
        corners.push_back(list[i]);
    }
    return corners;
}

}  // namespace

clDrawPrimitiveVBO::clDrawPrimitiveVBO(char const* modelPath, int count, bool colourStream, bool normals)
    : m_count(count) {
    m_vbo.init();
    // The tests run from left to right, so build sees neither a null path nor a count below 1.
    m_failed = modelPath == nullptr || count < 1 || !build(modelPath, colourStream, normals);
}

clDrawPrimitiveVBO::~clDrawPrimitiveVBO() {
    m_model.reset();
    m_material.reset();
    m_basePositions.clear();
    m_baseNormals.clear();
    m_baseTexCoords.clear();
    m_baseColors.clear();
    m_vbo.clear();
}

bool clDrawPrimitiveVBO::build(char const* modelPath, bool colourStream, bool wantNormals) {
    m_model = std::make_unique<clModel>(modelPath);
    MDLRoot const root = m_model->getRoot();
    if (!root) {
        m_model.reset();
        return false;
    }
    MDLNode node;
    MDLMesh const mesh = FirstMesh(root, &node);
    if (!mesh) {
        return false;
    }
    nsMeshLists::stMeshLists lists = nsMeshLists::ReadLists(mesh);
    // One invalid triangle fails the whole batch, before PerVertex reads the lists through the
    // indices.
    for (std::size_t t = 0; t < lists.triangleCount(); ++t) {
        if (!lists.triangleValid(t)) {
            return false;
        }
    }
    bool const indexed = IndexMeshConfigured();
    m_triangles = static_cast<int>(lists.triangleCount());
    // For a square of 4 vertices and 2 triangles this is 4 when indexed and 6 when expanded.
    // Instance i starts at entry i x m_vertices of a stream.
    m_vertices = indexed ? lists.vertexCount : 3 * m_triangles;
    // Instance k's indices are offset by k x V and must stay 16-bit vertex numbers.
    if (indexed && static_cast<long long>(m_count) * m_vertices > MAX_INDEXED_VERTICES) {
        return false;
    }

    MDLMaterial const record = root.material(mesh.materialIndex());
    std::string const directory = DirectoryOf(modelPath);
    if (record.flags() & MDLMaterial::FLAG_ANIMATED) {
        m_material = std::make_unique<clDrawMaterialEx>(directory.c_str(), root, record, false, false, COURSE_ID_NONE);
    } else {
        m_material = std::make_unique<clDrawMaterial>(directory.c_str(), root, record, false, false, COURSE_ID_NONE);
    }
    // The test looks at the mesh's own colours, so a white stream asked for with colourStream
    // still gets flat shading.
    if (lists.colours.empty()) {
        m_material->flatShading = 1;
    }
    // The node's transform is kept apart from the vertices and multiplied in by setMatrix; until
    // that is called, an instance holds the bare mesh positions.
    m_matrix = nsDrawMath::TransformMatrix(node.scale(), node.rotation(), node.translation());

    // The second coordinate set (the block at 52) goes to unit 2, and to unit 1 as well when the
    // block at 48 marks it so; the mask announces exactly the lists that are given.
    std::vector<clVector2> secondSet;
    teFileArray<float> const uv2 = mesh.texCoords2();
    if (mesh.hasBlock52() && !uv2.empty()) {
        secondSet.resize(static_cast<std::size_t>(lists.vertexCount));
        for (std::uint32_t v = 0; v < secondSet.size(); ++v) {
            secondSet[v] = {uv2[2 * v], uv2[2 * v + 1]};
        }
    }
    bool const normalsWanted = wantNormals && !lists.normals.empty();
    bool const colours = !lists.colours.empty() || colourStream;
    std::uint32_t mask = clMeshVBO::ATTR_VERTEX | (indexed ? clMeshVBO::ATTR_INDEX : 0u);
    mask |= normalsWanted ? clMeshVBO::ATTR_NORMAL : 0u;
    mask |= colours ? clMeshVBO::ATTR_COLOR : 0u;
    mask |= lists.texCoords.empty() ? 0u : clMeshVBO::ATTR_TEXTURE0;
    if (!secondSet.empty()) {
        mask |= clMeshVBO::ATTR_TEXTURE0 << 2;
        mask |= mesh.hasBlock48() ? clMeshVBO::ATTR_TEXTURE0 << 1 : 0u;
    }
    m_vbo.setAttribute(mask);

    // The base lists are the unchanged source for the setters. Each setter starts from them, so
    // repeated calls replace one another instead of adding up.
    m_basePositions = PerVertex(lists.positions, lists.indices, indexed);
    if (normalsWanted) {
        m_baseNormals = PerVertex(lists.normals, lists.indices, indexed);
    }
    m_baseTexCoords = PerVertex(lists.texCoords, lists.indices, indexed);
    // No setter changes the second set, so it is not kept once the copies have been made.
    secondSet = PerVertex(secondSet, lists.indices, indexed);
    if (colours) {
        m_baseColors = lists.colours.empty() ? std::vector<clColorRGBA>(static_cast<std::size_t>(m_vertices),
                                                                         clColorRGBA{1.0f, 1.0f, 1.0f, 1.0f})
                                             : PerVertex(lists.colours, lists.indices, indexed);
    }

    int const v = m_vertices;
    // The same lists are handed over for each instance; only the indices differ between the
    // copies.
    for (int k = 0; k < m_count; ++k) {
        m_vbo.setVertexList(m_basePositions.data(), v);
        if (colours) {
            m_vbo.setColorList(m_baseColors.data(), v);
        }
        if (normalsWanted) {
            m_vbo.setNormalList(m_baseNormals.data(), v);
        }
        if (!m_baseTexCoords.empty()) {
            m_vbo.setTextureList(0, m_baseTexCoords.data(), v);
        }
        if (!secondSet.empty()) {
            m_vbo.setTextureList(2, secondSet.data(), v);
            if (mesh.hasBlock48()) {
                m_vbo.setTextureList(1, secondSet.data(), v);
            }
        }
        if (indexed) {
            std::vector<unsigned short> shifted(lists.indices.size());
            for (std::size_t i = 0; i < shifted.size(); ++i) {
                // With v = 4, index 2 of instance 3 becomes 2 + 3 x 4 = 14. For indices below v,
                // the limit checked above keeps the largest result at 65,535.
                shifted[i] = static_cast<unsigned short>(lists.indices[i] + k * v);
            }
            m_vbo.setIndexList(shifted.data(), static_cast<int>(shifted.size()));
        }
    }
    m_vbo.addPrimitive(2, m_count * 3 * m_triangles);
    return m_vbo.transfer(false);
}

bool clDrawPrimitiveVBO::acceptInstance(int i) const {
    // A failed batch is refused silently, whereas a number outside a working batch is reported.
    if (m_failed) {
        return false;
    }
    if (i < 0 || i >= m_count) {
        ReportGraphicsMisuse("clDrawPrimitiveVBO: instance outside the batch");
        return false;
    }
    return true;
}

void clDrawPrimitiveVBO::touch(int i, std::uint32_t streams) {
    m_dirty |= streams;
    // One mask serves the whole batch, and m_dirtyEnd records only how far the changes reach:
    // touching instances 2 and 7 gives 8.
    m_dirtyEnd = std::max(m_dirtyEnd, i + 1);
}

clDrawPrimitiveVBO& clDrawPrimitiveVBO::setMatrix(int i, clMatrix44f const& world) {
    if (!acceptInstance(i)) {
        return *this;
    }
    clMatrix44f w;
    if (billboard) {
        // The instance keeps its place and scale but turns with the inverse of the view's rotation.
        clMatrix44f view = clMatrixStack::getInstance()->GetMatrix(MATRIX_VIEW);
        view[12] = view[13] = view[14] = 0.0f;
        clMatrix44f inverseRotation;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The transpose stands in for the inverse, which holds only while the view's upper
                // part is a pure rotation and its translation has been cleared.
                inverseRotation[c * 4 + r] = view[r * 4 + c];
            }
        }
        clMatrix44f translation = clMatrix44f::Identity();
        translation[12] = world[12];
        translation[13] = world[13];
        translation[14] = world[14];
        clMatrix44f local = world;
        local[12] = local[13] = local[14] = 0.0f;
        // Read from right to left: the node's transform, the instance's own rotation and scale,
        // the turn towards the camera, then the place. The view's rotation later cancels the turn.
        w = MultiplyMatrix(MultiplyMatrix(MultiplyMatrix(translation, inverseRotation), local), m_matrix);
    } else {
        w = MultiplyMatrix(world, m_matrix);
    }
    std::vector<clVector3>& positions = m_vbo.editVertices();
    std::vector<clVector3>& normals = m_vbo.editNormals();
    std::size_t const first = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_vertices);
    for (std::size_t v = 0; v < m_basePositions.size(); ++v) {
        positions[first + v] = TransformPoint(w, m_basePositions[v]);
    }
    for (std::size_t v = 0; v < m_baseNormals.size(); ++v) {
        normals[first + v] = TransformDirection(w, m_baseNormals[v]);
    }
    touch(i, DIRTY_POSITION | (m_baseNormals.empty() ? 0u : DIRTY_NORMAL));
    return *this;
}

std::uint8_t* clDrawPrimitiveVBO::colorBytes(int i) {
    // Colours take 4 bytes per vertex: with 24 vertices, instance 2 starts at byte 192. The number
    // and the stream must have been checked before this call.
    return m_vbo.editColors().data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(m_vertices) * 4u;
}

void clDrawPrimitiveVBO::setModulateColor(int i, clVector4f const& c) {
    // The stream test comes first, so on a batch without colours the call is ignored and the
    // instance number is not even checked.
    if (m_baseColors.empty() || !acceptInstance(i)) {
        return;
    }
    std::uint8_t* bytes = colorBytes(i);
    for (clColorRGBA const& base : m_baseColors) {
        // Base 0.5 times factor 0.5 gives 63.75, stored as 63; results above 255 stay at 255.
        bytes[0] = ChannelByte(base.r * 255.0f * c.x);
        bytes[1] = ChannelByte(base.g * 255.0f * c.y);
        bytes[2] = ChannelByte(base.b * 255.0f * c.z);
        bytes[3] = ChannelByte(base.a * 255.0f * c.w);
        bytes += 4;
    }
    touch(i, DIRTY_COLOR);
}

void clDrawPrimitiveVBO::setModulateAlpha(int i, float alpha) {
    if (m_baseColors.empty() || !acceptInstance(i)) {
        return;
    }
    std::uint8_t* bytes = colorBytes(i);
    for (clColorRGBA const& base : m_baseColors) {
        // Only the fourth byte is written, so red, green and blue stay as the last colour call
        // left them.
        bytes[3] = ChannelByte(alpha * 255.0f * base.a);
        bytes += 4;
    }
    touch(i, DIRTY_COLOR);
}

void clDrawPrimitiveVBO::setOffsetColor(int i, clVector4f const& c) {
    offsetColor(i, c, true);
}

void clDrawPrimitiveVBO::setOffsetColor(int i, clVector3f const& c) {
    offsetColor(i, clVector4f(c.x, c.y, c.z, 0.0f), false);
}

void clDrawPrimitiveVBO::offsetColor(int i, clVector4f const& c, bool withAlpha) {
    if (m_baseColors.empty() || !acceptInstance(i)) {
        return;
    }
    std::uint8_t* bytes = colorBytes(i);
    for (clColorRGBA const& base : m_baseColors) {
        // Base 0.5 with offset -0.7 gives -51, clamped to 0; with offset 0.25 it gives 191.25,
        // stored as 191.
        bytes[0] = ChannelByte((base.r + c.x) * 255.0f);
        bytes[1] = ChannelByte((base.g + c.y) * 255.0f);
        bytes[2] = ChannelByte((base.b + c.z) * 255.0f);
        if (withAlpha) {
            bytes[3] = ChannelByte((base.a + c.w) * 255.0f);
        }
        bytes += 4;
    }
    touch(i, DIRTY_COLOR);
}

void clDrawPrimitiveVBO::setUVOffset(int i, clVector2f const& offset) {
    if (m_baseTexCoords.empty() || !acceptInstance(i)) {
        return;
    }
    std::vector<float>& uv = *m_vbo.editTexCoords(0);
    // There are two floats per vertex. Only unit 0 moves; the second coordinate set on units 1 and
    // 2 stays as built.
    std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_vertices) * 2u;
    for (clVector2 const& base : m_baseTexCoords) {
        uv[at] = base.x + offset.x;
        uv[at + 1] = base.y + offset.y;
        at += 2;
    }
    touch(i, DIRTY_TEXTURE0);
}

void clDrawPrimitiveVBO::addScreenArea(int n, nsDrawMath::stScreenArea& area) const {
    if (m_failed) {
        return;
    }
    clMatrixStack const& matrices = *clMatrixStack::getInstance();
    clMatrix44f const clip =
        MultiplyMatrix(matrices.GetMatrix(MATRIX_PROJECTION), matrices.GetMatrix(MATRIX_MODELVIEW));
    std::vector<clVector3> const& positions = m_vbo.getVertices();
    // A negative n counts as 0 and one above m_count as m_count. Positions written by setMatrix
    // but not uploaded yet are included, since the kept list is read.
    std::size_t const count = std::min(positions.size(), static_cast<std::size_t>(std::clamp(n, 0, m_count)) *
                                                             static_cast<std::size_t>(m_vertices));
    for (std::size_t v = 0; v < count; ++v) {
        area.addPoint(clip, clVector3f(positions[v].x, positions[v].y, positions[v].z));
    }
}

int clDrawPrimitiveVBO::draw(bool keepShaderPass, int n) {
    if (m_failed) {
        return 0;
    }
    int const instances = std::clamp(n, 0, m_count);
    clRenderState& rs = *clRenderState::getInstance();
    clDrawManager* const manager = clDrawManager::getInstance();
    bool const savedShaderPass = manager != nullptr && manager->isShaderPass();
    rs.Push();
    // The dirty streams of the instances drawn go up. Changes to instances beyond them stay
    // marked for a later draw that shows them, instead of being forgotten with the mask.
    if (m_dirty != 0 && instances > 0) {
        m_vbo.transfer2(m_dirty, instances * m_vertices);
        // If instance 9 was touched and only 5 are drawn, m_dirtyEnd is 10 and the mask stays; a
        // later draw of 10 or more uploads the marked streams again and clears both.
        if (m_dirtyEnd <= instances) {
            m_dirty = 0;
            m_dirtyEnd = 0;
        }
    }
    if (!keepShaderPass && manager != nullptr) {
        manager->setShaderPass(true);
    }
    stColorState white = rs.GetColorState();
    // White keeps a current colour left by earlier drawing from tinting a mesh that has no colour
    // stream.
    white.color[0] = white.color[1] = white.color[2] = white.color[3] = 1.0f;
    rs.SetColorState(white);
    m_material->setup(1.0f, 0, true);
    m_vbo.setup();
    rs.Setup();
    clMatrixStack::getInstance()->SetRenderMatrix();
    // With no instances the setup and the teardown still run, but nothing is uploaded or drawn.
    if (instances > 0) {
        m_vbo.draw(instances * 3 * m_triangles);
    }
    m_vbo.cancel();
    m_material->cancel(false);
    if (manager != nullptr) {
        if (manager->getCurrentMaterial() != nullptr) {
            manager->cancelCurrentMaterial();
        }
        manager->setShaderPass(savedShaderPass);
        // The program is released only when the shader pass was off before this draw; a caller
        // already in the pass goes on with it.
        if (!savedShaderPass && manager->getCurrentProgram() != nullptr) {
            manager->releaseProgram();
        }
    }
    rs.Pop();
    clMeshVBO::forcibly_cancel();
    return 0;
}
