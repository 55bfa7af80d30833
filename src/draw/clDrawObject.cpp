/*
 * Loads a model file, builds its materials and node tree, and drives drawing and animation of the
 * whole object. While the tree is built, each node calls back into link(), which fills the named
 * lists and the bone links that look-ups, motions and skinning use later. A draw call puts the
 * object's transform on the matrix stack and hands over to the top nodes, which recurse from
 * there. For animation, setMotion blends into the node poses, and effectMotion afterwards turns
 * them into matrices.
 */
#include "draw/clDrawObject.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNodeAnim.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"

#include <cstring>
#include <string>

namespace {

// The directory of a model path, up to and including its last '/'; empty without one.
std::string DirectoryOf(char const* path) {
    // "a/b/c.mdl" gives "a/b/"; a null path is treated as an empty one.
    std::string const text(path != nullptr ? path : "");
    std::size_t const slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// The part of a name after its last '.', or the whole name.
char const* LastPart(char const* name) {
    // "car.door" gives "door"; a name that ends in a dot gives an empty string.
    char const* const dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : name;
}

// Linear, case-sensitive search in which the first match wins; the lists are in link order,
// children before parents. With lastPartOnly only the entry's name is shortened, so a searched
// name that contains a dot can never match.
clDrawNode* FindIn(std::vector<clDrawNamedNode> const& list, char const* name, bool lastPartOnly) {
    if (name == nullptr) {
        return nullptr;
    }
    for (clDrawNamedNode const& entry : list) {
        if (entry.name == nullptr) {
            continue;
        }
        char const* const compared = lastPartOnly ? LastPart(entry.name) : entry.name;
        if (std::strcmp(compared, name) == 0) {
            return entry.node;
        }
    }
    return nullptr;
}

// Changes only the four colour components; the rest of the colour state, such as blending, is
// written back as it was read.
void SetWhiteColour() {
    clRenderState& renderState = *clRenderState::getInstance();
    stColorState colour = renderState.GetColorState();
    colour.color[0] = colour.color[1] = colour.color[2] = colour.color[3] = 1.0f;
    renderState.SetColorState(colour);
}

}  // namespace

clDrawObject::clDrawObject(char const* path, bool animated, bool objectFlag, bool environmentFlag,
                           enCourseId course) {
    // Building an object can take long: the cabinet gets its servicing turn first.
    clMMTEXCTRL::ServiceDuringLoad();
    std::string const directory = DirectoryOf(path);
    m_model = std::make_unique<clModel>(path);
    m_root = m_model->getRoot();
    // Without a root the lists stay empty, so the draw loops and look-ups simply find nothing to
    // do.
    if (!m_root) {
        return;
    }
    if (animated) {
        m_flags |= FLAG_ANIMATED;
    }
    int32_t const materialCount = m_root.materialCount();
    for (int32_t i = 0; i < materialCount; ++i) {
        MDLMaterial const record = m_root.material(i);
        if (record.flags() & MDLMaterial::FLAG_ANIMATED) {
            m_materials.push_back(std::make_unique<clDrawMaterialEx>(directory.c_str(), m_root, record, objectFlag,
                                                                     environmentFlag, course));
        } else {
            m_materials.push_back(std::make_unique<clDrawMaterial>(directory.c_str(), m_root, record, objectFlag,
                                                                   environmentFlag, course));
        }
    }
    int32_t const boneCount = m_root.boneLinkCount();
    // Both arrays get their full size before any node exists, because link() fills them by index.
    // For an object that is not animated they stay empty, and link() binds no bones.
    if (animated && boneCount > 0) {
        m_boneLinks.resize(static_cast<std::size_t>(boneCount));
        m_boneRecords.resize(static_cast<std::size_t>(boneCount));
        for (int32_t i = 0; i < boneCount; ++i) {
            m_boneRecords[static_cast<std::size_t>(i)] = m_root.boneLink(i);
            m_boneLinks[static_cast<std::size_t>(i)].boneIndex = m_boneRecords[static_cast<std::size_t>(i)].boneIndex;
        }
    }
    // Must come after m_root and the bone records are set: the node constructors call link(),
    // which reads both. Each top node builds its whole subtree before the next one starts.
    uint32_t const nodeCount = m_root.topNodeCount();
    for (uint32_t i = 0; i < nodeCount; ++i) {
        MDLNode const record = m_root.topNode(i);
        if (animated) {
            m_nodes.push_back(std::make_unique<clDrawNodeAnim>(this, nullptr, record, true));
        } else {
            m_nodes.push_back(std::make_unique<clDrawNode>(this, nullptr, record, false));
        }
    }
}

// The named lists point at names inside the model file and at nodes owned by m_nodes, so the model
// is released last.
clDrawObject::~clDrawObject() {
    m_nodes.clear();
    m_materials.clear();
    m_boneLinks.clear();
    m_namedNodes.clear();
    m_motionNodes.clear();
    m_model.reset();
}

void clDrawObject::link(MDLNode const& source, clDrawNode* node) {
    if (!m_root) {
        return;
    }
    // Only the first record that refers to this node is taken, so a node appears at most once in
    // each list, even if the file gives it several names.
    for (int32_t i = 0; i < m_root.namedNodeCount(); ++i) {
        stMDLNamedNode const entry = m_root.namedNode(i);
        if (entry.node == source) {
            m_namedNodes.push_back({entry.name, node});
            break;
        }
    }
    // The position in m_motionNodes is the index by which setMotion() asks for a transform, so the
    // list must keep its order after a motion has been created from it.
    for (int32_t i = 0; i < m_root.namedNode2Count(); ++i) {
        stMDLNamedNode const entry = m_root.namedNode2(i);
        if (entry.node == source) {
            m_motionNodes.push_back({entry.name, node});
            break;
        }
    }
    // No break here: one node may be skinned by several bones, and one bone may serve several
    // skinned nodes. A node skinned by three bones fills skinnedNode in three links.
    for (std::size_t i = 0; i < m_boneRecords.size(); ++i) {
        if (m_boneRecords[i].skinnedNode == source) {
            m_boneLinks[i].skinnedNode = node;
        }
        if (m_boneRecords[i].boneNode == source) {
            m_boneLinks[i].boneNode = node;
        }
    }
}

clDrawNode* clDrawObject::getTopNode(int i) const {
    return (i >= 0 && i < getNodeCount()) ? m_nodes[static_cast<std::size_t>(i)].get() : nullptr;
}

clDrawMaterial* clDrawObject::getMaterial(int index) const {
    return (index >= 0 && index < getMaterialCount()) ? m_materials[static_cast<std::size_t>(index)].get() : nullptr;
}

void clDrawObject::update() {
    for (auto const& material : m_materials) {
        // The flag on the material decides, so materials without animation cost one test per
        // frame.
        if (material->flags & clDrawMaterial::FLAG_ANIMATED) {
            material->update();
        }
    }
}

void clDrawObject::clearMaterialAnim() {
    for (auto const& material : m_materials) {
        if (material->flags & clDrawMaterial::FLAG_ANIMATED) {
            material->clear();
        }
    }
}

// Multiplies onto the current model matrix, so the caller must have pushed it before and must pop
// it afterwards.
void clDrawObject::applyObjectTransform(bool useMatrix) {
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    if (billboard) {
        // The view matrix without its translation is the camera's rotation, and the transpose of a
        // rotation is its inverse. Multiplied by the view later, the two cancel and the object
        // faces the camera.
        clMatrix44f rotation = matrices.GetMatrix(MATRIX_VIEW);
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        if (useMatrix) {
            clMatrix44f translation = clMatrix44f::Identity();
            translation[12] = m_matrix[12];
            translation[13] = m_matrix[13];
            translation[14] = m_matrix[14];
            clMatrix44f local = m_matrix;
            local[12] = local[13] = local[14] = 0.0f;
            // The matrix is split so that the camera's rotation is undone about the object's own
            // position. With the translation placed after the transposed rotation, the position
            // itself would swing around as the camera turns. The object's own rotation and scale
            // come last and therefore act relative to the screen.
            matrices.MultMatrix(MATRIX_MODEL, translation);
            matrices.MultTransposeMatrix(MATRIX_MODEL, rotation);
            matrices.MultMatrix(MATRIX_MODEL, local);
        } else {
            matrices.MultTransposeMatrix(MATRIX_MODEL, rotation);
        }
    } else if (useMatrix) {
        matrices.MultMatrix(MATRIX_MODEL, m_matrix);
    }
}

// Pairs with endDrawPass(), which pops the matrix pushed here. The shader pass is started only
// when no program is in use already.
void clDrawObject::beginDrawPass() {
    if (GetGLUseProgram() == 0 && GetUseShaderFlag()) {
        if (clDrawManager* const manager = clDrawManager::getInstance()) {
            manager->setShaderPass(true);
        }
    }
    clMatrixStack::getInstance()->PushMatrix(MATRIX_MODEL);
}

void clDrawObject::endDrawPass() {
    clMatrixStack::getInstance()->PopMatrix(MATRIX_MODEL);
    if (clDrawManager* const manager = clDrawManager::getInstance()) {
        // The switch is read again here, so it must not change during a pass: turned off in
        // between, a shader pass that was started would not be ended here.
        if (GetUseShaderFlag()) {
            manager->setShaderPass(false);
            manager->releaseProgram();
        }
        manager->cancelCurrentMaterial();
    }
    clMeshVBO::forcibly_cancel();
}

// The object's alpha and offset colour are read at the time of the call, so the owner must set
// them before it. Top nodes have no parent and get parentVisible as true.
void clDrawObject::draw(bool queueTranslucent, bool useMatrix, bool /*unused*/) {
    beginDrawPass();
    applyObjectTransform(useMatrix);
    SetWhiteColour();
    for (auto const& node : m_nodes) {
        node->draw(queueTranslucent, alpha, offsetColor, true);
    }
    endDrawPass();
}

void clDrawObject::drawAlpha(bool useMatrix) {
    beginDrawPass();
    applyObjectTransform(useMatrix);
    SetWhiteColour();
    for (auto const& node : m_nodes) {
        // This walk takes only the offset colour; the object's alpha member is not handed down.
        node->drawAlpha(offsetColor);
    }
    endDrawPass();
}

void clDrawObject::drawShadow(float offsetY, float offsetZ) {
    clRenderState& renderState = *clRenderState::getInstance();
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    // Saves the render state, since the shadow settings below must not reach whatever is drawn
    // next; the Pop at the end restores it.
    renderState.Push();
    matrices.PushMatrix(MATRIX_MODEL);
    // The offset is put into the matrix only while applyObjectTransform() reads it. The stack then
    // holds the product and the owner's matrix gets its saved values back, which avoids the
    // rounding that subtracting the offset could leave. With a height of 2.0 and an offset of 0.5
    // the object is drawn at 2.5 and keeps 2.0. The offset is added to the translation, so it does
    // not turn with the object.
    float const savedY = m_matrix[13];
    float const savedZ = m_matrix[14];
    m_matrix[13] += offsetY;
    m_matrix[14] += offsetZ;
    applyObjectTransform(true);
    m_matrix[13] = savedY;
    m_matrix[14] = savedZ;

    stWriteState write = renderState.GetWriteState();
    // Front faces are culled, so the back faces form the shadow. Depth is tested and written,
    // while alpha test, blending, texture and lighting are off: only the shape counts.
    write.b.is_cull = 1;
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.cull_face = GL_FRONT;
    write.shade_model = GL_FLAT;
    renderState.SetWriteState(write);
    stColorState colour = renderState.GetColorState();
    colour.b.is_color_blend = 0;
    colour.color[0] = colour.color[1] = colour.color[2] = colour.color[3] = 1.0f;
    renderState.SetColorState(colour);
    stTextureState texture = renderState.GetTextureState();
    texture.unit[0].enable = 0;
    renderState.SetTextureState(texture);
    if (renderState.GetLightState().b.is_lighting) {
        renderState.SetLighting(false);
    }
    // Comes after the last state change and before the first mesh, so that the meshes are drawn
    // with the complete set.
    renderState.Setup();

    for (auto const& node : m_nodes) {
        node->drawShadow(true);
    }
    matrices.PopMatrix(MATRIX_MODEL);
    clMeshVBO::forcibly_cancel();
    renderState.Pop();
}

void clDrawObject::drawMeshOnly(float offsetY, float offsetZ) {
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_MODEL);
    // Same temporary shift as in drawShadow(). No render state is set or saved here, so the meshes
    // are drawn with whatever the caller has set up.
    float const savedY = m_matrix[13];
    float const savedZ = m_matrix[14];
    m_matrix[13] += offsetY;
    m_matrix[14] += offsetZ;
    applyObjectTransform(true);
    m_matrix[13] = savedY;
    m_matrix[14] = savedZ;
    for (auto const& node : m_nodes) {
        node->drawMeshOnly(true);
    }
    matrices.PopMatrix(MATRIX_MODEL);
    clMeshVBO::forcibly_cancel();
}

