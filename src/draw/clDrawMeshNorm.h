#pragma once

#include "draw/clDrawMesh.h"

// The rigid mesh of a static object, culled against the active view before it is drawn.
class clDrawMeshNorm : public clDrawMesh {
public:
    clDrawMeshNorm(clDrawObject* object, MDLMesh const& record) : clDrawMesh(object, record, false) {}

    void draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor) override;
};
