#pragma once

#include "draw/DrawMath.h"
#include "draw/MDLNode.h"
#include "draw/MDLTransform.h"
#include "draw/clDrawNode.h"

// A node of an animated object: a pose (rotation, scale, translation) that motions blend into,
// the rest and bind matrices needed for skinning, and the skinning matrices it hands to its
// meshes. Never culled.
class clDrawNodeAnim : public clDrawNode {
public:
    clDrawNodeAnim(clDrawObject* object, clDrawNode* parent, MDLNode const& source, bool animated);
    ~clDrawNodeAnim() override = default;

    bool checkFrustum() override { return true; }

    // Blends the pose towards the rest pose or towards target by weight (0: nothing, 1: all of it).
    void setMotion(float weight);
    void setMotion(MDLTransform const& target, float weight);
    // The local matrix from the pose.
    void effectMotion();
    // Skinning matrices of bone boneIndex for this node's meshes, from the bone's current pose.
    void setBone(clDrawNodeAnim const* bone, int boneIndex);
    void getModelMatrix(float* out) const;
    using clDrawNode::getModelMatrix;

    nsDrawMath::stQuaternion const& getPoseRotation() const { return m_poseRotation; }
    clVector3f const& getPoseScale() const { return m_poseScale; }
    clVector3f const& getPoseTranslation() const { return m_poseTranslation; }
    clMatrix44f const& getRestMatrix() const { return m_restMatrix; }
    clMatrix44f const& getInverseRestMatrix() const { return m_inverseRestMatrix; }
    clMatrix44f const& getInverseBindMatrix() const { return m_inverseBindMatrix; }

private:
    clMatrix44f m_restMatrix = clMatrix44f::Identity();
    clMatrix44f m_inverseRestMatrix = clMatrix44f::Identity();
    clMatrix44f m_inverseBindMatrix = clMatrix44f::Identity();
    nsDrawMath::stQuaternion m_poseRotation;
    clVector3f m_poseScale{1.0f, 1.0f, 1.0f};
    clVector3f m_poseTranslation;
};
