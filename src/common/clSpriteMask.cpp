#include "common/clSpriteMask.h"

#include "common/SpriteImageSize.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "common/clSpriteManager.h"
#include "common/clSpriteMatrixEntry.h"

void clSpriteMask::init(int image, int mask, clSpriteAnimeDummyBox const* imageBox,
                        clSpriteAnimeDummyBox const* maskBox) {
    m_enabled = true;
    m_image = image;
    m_mask = mask;
    m_image_box = imageBox;
    m_mask_box = maskBox;
}

void clSpriteMask::entry(clSpriteManager* manager) const {
    if (!m_enabled || m_image_box == nullptr || m_mask_box == nullptr) {
        return;
    }
    if (manager == nullptr) {
        manager = clSpriteManager::GetDefault();
        if (manager == nullptr) {
            return;
        }
    }
    // Boxes hold (a, c, tx, b, d, ty).
    float const* const m = m_image_box->m_matrix;
    float const* const k = m_mask_box->m_matrix;
    clSpriteMatrixEntry e;
    e.m_image = m_image;
    e.m_mask_image = m_mask;
    e.setMatrix(m[0], m[1], m[3], m[4], m[2], m[5]);
    for (int ch = 0; ch < 4; ++ch) {
        e.m_modulate[ch] = static_cast<float>(m_image_box->m_color[ch]) / 256.0f;
        e.m_offset[ch] = static_cast<float>(m_image_box->m_color[4 + ch]) / 256.0f;
    }
    e.m_blend = nsSprite::BLEND_AUTO;
    float w = 0.0f;
    float h = 0.0f;
    float wm = 0.0f;
    float hm = 0.0f;
    nsSprite::GetLayoutSize(m_image, w, h);
    nsSprite::GetLayoutSize(m_mask, wm, hm);
    // Corner k of the picture on the screen (P), the same corner of the mask on the screen (Q),
    // and the mask box's linear part applied to the unit corner (L): uv2 = L + (P - Q) / size.
    float const unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        float const ux = unit[i][0];
        float const uy = unit[i][1];
        float const px = m[0] * ux * w + m[1] * uy * h + m[2];
        float const py = m[3] * ux * w + m[4] * uy * h + m[5];
        float const qx = k[0] * ux * wm + k[1] * uy * hm + k[2];
        float const qy = k[3] * ux * wm + k[4] * uy * hm + k[5];
        float const lx = k[0] * ux + k[1] * uy;
        float const ly = k[3] * ux + k[4] * uy;
        e.m_mask_uv[i] = clPoint2f(lx + (wm > 0.0f ? (px - qx) / wm : 0.0f), ly + (hm > 0.0f ? (py - qy) / hm : 0.0f));
    }
    manager->entry(e);
}
