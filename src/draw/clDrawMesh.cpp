#include "draw/clDrawMesh.h"

#include "common/clConfig.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawShader.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <cmath>
#include <vector>

namespace {

bool IndexMeshConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_INDEX_MESH;
}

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

bool IsZero(clVector3 const& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Unit length; a zero vector stays zero.
clVector3 Normalised(clVector3 const& v) {
    float const length = std::sqrt(Dot(v, v));
    return length != 0.0f ? Scale(v, 1.0f / length) : v;
}

// The geometry of a mesh record as plain lists: what the stream builders work on.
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
        if (!lists.triangleValid(t)) {
            continue;
        }
        unsigned short const* i = &lists.indices[3 * t];
        clVector3 const& p0 = lists.positions[i[0]];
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
        for (int rotation = 1; rotation < 3 && (IsZero(e1) || IsZero(e2)); ++rotation) {
            o = tri[rotation];
            a = tri[(rotation + 1) % 3];
            b = tri[(rotation + 2) % 3];
            e1 = Sub(lists.positions[a], lists.positions[o]);
            e2 = Sub(lists.positions[b], lists.positions[o]);
        }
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
                du2 = -dv1;
                dv2 = du1;
            }
        } else if (!first && second) {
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
            tangent = Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), 1.0f / det);
            bitangent = Scale(Sub(Scale(e2, du1), Scale(e1, du2)), 1.0f / det);
        } else {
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
        clVector3 const& n = normals[v];
        clVector3 const& sumT = tangentSum[v];
        clVector3 const orthogonal = Normalised(Sub(sumT, Scale(n, Dot(n, sumT))));
        float const w = Dot(bitangentSum[v], Cross(n, sumT)) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = {orthogonal.x, orthogonal.y, orthogonal.z, w};
    }
    return tangents;
}

// Sends one list: as it is for an indexed mesh, else expanded through the index list.
class clStreamSender {
public:
    clStreamSender(stMeshLists& lists, bool indexed) : m_lists(lists), m_indexed(indexed) {}

    template <typename Element, typename Direct, typename Expanded>
    void send(std::vector<Element>& list, Direct direct, Expanded expanded) {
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

clDrawMaterial& clDrawMesh::DefaultMaterial() {
    static clDrawMaterial material("", MDLRoot(), MDLMaterial(), false, false, COURSE_ID_NONE);
    return material;
}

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
        if (m_material->flags & clDrawMaterial::FLAG_REFLECTION) {
            mask |= clMeshVBO::ATTR_TEXTURE0 << 2;
        }
    }
    if (normalMap) {
        mask |= clMeshVBO::ATTR_NORMAL | (clMeshVBO::ATTR_TEXTURE0 << 5);
    }
    if (skinned && boneCount >= 1) {
        mask |= (clMeshVBO::ATTR_TEXTURE0 << 6) | (clMeshVBO::ATTR_TEXTURE0 << 7);
    }
    m_vbo.setAttribute(mask);

    clStreamSender sender(lists, indexed);
    clMeshVBO& vbo = m_vbo;
    sender.send(lists.positions, [&](clVector3* v, int n) { vbo.setVertexList(v, n); },
                [&](clVector3* v, int size, unsigned short* i, int n) { vbo.setVertexList(v, size, i, n); });

    if (mask & clMeshVBO::ATTR_NORMAL) {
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
    vbo.addPrimitive(2, static_cast<int>(lists.indices.size()));
    vbo.transfer(true);
    m_boundCentre = clVector3f(record.boundX(), record.boundY(), record.boundZ());
    m_boundRadius = record.boundRadius();
}

clDrawMesh::~clDrawMesh() {
    m_vbo.clear();
}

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

void clDrawMesh::drawAlpha(clVector3f const& offsetColor) {
    if (m_material != nullptr && m_material->isTranslucent()) {
        draw(false, 1.0f, offsetColor);
    }
}
