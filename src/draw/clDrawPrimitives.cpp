/*
 * Draws a model that has exactly one mesh many times, with a placement and a colour per call. The
 * constructor finds the mesh, creates its material and fills a vertex buffer; any other mesh count
 * marks the object failed, and bind, draw and unbind then do nothing. bind sets up the material
 * and the buffer once, the draws after it add only matrix, colour and blending, and unbind takes
 * the setup down again. A motion can replace the node's matrix through setupMotion, and the next
 * draw picks it up.
 */
#include "draw/clDrawPrimitives.h"

#include "common/clConfig.h"
#include "draw/DrawMath.h"
#include "draw/MeshLists.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawShader.h"
#include "draw/clMMVIEW.h"
#include "draw/clModel.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clMatrixStack.h"

#include <cmath>
#include <string>

namespace {

bool IndexMeshConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_INDEX_MESH;
}

std::string DirectoryOf(char const* path) {
    std::string const text(path);
    std::size_t const slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

clMatrix44f TranslationOf(clMatrix44f const& m) {
    clMatrix44f t = clMatrix44f::Identity();
    t[12] = m[12];
    t[13] = m[13];
    t[14] = m[14];
    return t;
}

clMatrix44f WithoutTranslation(clMatrix44f m) {
    m[12] = m[13] = m[14] = 0.0f;
    return m;
}

// Sends one list as it is (indexed) or expanded to three entries per triangle.
template <typename Element, typename Direct, typename Expanded>
void Send(std::vector<Element>& list, nsMeshLists::stMeshLists& lists, bool indexed, Direct direct,
          Expanded expanded) {
    if (indexed) {
        direct(list.data(), static_cast<int>(list.size()));
    } else {
        expanded(list.data(), static_cast<int>(list.size()), lists.indices.data(),
                 static_cast<int>(lists.indices.size()));
    }
}

}  // namespace

int GetMeshNode(MDLNode const& start, MDLNode* node, MDLMesh* mesh) {
    if (!start) {
        return 0;
    }
    int const own = static_cast<int>(start.meshCount());
    // The first mesh found wins, depth first and with a node before its children: once *mesh is
    // set, later meshes are counted but not stored. The caller must therefore pass in an empty
    // *mesh; a null pointer makes this a pure count.
    if (own > 0 && mesh != nullptr && !*mesh) {
        *mesh = start.mesh(0);
        if (node != nullptr) {
            *node = start;
        }
    }
    int count = own;
    for (uint32_t c = 0; c < start.childCount(); ++c) {
        count += GetMeshNode(start.child(c), node, mesh);
    }
    return count;
}

int GetMesh(MDLRoot const& root, MDLNode* node, MDLMesh* mesh) {
    int count = 0;
    for (uint32_t i = 0; i < root.topNodeCount(); ++i) {
        count += GetMeshNode(root.topNode(i), node, mesh);
    }
    return count;
}

clDrawPrimitives::clDrawPrimitives(char const* modelPath, bool environmentFlag, bool motionAllowed)
    : m_motionAllowed(motionAllowed) {
    m_vbo.init();
    if (modelPath == nullptr) {
        m_failed = true;
        return;
    }
    m_model = std::make_unique<clModel>(modelPath);
    MDLRoot const root = m_model->getRoot();
    MDLNode node;
    MDLMesh mesh;
    if (!root || GetMesh(root, &node, &mesh) != 1 || !mesh) {
        m_failed = true;
        return;
    }
    build(root, node, mesh, DirectoryOf(modelPath).c_str(), environmentFlag);
}

clDrawPrimitives::~clDrawPrimitives() {
    m_vbo.clear();
    m_material.reset();
    m_motionNodes.clear();
    m_model.reset();
}

