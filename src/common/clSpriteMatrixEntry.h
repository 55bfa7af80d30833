#pragma once

#include "common/clSpriteRootEntry.h"

// A sprite placed by a 2 x 2 matrix and a translation over the image's layout size: a point
// (x, y) of the image lands at (m00 x + m01 y + tx, m10 x + m11 y + ty). The animation player
// enters one per element.
class clSpriteMatrixEntry : public clSpriteRootEntry {
public:
    void applyUser() override;

    // Sets the matrix and translation from an element's (a, c, b, d, tx, ty) order of arguments.
    void setMatrix(float m00, float m01, float m10, float m11, float tx, float ty);

    float m_m00 = 1.0f;
    float m_m01 = 0.0f;
    float m_m10 = 0.0f;
    float m_m11 = 1.0f;
    float m_tx = 0.0f;  // pixels
    float m_ty = 0.0f;

protected:
    // Transforms the four local corners (top-left first) into the corners; z is the depth.
    void place(clPoint2f const (&local)[4]);
};
