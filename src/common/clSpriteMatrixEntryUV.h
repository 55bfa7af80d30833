#pragma once

#include "common/clSpriteMatrixEntry.h"

// A matrix sprite of a sub-picture of an atlas: the quad is the atlas's layout size scaled by
// (m_scale_x, m_scale_y) about the pivot, then placed by the matrix. With the scale set to the
// sub-picture's width and height fractions and the pivot at (0, 0), the quad has the
// sub-picture's pixel size.
class clSpriteMatrixEntryUV : public clSpriteMatrixEntry {
public:
    void applyUser() override;

    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_pivot_x = 0.0f;
    float m_pivot_y = 0.0f;
};
