/*
 * Keeps a pose per node, blends motions into it and turns it into the local matrix and into
 * skinning matrices. The order matters: any number of setMotion calls change only the pose,
 * effectMotion then writes the local matrix, and setBone reads the bone's model matrix, which is
 * current only once the bone and all its ancestors have had effectMotion.
 */
#include "draw/clDrawNodeAnim.h"

#include "draw/clDrawMeshAnim.h"

#include <cmath>
#include <cstring>

clDrawNodeAnim::clDrawNodeAnim(clDrawObject* object, clDrawNode* parent, MDLNode const& source, bool animated)
    : clDrawNode(object, parent, source, animated) {
    if (object == nullptr || !source) {
        return;
    }
    m_restMatrix = nsDrawMath::TransformMatrix(source.scale(), source.rotation(), source.translation());
    nsDrawMath::InvertMatrix(m_restMatrix, m_inverseRestMatrix);
    clMatrix44f const bind =
        nsDrawMath::TransformMatrix(source.bindScale(), source.bindRotation(), source.bindTranslation());
    nsDrawMath::InvertMatrix(bind, m_inverseBindMatrix);
    // The pose starts at rest, so effectMotion without any motion gives the rest position.
    m_poseRotation = nsDrawMath::RotationQuaternion(source.rotation());
    m_poseScale = source.scale();
    m_poseTranslation = source.translation();
}

void clDrawNodeAnim::setMotion(float weight) {
    MDLTransform rest;
    rest.scale = m_source.scale();
    rest.rotation = m_source.rotation();
    rest.translation = m_source.translation();
    setMotion(rest, weight);
}

void clDrawNodeAnim::setMotion(MDLTransform const& target, float weight) {
    // Written as a negation so that a NaN weight is turned away too.
    if (!(weight > 0.0f)) {
        return;
    }
    nsDrawMath::stQuaternion const q = nsDrawMath::RotationQuaternion(target.rotation);
    if (weight >= 1.0f) {
        m_poseRotation = q;
        m_poseScale = target.scale;
        m_poseTranslation = target.translation;
        return;
    }
    nsDrawMath::stQuaternion& p = m_poseRotation;
    float const d = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
    // With d exactly 1 or -1, unit quaternions describe the same rotation and there is nothing to
    // blend. Scale and translation are still blended below.
    if (1.0f - d * d != 0.0f) {
        // Normalised linear blend along the shorter arc, with one Newton step on 1/sqrt.
        float const keep = (d < 0.0f ? -1.0f : 1.0f) * (1.0f - weight);
        nsDrawMath::stQuaternion b;
        b.w = q.w * weight + p.w * keep;
        b.x = q.x * weight + p.x * keep;
        b.y = q.y * weight + p.y * keep;
        b.z = q.z * weight + p.z * keep;
        float const n = b.w * b.w + b.x * b.x + b.y * b.y + b.z * b.z;
        // If the blend cancels out or overflows, the old rotation stays rather than being divided
        // by zero.
        if (n > 0.0f && std::isfinite(n)) {
            float r = 1.0f / std::sqrt(n);
            r = r * (3.0f - n * r * r) * 0.5f;
            p.w = b.w * r;
            p.x = b.x * r;
            p.y = b.y * r;
            p.z = b.z * r;
        }
    }
    // Moves by a fraction of the remaining distance: from 10 towards 20 with weight 0.25 gives
    // 12.5.
    auto blend = [weight](clVector3f& value, clVector3f const& to) {
        value.x += (to.x - value.x) * weight;
        value.y += (to.y - value.y) * weight;
        value.z += (to.z - value.z) * weight;
    };
    blend(m_poseScale, target.scale);
    blend(m_poseTranslation, target.translation);
}

// Overwrites the local matrix, so anything written through getMatrix() before this call is lost.
void clDrawNodeAnim::effectMotion() {
    m_matrix = nsDrawMath::PoseMatrix(m_poseRotation, m_poseScale, m_poseTranslation);
}

void clDrawNodeAnim::setBone(clDrawNodeAnim const* bone, int boneIndex) {
    if (bone == nullptr) {
        return;
    }
    clMatrix44f boneModel;
    bone->getModelMatrix(&boneModel);
    // A vertex goes through this node's rest matrix, the bone's inverse bind matrix, the bone's
    // current model matrix and this node's inverse rest matrix, in that order.
    clMatrix44f skin = nsDrawMath::AffineProduct(m_inverseRestMatrix, boneModel);
    skin = nsDrawMath::AffineProduct(skin, bone->m_inverseBindMatrix);
    skin = nsDrawMath::AffineProduct(skin, m_restMatrix);
    for (auto const& mesh : m_meshes) {
        if (auto* const skinned = dynamic_cast<clDrawMeshAnim*>(mesh.get())) {
            skinned->setBone(skin.data(), boneIndex);
        }
    }
}

// The caller provides room for 16 floats.
void clDrawNodeAnim::getModelMatrix(float* out) const {
    if (out == nullptr) {
        return;
    }
    clMatrix44f model;
    clDrawNode::getModelMatrix(&model);
    std::memcpy(out, model.data(), 16 * sizeof(float));
}