void clDrawPrimitives::build(MDLRoot const& root, MDLNode const& node, MDLMesh const& mesh, char const* directory,
                             bool environmentFlag) {
    for (int32_t i = 0; i < root.namedNode2Count(); ++i) {
        stMDLNamedNode const entry = root.namedNode2(i);
        // Only names that refer to the mesh's own node are kept, so a motion made from this list
        // is about that node alone; without such an entry the list stays empty.
        if (entry.node == node) {
            m_motionNodes.push_back({entry.name, nullptr});
        }
    }
    m_material = std::make_unique<clDrawMaterial>(directory, root, root.material(mesh.materialIndex()), false,
                                                  environmentFlag, COURSE_ID_NONE);
    // The vertices are sent untransformed and draw multiplies this matrix in, which is what lets
    // setupMotion replace it later.
    m_matrix = nsDrawMath::TransformMatrix(node.scale(), node.rotation(), node.translation());
    m_boundCentre = node.boundCentre();
    m_boundRadius = node.boundRadius();

    nsMeshLists::stMeshLists lists = nsMeshLists::ReadLists(mesh);
    bool const indexed = IndexMeshConfigured();
    bool const hasUV = !lists.texCoords.empty();
    std::uint32_t mask = clMeshVBO::ATTR_VERTEX | (indexed ? clMeshVBO::ATTR_INDEX : 0u);
    if (!lists.normals.empty()) {
        mask |= clMeshVBO::ATTR_NORMAL;
    }
    if (!lists.colours.empty()) {
        mask |= clMeshVBO::ATTR_COLOR;
    }
    // Reflections read the first coordinate set again on unit 2, as the drawable meshes do.
    if (hasUV) {
        mask |= clMeshVBO::ATTR_TEXTURE0;
        if (m_material->hasTextureSlot(clDrawMaterial::SLOT_REFLECTION)) {
            mask |= clMeshVBO::ATTR_TEXTURE0 << 2;
        }
    }
    if (m_material->hasTextureSlot(clDrawMaterial::SLOT_NORMAL_MAP)) {
        // A normal map needs normals even if the mesh has none, in which case they are computed
        // below; unit 5 carries the tangents.
        mask |= clMeshVBO::ATTR_NORMAL | (clMeshVBO::ATTR_TEXTURE0 << 5);
    }
    m_vbo.setAttribute(mask);

    clMeshVBO& vbo = m_vbo;
    Send(lists.positions, lists, indexed, [&](clVector3* v, int n) { vbo.setVertexList(v, n); },
         [&](clVector3* v, int size, unsigned short* i, int n) { vbo.setVertexList(v, size, i, n); });
    if (mask & clMeshVBO::ATTR_NORMAL) {
        // A copy: the model file is shared through the pool and read in place.
        if (lists.normals.empty()) {
            lists.normals = nsMeshLists::ComputeNormals(lists);
        } else {
            for (clVector3& n : lists.normals) {
                n = nsMeshLists::Normalised(n);
            }
        }
        Send(lists.normals, lists, indexed, [&](clVector3* v, int n) { vbo.setNormalList(v, n); },
             [&](clVector3* v, int size, unsigned short* i, int n) { vbo.setNormalList(v, size, i, n); });
    }
    if (mask & clMeshVBO::ATTR_COLOR) {
        Send(lists.colours, lists, indexed, [&](clColorRGBA* c, int n) { vbo.setColorList(c, n); },
             [&](clColorRGBA* c, int size, unsigned short* i, int n) { vbo.setColorList(c, size, i, n); });
    }
    for (int unit : {0, 2}) {
        if (mask & (clMeshVBO::ATTR_TEXTURE0 << unit)) {
            Send(lists.texCoords, lists, indexed, [&](clVector2* t, int n) { vbo.setTextureList(unit, t, n); },
                 [&](clVector2* t, int size, unsigned short* i, int n) { vbo.setTextureList(unit, t, size, i, n); });
        }
    }
    if (mask & (clMeshVBO::ATTR_TEXTURE0 << 5)) {
        std::vector<clVector4> tangents = nsMeshLists::ComputeTangents(lists, lists.normals);
        Send(tangents, lists, indexed, [&](clVector4* t, int n) { vbo.setTextureList(5, t, n); },
             [&](clVector4* t, int size, unsigned short* i, int n) { vbo.setTextureList(5, t, size, i, n); });
    }
    if (indexed) {
        vbo.setIndexList(lists.indices.data(), static_cast<int>(lists.indices.size()));
    }
    // The index count is right in both modes, since an expanded list has one vertex per index.
    vbo.addPrimitive(2, static_cast<int>(lists.indices.size()));
    vbo.transfer(true);
}

