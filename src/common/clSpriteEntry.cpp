/*
 * Computes the four corners of a sprite's quad around its pivot: scale first, then rotation, then
 * translation.
 */
#include "common/clSpriteEntry.h"

#include "common/SpriteImageSize.h"

#include <cmath>

void clSpriteEntry::applyUser() {
    float w = 0.0f;
    float h = 0.0f;
    nsSprite::GetLayoutSize(m_image, w, h);
    // Edges relative to the pivot. A width of 100 with pivot 0.5 and scale 2 gives left -100 and
    // right 100.
    float const left = -m_pivot_x * w * m_scale_x;
    float const right = (w - m_pivot_x * w) * m_scale_x;
    float const top = -m_pivot_y * h * m_scale_y;
    float const bottom = (h - m_pivot_y * h) * m_scale_y;
    clPoint2f offsets[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    if (m_rotate != 0.0f) {
        float const c = std::cos(m_rotate);
        float const s = std::sin(m_rotate);
        for (clPoint2f& o : offsets) {
            o = clPoint2f(o.x * c - o.y * s, o.x * s + o.y * c);
        }
    }
    for (int i = 0; i < 4; ++i) {
        m_vertex[i] = clPoint3f(m_x + offsets[i].x, m_y + offsets[i].y, m_z);
    }
}
