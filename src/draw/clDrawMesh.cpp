/*
 * Builds the vertex buffers of a mesh from its record and draws them. The constructor reads the
 * record's lists, works out from the lists, the material and the skinned flag which attributes the
 * buffers carry, then sends each list, deriving normals and tangents where they are wanted.
 * Subclasses decide when a mesh is drawn and pass through drawWithMaterial, which puts the buffer
 * draw between material setup and cancel. The shadow pass draws the same buffers without the
 * material.
 */
#include "draw/clDrawMesh.h"

#include "common/clConfig.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawShader.h"
#include "draw/MeshLists.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <cmath>
#include <vector>

namespace {

using nsMeshLists::ComputeNormals;
using nsMeshLists::ComputeTangents;
using nsMeshLists::ReadLists;
using nsMeshLists::stMeshLists;

// With no config instance the answer is false, so the lists are sent expanded.
bool IndexMeshConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_INDEX_MESH;
}

// Sends one list: as it is for an indexed mesh, else expanded through the index list.
class clStreamSender {
public:
    clStreamSender(stMeshLists& lists, bool indexed) : m_lists(lists), m_indexed(indexed) {}

    template <typename Element, typename Direct, typename Expanded>
    void send(std::vector<Element>& list, Direct direct, Expanded expanded) {
        // Exactly one callback runs. For a quad with indices 0, 1, 2, 2, 1, 3, the direct one gets
        // the four elements alone, while the expanded one also gets the six indices to spread them
        // by.
        if (m_indexed) {
            direct(list.data(), static_cast<int>(list.size()));
        } else {
            expanded(list.data(), static_cast<int>(list.size()), m_lists.indices.data(),
                     static_cast<int>(m_lists.indices.size()));
        }
    }

private:
    stMeshLists& m_lists;
    bool m_indexed;
};

}  // namespace

// The function-local static is built on the first call and lives until program exit, so meshes may
// keep its address. Changing it affects every mesh that fell back to it.
clDrawMaterial& clDrawMesh::DefaultMaterial() {
    static clDrawMaterial material("", MDLRoot(), MDLMaterial(), false, false, COURSE_ID_NONE);
    return material;
}

