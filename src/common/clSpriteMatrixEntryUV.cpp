/*
 * Computes the scaled quad around its pivot and hands it to the base class's place.
 */
#include "common/clSpriteMatrixEntryUV.h"

#include "common/SpriteImageSize.h"

void clSpriteMatrixEntryUV::applyUser() {
    float w = 0.0f;
    float h = 0.0f;
    nsSprite::GetLayoutSize(m_image, w, h);
    // For w = 256, pivot 0.5 and scale 0.25, left is -32 and right is 32.
    float const left = -m_pivot_x * w * m_scale_x;
    float const right = (w - m_pivot_x * w) * m_scale_x;
    float const top = -m_pivot_y * h * m_scale_y;
    float const bottom = (h - m_pivot_y * h) * m_scale_y;
    clPoint2f const local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    place(local);
}
