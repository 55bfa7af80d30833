/*
 * Builds a tree of nodes from model records and draws it recursively. Each walk pushes the model
 * matrix, multiplies in the node's local matrix (draw only does so while GetCalcPostureMatrix is
 * on), draws the node's own meshes, then its children, and pops, so a child is placed relative to
 * its parent. A flag gathered from the leaves upwards during construction lets the walks skip
 * branches without meshes. Outside drawing, model-space matrices come from following the parent
 * pointers instead of the stack.
 */
#include "draw/clDrawNode.h"

#include "draw/DrawMath.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawMeshAnim.h"
#include "draw/clDrawMeshNorm.h"
#include "draw/clDrawNodeAnim.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "graphics/clMatrixStack.h"

#include <cmath>

clDrawNode::clDrawNode(clDrawObject* object, clDrawNode* parent, MDLNode const& source, bool animated)
    : m_source(source), m_parent(parent) {
    // A node left empty here has no flag set, so every draw walk returns from it at once.
    if (object == nullptr || !source) {
        return;
    }
    if (source.nodeFlag() != 0) {
        m_flags |= FLAG_VISIBLE;
    }
    m_baseMatrix = nsDrawMath::TransformMatrix(source.scale(), source.rotation(), source.translation());
    m_matrix = m_baseMatrix;
    m_boundCentre = source.boundCentre();
    m_boundRadius = source.boundRadius() * (animated ? 2.0f : 1.0f);

    uint32_t const meshCount = source.meshCount();
    for (uint32_t i = 0; i < meshCount; ++i) {
        MDLMesh const record = source.mesh(i);
        if (animated) {
            m_meshes.push_back(std::make_unique<clDrawMeshAnim>(object, record));
        } else {
            m_meshes.push_back(std::make_unique<clDrawMeshNorm>(object, record));
        }
    }
    if (meshCount > 0) {
        m_flags |= FLAG_HAS_MESHES;
    }
    uint32_t const childCount = source.childCount();
    for (uint32_t i = 0; i < childCount; ++i) {
        MDLNode const record = source.child(i);
        std::unique_ptr<clDrawNode> child;
        if (animated) {
            child = std::make_unique<clDrawNodeAnim>(object, this, record, animated);
        } else {
            child = std::make_unique<clDrawNode>(object, this, record, animated);
        }
        // The child is complete at this point, its own descendants included, so testing the direct
        // children is enough to carry the flag up the whole tree.
        if (child->m_flags & FLAG_HAS_MESHES) {
            m_flags |= FLAG_HAS_MESHES;
        }
        m_children.push_back(std::move(child));
    }
    // The children linked themselves in their own constructors, so the object's lists hold a child
    // before its parent. For an animated node the derived part does not exist yet: link() may
    // store the pointer but must not use it as a clDrawNodeAnim.
    object->link(source, this);
}

clDrawNode::~clDrawNode() {
    m_meshes.clear();
    m_children.clear();
}

clDrawMesh* clDrawNode::getMesh(int i) const {
    return (i >= 0 && i < getMeshCount()) ? m_meshes[static_cast<std::size_t>(i)].get() : nullptr;
}

clDrawNode* clDrawNode::getChild(int i) const {
    return (i >= 0 && i < getChildCount()) ? m_children[static_cast<std::size_t>(i)].get() : nullptr;
}

// Recurses up to the top node, whose parent is null, so the cost grows with the depth. The
// object's world matrix is not part of the result.
void clDrawNode::getModelMatrix(clMatrix44f* out) const {
    if (out == nullptr) {
        return;
    }
    if (m_parent == nullptr) {
        *out = m_matrix;
        return;
    }
    clMatrix44f parentMatrix;
    m_parent->getModelMatrix(&parentMatrix);
    *out = MultiplyMatrix(parentMatrix, m_matrix);
}

void clDrawNode::getModelPosition(clVector3f* out) const {
    if (out == nullptr) {
        return;
    }
    clMatrix44f model;
    getModelMatrix(&model);
    *out = clVector3f(model[12], model[13], model[14]);
}