void clDrawPrimitives::setupCombiner() {
    clRenderState& rs = *clRenderState::getInstance();
    stTextureState texture = rs.GetTextureState();
    int unit = -1;
    // The first unit still off after the material's setup is taken. With all units in use the
    // function returns before the push and sets no unit, so unbind has nothing to pop.
    for (int u = 0; u < stTextureState::UNIT_COUNT; ++u) {
        if (texture.unit[u].enable == 0) {
            unit = u;
            break;
        }
    }
    if (unit < 0) {
        return;
    }
    rs.Push();
    // A fixed-function stage works only on an enabled unit with a texture bound, so the diffuse
    // texture is bound although the combiner never reads its texels.
    texture.unit[unit].enable = 1;
    texture.unit[unit].bind_type = GL_TEXTURE_2D;
    texture.unit[unit].bind_id = m_material->textureName[clDrawMaterial::NAME_DIFFUSE];
    texture.unit[unit].tex_env = GL_COMBINE;
    stTextureCombine combine = rs.GetTextureCombineState(unit);
    // The stage puts out the constant times the previous stage's result, for colour and alpha
    // alike: constant 0.5 on 0.8 gives 0.4. draw writes the constant on each call.
    combine.combine_rgb = GL_MODULATE;
    combine.source0_rgb = GL_CONSTANT;
    combine.source1_rgb = GL_PREVIOUS;
    combine.operand0_rgb = GL_SRC_COLOR;
    combine.operand1_rgb = GL_SRC_COLOR;
    combine.combine_alpha = GL_MODULATE;
    combine.source0_alpha = GL_CONSTANT;
    combine.source1_alpha = GL_PREVIOUS;
    combine.operand0_alpha = GL_SRC_ALPHA;
    combine.operand1_alpha = GL_SRC_ALPHA;
    rs.SetTextureCombineState(unit, combine);
    rs.SetTextureState(texture);
    m_combinerUnit = unit;
}

void clDrawPrimitives::bind(bool keepShaderPass, bool colourCombiner) {
    if (m_failed) {
        return;
    }
    // A second bind would overwrite m_savedShaderPass with what the first one had set, and unbind
    // could no longer restore the caller's pass.
    if (m_bound) {
        ReportGraphicsMisuse("clDrawPrimitives::bind: already bound");
        return;
    }
    m_bound = true;
    clDrawManager* const manager = clDrawManager::getInstance();
    m_savedShaderPass = manager != nullptr && manager->isShaderPass();
    if (!keepShaderPass && manager != nullptr) {
        manager->setShaderPass(true);
    }
    m_shader = m_material->setup(1.0f, 0, true);
    m_vbo.setup();
    // Taken after the material's setup, so that going back to it in draw restores the material's
    // blending and not the caller's.
    m_colorAtBind = clRenderState::getInstance()->GetColorState();
    m_translucent = false;
    if (colourCombiner) {
        setupCombiner();
    }
}

bool clDrawPrimitives::checkFrustum_() const {
    clMatrix44f const& modelView = clMatrixStack::getInstance()->GetMatrix(MATRIX_MODELVIEW);
    float const scaleSquared = nsDrawMath::LargestAxisScaleSquared(modelView);
    if (scaleSquared == 0.0f) {
        return false;
    }
    clVector3f const centre(modelView[12], modelView[13], modelView[14]);
    // The square root turns the squared scale into a factor for the radius: axes scaled by 3 give
    // 9, and a radius of 2 becomes 6. With no active view the model counts as visible.
    return clMMVIEW::active == nullptr ||
           clMMVIEW::active->chkFrustum(centre, m_boundRadius * std::sqrt(scaleSquared));
}

void clDrawPrimitives::draw(clVector4f const& colour) {
    draw(clMatrix44f::Identity(), colour);
}

