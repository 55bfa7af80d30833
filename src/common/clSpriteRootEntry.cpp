/*
 * Resets the picture's and the mask's corner coordinates to the full texture.
 */
#include "common/clSpriteRootEntry.h"

void clSpriteRootEntry::setWholeImageUV() {
    clPoint2f const whole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        m_uv[i] = whole[i];
        m_mask_uv[i] = whole[i];
    }
}