// Reads the model-view from the stack, so the node's own matrix must already be multiplied in.
// Without an active view the sphere counts as visible.
bool clDrawNode::checkFrustum() {
    clMatrix44f const& modelView = clMatrixStack::getInstance()->GetMatrix(MATRIX_MODELVIEW);
    clVector3f const centre = nsDrawMath::TransformPoint(modelView, m_boundCentre);
    if (GetCalcPostureMatrix()) {
        // The radius grows with the largest axis scale: a squared scale of 4 and a radius of 3
        // test a sphere of radius 6. A scale of zero leaves nothing to see, and the node is culled
        // even without a view.
        float const scaleSquared = nsDrawMath::LargestAxisScaleSquared(modelView);
        if (scaleSquared == 0.0f) {
            return false;
        }
        return clMMVIEW::active == nullptr || clMMVIEW::active->chkFrustum(centre, std::sqrt(scaleSquared) * m_boundRadius);
    }
    return clMMVIEW::active == nullptr || clMMVIEW::active->chkFrustumX2(centre, m_boundRadius * m_boundRadius);
}

void clDrawNode::draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor, bool parentVisible) {
    if ((m_flags & FLAG_HAS_MESHES) == 0) {
        return;
    }
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_MODEL);
    if (GetCalcPostureMatrix()) {
        matrices.MultMatrix(MATRIX_MODEL, m_matrix);
    }
    bool const visible = (m_flags & FLAG_VISIBLE) != 0;
    if (visible && parentVisible && checkFrustum()) {
        for (auto const& mesh : m_meshes) {
            mesh->draw(queueTranslucent, alpha, offsetColor);
        }
    }
    for (auto const& child : m_children) {
        // Passes this node's own flag, not combined with parentVisible. A hidden node thus
        // suppresses its own meshes and those of its direct children; a grandchild depends on its
        // own flag and its parent's.
        child->draw(queueTranslucent, alpha, offsetColor, visible);
    }
    matrices.PopMatrix(MATRIX_MODEL);
}

// Shared walk of the two geometry passes. Unlike draw(), it applies the local matrix whatever the
// posture switch says, and it does not cull.
void clDrawNode::drawGeometry(enPass pass, bool parentVisible) {
    if ((m_flags & FLAG_HAS_MESHES) == 0) {
        return;
    }
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_MODEL);
    matrices.MultMatrix(MATRIX_MODEL, m_matrix);
    bool const visible = (m_flags & FLAG_VISIBLE) != 0;
    if (visible && parentVisible) {
        for (auto const& mesh : m_meshes) {
            if (pass == enPass::SHADOW) {
                mesh->drawShadow();
            } else {
                mesh->drawMeshOnly();
            }
        }
    }
    for (auto const& child : m_children) {
        child->drawGeometry(pass, visible);
    }
    matrices.PopMatrix(MATRIX_MODEL);
}

void clDrawNode::drawShadow(bool parentVisible) {
    drawGeometry(enPass::SHADOW, parentVisible);
}

void clDrawNode::drawMeshOnly(bool parentVisible) {
    drawGeometry(enPass::MESH_ONLY, parentVisible);
}

void clDrawNode::drawAlpha(clVector3f const& offsetColor) {
    if ((m_flags & FLAG_HAS_MESHES) == 0) {
        return;
    }
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_MODEL);
    matrices.MultMatrix(MATRIX_MODEL, m_matrix);
    // Only the node's own flag counts in this walk; no parent visibility is handed down.
    if ((m_flags & FLAG_VISIBLE) != 0 && checkFrustum()) {
        for (auto const& mesh : m_meshes) {
            mesh->drawAlpha(offsetColor);
        }
    }
    for (auto const& child : m_children) {
        child->drawAlpha(offsetColor);
    }
    matrices.PopMatrix(MATRIX_MODEL);
}