void clDrawPrimitives::draw(clMatrix44f const& world, clVector4f const& colour) {
    if (m_failed) {
        return;
    }
    if (!m_bound) {
        ReportGraphicsMisuse("clDrawPrimitives::draw: not bound");
        return;
    }
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clRenderState& rs = *clRenderState::getInstance();
    // The matrix changes made here last for this draw only; a draw that fails the frustum test
    // reaches PopAll as well.
    ms.PushAll();
    clMatrix44f placed = world;
    if (billboard) {
        ms.MultMatrix(MATRIX_MODEL, TranslationOf(world));
        // The transposed view rotation undoes the view's own, so the model faces the camera. The
        // place is applied before the turn and the rotation and scale of world after it, which is
        // why world is split in two.
        ms.MultTransposeMatrix(MATRIX_MODEL, WithoutTranslation(ms.GetMatrix(MATRIX_VIEW)));
        placed = WithoutTranslation(world);
    }
    ms.MultMatrix(MATRIX_MODEL, placed);
    ms.MultMatrix(MATRIX_MODEL, m_matrix);
    if (checkFrustum_()) {
        // Blending changes only when alpha crosses 1: for alphas 0.5, 0.5 and 1 the first draw
        // switches, the second leaves it and the third restores the colour state from bind. A
        // material that already blends, additively for instance, keeps its own factors.
        if (colour.w < 1.0f && !m_translucent) {
            m_translucent = true;
            stColorState blend = rs.GetColorState();
            if (blend.b.is_color_blend == 0 || (blend.blend_func_src == GL_ONE && blend.blend_func_dst == GL_ZERO)) {
                blend.b.is_color_blend = 1;
                blend.blend_func_src = GL_SRC_ALPHA;
                blend.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
                rs.SetColorState(blend);
            }
        } else if (colour.w >= 1.0f && m_translucent) {
            m_translucent = false;
            rs.SetColorState(m_colorAtBind);
        }
        // Through the program's own setters, so that its cache of sent values stays true.
        if (m_shader != nullptr) {
            m_shader->setModulateAlpha(colour.w);
            // White means no offset: 1 becomes 0, and 0.25 becomes -0.75.
            m_shader->setOffsetColor(colour.x - 1.0f, colour.y - 1.0f, colour.z - 1.0f);
        }
        if (m_combinerUnit >= 0) {
            stTextureCombine combine = rs.GetTextureCombineState(m_combinerUnit);
            combine.color[0] = colour.x;
            combine.color[1] = colour.y;
            combine.color[2] = colour.z;
            combine.color[3] = colour.w;
            rs.SetTextureCombineState(m_combinerUnit, combine);
            // The render state sends combiners with its texture pass only.
            rs.SetTextureState(rs.GetTextureState());
        }
        rs.Setup();
        ms.SetRenderMatrix();
        m_vbo.draw(-1);
    }
    ms.PopAll();
}

void clDrawPrimitives::unbind() {
    if (m_failed || !m_bound) {
        return;
    }
    m_bound = false;
    clRenderState& rs = *clRenderState::getInstance();
    // Only setupCombiner pushes the render state, and only when it found a unit, so the unit
    // number also tells whether there is a level to pop. The pop comes first so that the cancel
    // calls work on the level the material was set up on.
    if (m_combinerUnit >= 0) {
        rs.Pop();
        m_combinerUnit = -1;
    }
    m_vbo.cancel();
    m_material->cancel(false);
    if (clDrawManager* const manager = clDrawManager::getInstance()) {
        if (manager->getCurrentMaterial() != nullptr) {
            manager->cancelCurrentMaterial();
        }
        manager->setShaderPass(m_savedShaderPass);
        if (!m_savedShaderPass && manager->getCurrentProgram() != nullptr) {
            manager->releaseProgram();
        }
    }
    m_shader = nullptr;
    clMeshVBO::forcibly_cancel();
}

clDrawMotion* clDrawPrimitives::createMotion(char const* motionPath, float frame, float speed) {
    // The caller owns the motion and hands it back to destroyMotion. It is created even where
    // motions are not allowed; setupMotion then ignores it.
    return new clDrawMotion(m_motionNodes, motionPath, frame, speed);
}

void clDrawPrimitives::destroyMotion(clDrawMotion* motion) {
    delete motion;
}

void clDrawPrimitives::setupMotion(clDrawMotion const* motion) {
    if (motion == nullptr || !m_motionAllowed) {
        return;
    }
    MDLTransform t;
    // Entry 0 is the first name build kept for the mesh's node. Its transform replaces the matrix
    // instead of adding to it; when none is had, the previous matrix stays.
    if (motion->getTransform(0, &t)) {
        m_matrix = nsDrawMath::TransformMatrix(t.scale, t.rotation, t.translation);
    }
}
