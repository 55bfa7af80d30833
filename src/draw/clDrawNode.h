#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "draw/MDLNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class clDrawMesh;
class clDrawObject;

// One node of a drawable object's tree: the rest matrix from the model file, the current local
// matrix (owners move wheels and doors by writing it), a bounding sphere, its meshes and its
// children. Drawn recursively through the matrix stack and culled per node against the active
// view.
class clDrawNode {
public:
    static constexpr std::uint32_t FLAG_VISIBLE = 0x1;
    static constexpr std::uint32_t FLAG_HAS_MESHES = 0x2;  // this node or one below it

    // Builds the node's meshes and children and links it into the object's lists last. A null
    // object or record leaves the node empty and unlinked.
    clDrawNode(clDrawObject* object, clDrawNode* parent, MDLNode const& source, bool animated);
    virtual ~clDrawNode();
    clDrawNode(clDrawNode const&) = delete;
    clDrawNode& operator=(clDrawNode const&) = delete;

    clMatrix44f* getMatrix() { return &m_matrix; }
    clMatrix44f const* getMatrix() const { return &m_matrix; }
    clMatrix44f* getBaseMatrix() { return &m_baseMatrix; }
    // The node's matrix in the object's model space: the parent's model matrix times the local one.
    void getModelMatrix(clMatrix44f* out) const;
    void getModelPosition(clVector3f* out) const;

    void draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor, bool parentVisible);
    void drawShadow(bool parentVisible);
    void drawMeshOnly(bool parentVisible);
    void drawAlpha(clVector3f const& offsetColor);

    // Whether the node's bounding sphere meets the active view under the current model-view.
    virtual bool checkFrustum();

    MDLNode const& getSource() const { return m_source; }
    clDrawNode* getParent() const { return m_parent; }
    std::uint32_t getFlags() const { return m_flags; }
    // Sets (on) or clears the given flag bits; owners show and hide optional parts this way.
    void setFlags(std::uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    int getMeshCount() const { return static_cast<int>(m_meshes.size()); }
    clDrawMesh* getMesh(int i) const;
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    clDrawNode* getChild(int i) const;
    clVector3f const& getBoundCentre() const { return m_boundCentre; }
    float getBoundRadius() const { return m_boundRadius; }

protected:
    MDLNode m_source;
    clDrawNode* m_parent = nullptr;
    std::uint32_t m_flags = 0;
    clMatrix44f m_baseMatrix = clMatrix44f::Identity();
    clMatrix44f m_matrix = clMatrix44f::Identity();
    clVector3f m_boundCentre;
    float m_boundRadius = 0.0f;
    std::vector<std::unique_ptr<clDrawMesh>> m_meshes;
    std::vector<std::unique_ptr<clDrawNode>> m_children;

private:
    enum class enPass { SHADOW, MESH_ONLY };
    void drawGeometry(enPass pass, bool parentVisible);
};
