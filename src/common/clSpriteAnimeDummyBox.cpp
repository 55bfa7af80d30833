/*
 * Records the placement and colour given for an element, for its owner to read back.
 */
#include "common/clSpriteAnimeDummyBox.h"

void clSpriteAnimeDummyBox::setMatrix(float const* m) {
    for (int i = 0; i < 6; ++i) {
        m_matrix[i] = m[i];
    }
    m_x = m[2];
    m_y = m[5];
    // Just the matrix diagonal, not axis lengths: an element turned by 90 degrees records a scale
    // of 0.
    m_scale_x = m[0];
    m_scale_y = m[4];
}

void clSpriteAnimeDummyBox::setScale(float x, float y) {
    m_scale_x = x;
    m_scale_y = y;
}

void clSpriteAnimeDummyBox::setPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void clSpriteAnimeDummyBox::setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB,
                                              int addA) {
    int const values[8] = {mulR, mulG, mulB, mulA, addR, addG, addB, addA};
    for (int i = 0; i < 8; ++i) {
        m_color[i] = values[i];
    }
}
