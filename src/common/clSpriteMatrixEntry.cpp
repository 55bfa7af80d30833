/*
 * Places an image's layout rectangle on the screen: applyUser builds the four local corners, and
 * place maps them through the matrix and translation left by setMatrix.
 */
#include "common/clSpriteMatrixEntry.h"

#include "common/SpriteImageSize.h"

void clSpriteMatrixEntry::setMatrix(float m00, float m01, float m10, float m11, float tx, float ty) {
    m_m00 = m00;
    m_m01 = m01;
    m_m10 = m10;
    m_m11 = m11;
    m_tx = tx;
    m_ty = ty;
}

void clSpriteMatrixEntry::place(clPoint2f const (&local)[4]) {
    for (int i = 0; i < 4; ++i) {
        float const x = local[i].x;
        float const y = local[i].y;
        // With m00 = 2, m01 = 0 and tx = 10, a corner at x = 50 lands at 110.
        m_vertex[i] = clPoint3f(m_m00 * x + m_m01 * y + m_tx, m_m10 * x + m_m11 * y + m_ty, m_depth);
    }
}

void clSpriteMatrixEntry::applyUser() {
    float w = 0.0f;
    float h = 0.0f;
    nsSprite::GetLayoutSize(m_image, w, h);
    clPoint2f const local[4] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    place(local);
}