clDrawNode* clDrawObject::getNamedNode(char const* name) {
    return FindIn(m_namedNodes, name, false);
}

clDrawNode const* clDrawObject::getNamedNode(char const* name) const {
    return FindIn(m_namedNodes, name, false);
}

clDrawNode* clDrawObject::getNamedNode2(char const* name) {
    return FindIn(m_namedNodes, name, true);
}

clDrawNode const* clDrawObject::getNamedNode2(char const* name) const {
    return FindIn(m_namedNodes, name, true);
}

// The pointer leads into the node and is valid as long as this object lives; a null means no such
// name. For an animated node in the motion list, the next effectMotion() overwrites what is
// written through it.
clMatrix44f* clDrawObject::getMatrix(char const* name) {
    clDrawNode* const node = getNamedNode(name);
    return node != nullptr ? node->getMatrix() : nullptr;
}

clMatrix44f* clDrawObject::getMatrix2(char const* name) {
    clDrawNode* const node = getNamedNode2(name);
    return node != nullptr ? node->getMatrix() : nullptr;
}

// Searches the motion nodes, a separate list from the one behind getNamedNode(), so a name found
// by one may be unknown to the other.
clDrawNode* clDrawObject::getNode(char const* name) {
    return FindIn(m_motionNodes, name, false);
}

