/*
 * Draws rigid meshes, testing the bounding sphere against the view before either queueing or
 * drawing. The test uses the matrix stack's current model-view, so the caller must set that first.
 */
#include "draw/clDrawMeshNorm.h"

#include "draw/DrawMath.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clMMVIEW.h"
#include "graphics/clMatrixStack.h"
#include "graphics/mesh/clMeshVBO.h"

#include <cmath>

namespace {

// Whether the mesh's bounding sphere, under the current model-view, meets the active view. Without
// an active view nothing is culled.
bool MeshVisible(clVector3f const& centre, float radius) {
    clMatrix44f const& modelView = clMatrixStack::getInstance()->GetMatrix(MATRIX_MODELVIEW);
    float const scaleSquared = nsDrawMath::LargestAxisScaleSquared(modelView);
    // A zero scale collapses the mesh to nothing visible, even without an active view.
    if (scaleSquared == 0.0f) {
        return false;
    }
    if (clMMVIEW::active == nullptr) {
        return true;
    }
    clVector3f const viewCentre = nsDrawMath::TransformPoint(modelView, centre);
    // The largest axis scale keeps the sphere around a stretched mesh: a squared scale of 9 turns
    // radius 2 into 6.
    return clMMVIEW::active->chkFrustum(viewCentre, std::sqrt(scaleSquared) * radius);
}

}  // namespace

void clDrawMeshNorm::draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor) {
    // Written as a negation so that a NaN alpha is rejected too.
    if (!(alpha > 0.0f) || m_material == nullptr) {
        return;
    }
    if (!MeshVisible(m_boundCentre, m_boundRadius)) {
        return;
    }
    clDrawManager* const manager = clDrawManager::getInstance();
    if (queueTranslucent && m_material->isTranslucent() && manager != nullptr) {
        manager->cancelCurrentMaterial();
        manager->addAlphaMesh(this, offsetColor, alpha, GetMaterialMask());
        return;
    }
    drawWithMaterial(alpha, offsetColor, (m_vbo.getAttribute() & clMeshVBO::ATTR_COLOR) != 0);
}
