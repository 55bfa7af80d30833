#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"
#include "draw/MDLMesh.h"
#include "draw/MDLNode.h"
#include "draw/MDLRoot.h"
#include "draw/clDrawNamedNode.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"

#include <memory>
#include <vector>

class clDrawMaterial;
class clDrawMotion;
class clDrawShader;
class clModel;

// A small model of exactly one mesh drawn many times a frame at different places (light cones,
// exhaust flames, roadside objects): the mesh sits once in a vertex buffer with its material, the
// owner sets material and buffer up once with bind, draws it with a world matrix and a colour as
// often as needed, and ends with unbind. A batch may follow the first track of a motion.
//
// A model without a mesh, or with more than one, gives a failed batch whose operations do
// nothing. Main thread only.
class clDrawPrimitives {
public:
    clDrawPrimitives(char const* modelPath, bool environmentFlag, bool motionAllowed);
    ~clDrawPrimitives();
    clDrawPrimitives(clDrawPrimitives const&) = delete;
    clDrawPrimitives& operator=(clDrawPrimitives const&) = delete;

    // Sets the material and the buffer up for the draws that follow. keepShaderPass false lets the
    // material choose its permutation program; colourCombiner multiplies each draw's colour in
    // through a texture combiner on the first free unit. Every bind is followed by one unbind.
    void bind(bool keepShaderPass, bool colourCombiner);
    // Draws the mesh with world multiplied onto the model matrix, tinted by colour; culled
    // against the active view. Only between bind and unbind.
    void draw(clMatrix44f const& world, clVector4f const& colour);
    void draw(clVector4f const& colour);
    void unbind();

    // A motion player over the batch's motion names; the caller owns it.
    clDrawMotion* createMotion(char const* motionPath, float frame, float speed);
    void destroyMotion(clDrawMotion* motion);
    // The batch's matrix becomes the motion's current transform of its first entry.
    void setupMotion(clDrawMotion const* motion);

    // The culling test of draw on the current matrices.
    bool checkFrustum_() const;

    bool isFailed() const { return m_failed; }
    bool isBound() const { return m_bound; }
    clMatrix44f const& getMatrix() const { return m_matrix; }
    clDrawMaterial* getMaterial() const { return m_material.get(); }
    clMeshVBO const& getVBO() const { return m_vbo; }
    int getCombinerUnit() const { return m_combinerUnit; }
    std::vector<clDrawNamedNode> const& getMotionNodes() const { return m_motionNodes; }

    // Turns each draw's rotation towards the camera, keeping the world position.
    bool billboard = false;

private:
    void build(MDLRoot const& root, MDLNode const& node, MDLMesh const& mesh, char const* directory,
               bool environmentFlag);
    void setupCombiner();

    std::unique_ptr<clDrawMaterial> m_material;
    clDrawShader* m_shader = nullptr;
    stColorState m_colorAtBind{};
    std::unique_ptr<clModel> m_model;
    clMeshVBO m_vbo;
    clMatrix44f m_matrix = clMatrix44f::Identity();
    clVector3f m_boundCentre;
    float m_boundRadius = 0.0f;
    bool m_motionAllowed = false;
    bool m_failed = false;
    bool m_bound = false;
    bool m_translucent = false;
    bool m_savedShaderPass = false;
    int m_combinerUnit = -1;
    std::vector<clDrawNamedNode> m_motionNodes;
};

// The number of meshes in a model's node tree (top nodes in order; at each node its own meshes,
// then its children, depth first). When *mesh is null on entry it receives the first mesh met and
// *node that mesh's node; otherwise both are left as they were.
int GetMesh(MDLRoot const& root, MDLNode* node, MDLMesh* mesh);
// The same for the subtree below start.
int GetMeshNode(MDLNode const& start, MDLNode* node, MDLMesh* mesh);