clDrawNode* clDrawObject::getNode2(char const* name) {
    return FindIn(m_motionNodes, name, true);
}

clDrawMotion* clDrawObject::createMotion(char const* motionPath, float frame, float speed) {
    return new clDrawMotion(m_motionNodes, motionPath, frame, speed);
}

// Uses no member of the object, and a null motion is harmless, as delete ignores it.
void clDrawObject::destroyMotion(clDrawMotion* motion) {
    delete motion;
}

void clDrawObject::setMotion(clDrawMotion* motion) {
    setMotion(motion, 1.0f);
}

// Calls accumulate in the poses, so their order matters: a first motion with weight 1 and a second
// with 0.25 leave translations at three quarters of the first and one quarter of the second.
// Nothing moves on screen until effectMotion() runs.
void clDrawObject::setMotion(clDrawMotion* motion, float weight) {
    if (!isAnimated() || motion == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_motionNodes.size(); ++i) {
        // Entries that are not animated nodes are skipped without closing the gap, which keeps i
        // in step with the motion's own numbering.
        auto* const node = dynamic_cast<clDrawNodeAnim*>(m_motionNodes[i].node);
        if (node == nullptr) {
            continue;
        }
        MDLTransform transform;
        if (motion->getTransform(static_cast<int>(i), &transform)) {
            node->setMotion(transform, weight);
        } else {
            // A node for which the motion has no transform is blended towards its rest pose, so
            // what an earlier motion left there fades out instead of sticking.
            node->setMotion(weight);
        }
    }
}

void clDrawObject::effectMotion() {
    if (!isAnimated()) {
        return;
    }
    // All local matrices are written before any skinning. A bone's model matrix is built through
    // its ancestors, so a single combined loop would mix new matrices with those of the previous
    // pose.
    for (clDrawNamedNode const& entry : m_motionNodes) {
        if (auto* const node = dynamic_cast<clDrawNodeAnim*>(entry.node)) {
            node->effectMotion();
        }
    }
    for (stBoneLink const& link : m_boneLinks) {
        auto* const skinned = dynamic_cast<clDrawNodeAnim*>(link.skinnedNode);
        auto const* const bone = dynamic_cast<clDrawNodeAnim const*>(link.boneNode);
        // A link with either side unbound is skipped, and its meshes receive no matrix for that
        // bone.
        if (skinned != nullptr && bone != nullptr) {
            skinned->setBone(bone, link.boneIndex);
        }
    }
}