// A null object or an empty record leaves the material null, which drawWithMaterial and drawAlpha
// take as nothing to draw. Past that check the material is always set.
clDrawMesh::clDrawMesh(clDrawObject* object, MDLMesh const& record, bool skinned) : m_source(record) {
    m_vbo.init();
    if (object == nullptr || !record) {
        return;
    }
    m_material = object->getMaterial(record.materialIndex());
    if (m_material == nullptr) {
        m_material = &DefaultMaterial();
    }
    stMeshLists lists = ReadLists(record);
    bool const indexed = IndexMeshConfigured();
    bool const normalMap = (m_material->featureBits & clDrawMaterial::FEATURE_NORMAL_MAP) != 0;
    int const boneCount = record.boneCount();

    std::uint32_t mask = indexed ? (clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_INDEX) : clMeshVBO::ATTR_VERTEX;
    if (!lists.normals.empty()) {
        mask |= clMeshVBO::ATTR_NORMAL;
    }
    if (!lists.colours.empty()) {
        mask |= clMeshVBO::ATTR_COLOR;
    }
    if (!lists.texCoords.empty()) {
        mask |= clMeshVBO::ATTR_TEXTURE0;
        // Reflection materials read the same coordinates through unit 2 as well, so the unit loop
        // below sends the one list twice.
        if (m_material->flags & clDrawMaterial::FLAG_REFLECTION) {
            mask |= clMeshVBO::ATTR_TEXTURE0 << 2;
        }
    }
    // Normal mapping needs normals even if the record has none, so both bits are set together;
    // unit 5 carries the tangents.
    if (normalMap) {
        mask |= clMeshVBO::ATTR_NORMAL | (clMeshVBO::ATTR_TEXTURE0 << 5);
    }
    // Units 6 and 7 are set as a pair, which is why testing unit 7 alone is enough when the
    // weights are sent.
    if (skinned && boneCount >= 1) {
        mask |= (clMeshVBO::ATTR_TEXTURE0 << 6) | (clMeshVBO::ATTR_TEXTURE0 << 7);
    }
    m_vbo.setAttribute(mask);

    clStreamSender sender(lists, indexed);
    clMeshVBO& vbo = m_vbo;
    sender.send(lists.positions, [&](clVector3* v, int n) { vbo.setVertexList(v, n); },
                [&](clVector3* v, int size, unsigned short* i, int n) { vbo.setVertexList(v, size, i, n); });

    if (mask & clMeshVBO::ATTR_NORMAL) {
        // An empty list here means that only the normal map asked for normals. The result is
        // stored back into the lists because the tangent step reads it, so this block must stay
        // ahead of that one.
        if (lists.normals.empty()) {
            lists.normals = ComputeNormals(lists);
        }
        sender.send(lists.normals, [&](clVector3* v, int n) { vbo.setNormalList(v, n); },
                    [&](clVector3* v, int size, unsigned short* i, int n) { vbo.setNormalList(v, size, i, n); });
    }
    if (mask & clMeshVBO::ATTR_COLOR) {
        sender.send(lists.colours, [&](clColorRGBA* c, int n) { vbo.setColorList(c, n); },
                    [&](clColorRGBA* c, int size, unsigned short* i, int n) { vbo.setColorList(c, size, i, n); });
    }
    for (int unit = 0; unit < 4; ++unit) {
        if (mask & (clMeshVBO::ATTR_TEXTURE0 << unit)) {
            sender.send(lists.texCoords, [&](clVector2* t, int n) { vbo.setTextureList(unit, t, n); },
                        [&](clVector2* t, int size, unsigned short* i, int n) {
                            vbo.setTextureList(unit, t, size, i, n);
                        });
        }
    }
    if (mask & (clMeshVBO::ATTR_TEXTURE0 << 5)) {
        std::vector<clVector4> tangents = ComputeTangents(lists, lists.normals);
        sender.send(tangents, [&](clVector4* t, int n) { vbo.setTextureList(5, t, n); },
                    [&](clVector4* t, int size, unsigned short* i, int n) { vbo.setTextureList(5, t, size, i, n); });
    }
    if (mask & (clMeshVBO::ATTR_TEXTURE0 << 7)) {
        // At most six weights per vertex reach the buffers: planes 0 to 3 and 4 to 5.
        teFileArray<float> const weights = record.weights();
        // Weights are stored plane by plane: all vertices of bone 0, then all of bone 1. With 100
        // vertices, the weight of bone 2 for vertex 5 is at 2 * 100 + 5 = 205. Planes beyond the
        // bone count read as zero, so a mesh with two bones still fills all six places.
        auto const n = static_cast<std::uint32_t>(lists.vertexCount);
        auto plane = [&](int p, std::uint32_t v) {
            return p < boneCount ? weights[static_cast<std::uint32_t>(p) * n + v] : 0.0f;
        };
        std::vector<clVector4> first(n);
        std::vector<clVector2> second(n);
        for (std::uint32_t v = 0; v < n; ++v) {
            first[v] = {plane(0, v), plane(1, v), plane(2, v), plane(3, v)};
            second[v] = {plane(4, v), plane(5, v)};
        }
        sender.send(first, [&](clVector4* t, int k) { vbo.setTextureList(7, t, k); },
                    [&](clVector4* t, int size, unsigned short* i, int k) { vbo.setTextureList(7, t, size, i, k); });
        sender.send(second, [&](clVector2* t, int k) { vbo.setTextureList(6, t, k); },
                    [&](clVector2* t, int size, unsigned short* i, int k) { vbo.setTextureList(6, t, size, i, k); });
    }
    if (indexed) {
        vbo.setIndexList(lists.indices.data(), static_cast<int>(lists.indices.size()));
    }
    // The count is the number of indices in both modes, since an expanded list holds one element
    // per index.
    vbo.addPrimitive(2, static_cast<int>(lists.indices.size()));
    vbo.transfer(true);
    m_boundCentre = clVector3f(record.boundX(), record.boundY(), record.boundZ());
    m_boundRadius = record.boundRadius();
}

clDrawMesh::~clDrawMesh() {
    m_vbo.clear();
}

// Setup comes first because it yields the program that takes the offset colour. A null program
// skips only that colour; the buffers are still drawn. Buffer setup and cancel must stay paired
// around the draw.
void clDrawMesh::drawWithMaterial(float alpha, clVector3f const& offsetColor, bool vertexColours) {
    if (m_material == nullptr) {
        return;
    }
    clDrawShader* const program = m_material->setup(alpha, featureBits, vertexColours);
    if (program != nullptr) {
        program->setOffsetColor(offsetColor.x, offsetColor.y, offsetColor.z);
    }
    m_vbo.setup();
    clRenderState::getInstance()->Setup();
    clMatrixStack::getInstance()->SetRenderMatrix();
    m_vbo.draw(-1);
    m_vbo.cancel();
    m_material->cancel(false);
}

void clDrawMesh::drawShadow() {
    clMatrixStack::getInstance()->SetRenderMatrix();
    m_vbo.setupShadow();
    m_vbo.draw(-1);
    m_vbo.cancelShadow();
}

void clDrawMesh::drawMeshOnly() {
    drawShadow();
}

// Passing false for queueTranslucent makes the subclass draw now instead of adding the mesh to the
// queue again.
void clDrawMesh::drawAlpha(clVector3f const& offsetColor) {
    if (m_material != nullptr && m_material->isTranslucent()) {
        draw(false, 1.0f, offsetColor);
    }
}
