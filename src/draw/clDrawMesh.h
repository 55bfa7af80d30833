#pragma once

#include "common/clVector3f.h"
#include "draw/MDLMesh.h"
#include "graphics/mesh/clMeshVBO.h"

#include <cstdint>

class clDrawMaterial;
class clDrawObject;

// One mesh record of a model file turned into vertex buffers and paired with its material.
// Nodes own their meshes and call them in their draw passes; a translucent mesh can put itself
// into the draw manager's queue to be drawn after the scene's opaque geometry.
class clDrawMesh {
public:
    virtual ~clDrawMesh();
    clDrawMesh(clDrawMesh const&) = delete;
    clDrawMesh& operator=(clDrawMesh const&) = delete;

    virtual void draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor) = 0;
    // Positions only, in whatever state the caller set.
    virtual void drawShadow();
    virtual void drawMeshOnly();
    // Draws the mesh at once with alpha 1 when its material is translucent; nothing otherwise.
    virtual void drawAlpha(clVector3f const& offsetColor);

    clDrawMaterial* getMaterial() const { return m_material; }
    MDLMesh const& getSource() const { return m_source; }
    clMeshVBO const& getVBO() const { return m_vbo; }
    clVector3f const& getBoundCentre() const { return m_boundCentre; }
    float getBoundRadius() const { return m_boundRadius; }

    // The material shared by meshes whose material index names no material: all defaults.
    static clDrawMaterial& DefaultMaterial();

    // Extra feature bits added to the material's when drawn; owners may set them.
    int featureBits = 0;

protected:
    clDrawMesh(clDrawObject* object, MDLMesh const& record, bool skinned);

    // Material setup, buffer setup and the draw call; the material stays current afterwards.
    void drawWithMaterial(float alpha, clVector3f const& offsetColor, bool vertexColours);

    MDLMesh m_source;
    clDrawMaterial* m_material = nullptr;
    clMeshVBO m_vbo;
    clVector3f m_boundCentre;
    float m_boundRadius = 0.0f;
};
