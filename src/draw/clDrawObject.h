#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "draw/MDLNode.h"
#include "draw/MDLRoot.h"
#include "draw/clDrawNamedNode.h"
#include "draw/enCourseId.h"

#include <cstdint>
#include <memory>
#include <vector>

class clDrawMaterial;
class clDrawMotion;
class clDrawNode;
class clModel;

// One drawable instance of a model file: its materials, its node tree with the meshes, the named
// nodes for look-ups and motion binding, and for animated objects the bone links of skinning. Its
// owner writes the world matrix (and alpha or offset colour), calls update() once per frame,
// applies motions and draws it; translucent meshes can go into the draw manager's queue.
// Main thread only.
class clDrawObject {
public:
    static constexpr std::uint32_t FLAG_ANIMATED = 0x1;

    struct stBoneLink {
        // Animated nodes of the tree (clDrawNodeAnim), bound while the tree is built.
        clDrawNode* skinnedNode = nullptr;
        clDrawNode* boneNode = nullptr;
        std::int32_t boneIndex = 0;
    };

    // A missing or refused model file leaves an object that draws nothing and finds nothing.
    clDrawObject(char const* path, bool animated, bool objectFlag, bool environmentFlag, enCourseId course);
    ~clDrawObject();
    clDrawObject(clDrawObject const&) = delete;
    clDrawObject& operator=(clDrawObject const&) = delete;

    void update();
    void draw(bool queueTranslucent, bool useMatrix, bool unused = false);
    void drawShadow(float offsetY, float offsetZ);
    void drawMeshOnly(float offsetY, float offsetZ);
    void drawAlpha(bool useMatrix);

    clDrawMaterial* getMaterial(int index) const;
    int getMaterialCount() const { return static_cast<int>(m_materials.size()); }

    clDrawNode* getNamedNode(char const* name);
    clDrawNode const* getNamedNode(char const* name) const;
    // Compares the part of each entry's name after its last '.'.
    clDrawNode* getNamedNode2(char const* name);
    clDrawNode const* getNamedNode2(char const* name) const;
    clMatrix44f* getMatrix() { return &m_matrix; }
    clMatrix44f* getMatrix(char const* name);
    clMatrix44f* getMatrix2(char const* name);
    clDrawNode* getNode(char const* name);
    clDrawNode* getNode2(char const* name);

    // A new motion player bound to this object's motion nodes; the caller owns it.
    clDrawMotion* createMotion(char const* motionPath, float frame, float speed);
    void destroyMotion(clDrawMotion* motion);
    void setMotion(clDrawMotion* motion);
    void setMotion(clDrawMotion* motion, float weight);
    void effectMotion();
    void clearMaterialAnim();

    // Binds a node of the tree, just built from source, into the named lists and the bone links.
    void link(MDLNode const& source, clDrawNode* node);

    bool isLoaded() const { return m_root ? true : false; }
    bool isAnimated() const { return (m_flags & FLAG_ANIMATED) != 0; }
    MDLRoot const& getRoot() const { return m_root; }
    int getNodeCount() const { return static_cast<int>(m_nodes.size()); }
    clDrawNode* getTopNode(int i) const;
    std::vector<clDrawNamedNode> const& getNamedNodes() const { return m_namedNodes; }
    std::vector<clDrawNamedNode> const& getMotionNodes() const { return m_motionNodes; }
    int getBoneLinkCount() const { return static_cast<int>(m_boneLinks.size()); }
    stBoneLink const& getBoneLink(int i) const { return m_boneLinks.at(static_cast<std::size_t>(i)); }

    bool billboard = false;
    float alpha = 1.0f;
    clVector3f offsetColor;

private:
    void applyObjectTransform(bool useMatrix);
    void endDrawPass();
    void beginDrawPass();

    std::unique_ptr<clModel> m_model;
    MDLRoot m_root;
    std::uint32_t m_flags = 0;
    clMatrix44f m_matrix = clMatrix44f::Identity();
    std::vector<std::unique_ptr<clDrawMaterial>> m_materials;
    std::vector<clDrawNamedNode> m_namedNodes;
    std::vector<clDrawNamedNode> m_motionNodes;
    std::vector<std::unique_ptr<clDrawNode>> m_nodes;
    std::vector<stBoneLink> m_boneLinks;
    // The model's bone-link records, beside m_boneLinks, matched by link().
    std::vector<stMDLBoneLink> m_boneRecords;
};
